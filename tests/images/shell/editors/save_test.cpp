// Both editors on failing volumes and without memory.
#include "editor_fixture.h"

namespace {

using testing::AnyOf;

// Names the editor to run and whether the volume is limited; every test below runs for each of the
// four combinations.
struct Setting {
  std::string Command;
  bool Limited;
};

class SaveTest : public EditorTest, public testing::WithParamInterface<Setting> {
public:
  void SetUp() override { Volume().Options().Limited = GetParam().Limited; }

  void Reset() {
    for (const std::string& Name : Volume().List()) {
      Volume().Remove(Name);
    }
    Volume().Write("a", "old");
  }

  // Leaves an unsaved change in the editor: both commands delete the first byte, so "old" becomes
  // "ld".
  void OpenAndChange() {
    Reset();
    Run(GetParam().Command + " a");
    Type("{Del}");
  }

  // Accepts the old contents in a, the new ones in a, or the new ones whole in the temporary file.
  // Anything else means that a failed save has lost both.
  void ExpectOldOrNewIsWhole() {
    if (Volume().Exists("a") && Volume().Read("a") == "old") {
      return;
    }
    const bool IsInPlace = Volume().Exists("a") && Volume().Read("a") == "ld";
    EXPECT_TRUE(IsInPlace || (Volume().Exists("Saving0.tmp") && Volume().Read("Saving0.tmp") == "ld"));
  }

  // Gives whether there was an Nth operation.
  bool SaveWithFault(Fault Kind, UINTN N, bool Lasting) {
    SCOPED_TRACE(N);
    OpenAndChange();
    // The question is opened before the fault is armed, so that N counts only from the Enter that
    // starts the save.
    Type("{Ctrl-S}");
    Lasting ? FailFromNth(Kind, N) : FailNth(Kind, N);
    const std::string Message = MessageAfter("{Enter}");
    // Read before StopFailing and before the second save, so that it tells about the faulty save
    // alone.
    const bool Fired = FaultFired();
    StopFailing();
    ExpectOldOrNewIsWhole();
    if (Message == "1 Lines Wrote") {
      EXPECT_EQ(Volume().Read("a"), "ld");
    } else {
      EXPECT_THAT(Message, AnyOf("Write File Failed", "Create File Failed"));
      EXPECT_TRUE(Title().ends_with("Modified"));
    }
    // The edits are still there to be saved.
    Quit("y");
    EXPECT_EQ(Volume().Read("a"), "ld");
    return Fired;
  }
};

TEST_P(SaveTest, NoFailureLosesBothTheOldAndTheNewContents) {
  for (const Fault Kind : {Fault::FileOperation, Fault::Allocation}) {
    for (const bool Lasting : {false, true}) {
      // Moves the fault one operation further each time. If a save took 7 operations, N = 8 would
      // not fire and would end the loop; a failed check ends it too.
      for (UINTN N = 1; !HasFailure() && SaveWithFault(Kind, N, Lasting); ++N) {
      }
      EXPECT_EQ(Volume().List(), std::vector<std::string>{"a"});
    }
  }
}

TEST_P(SaveTest, AShortWriteFailsAndAStrangersTemporaryFileIsLeftAlone) {
  OpenAndChange();
  Volume().Write("Saving0.tmp", "theirs");
  const auto Before = Volume().Snapshot();
  // A write of the two bytes "ld" now comes up short. The snapshot must stay equal, so neither
  // "old" nor the other file under the temporary name may be touched.
  Volume().Options().LongestWrite = 1;
  EXPECT_EQ(MessageAfter("{Ctrl-Q}y"), "Write File Failed");
  EXPECT_EQ(Volume().Snapshot(), Before);
  Quit();
}

TEST_P(SaveTest, StartingWithAFaultSaysSoOrWorks) {
  Reset();
  for (const Fault Kind : {Fault::FileOperation, Fault::Allocation}) {
    bool Fired = true;
    for (UINTN N = 1; Fired && !HasFailure(); ++N) {
      RunWithFault(Kind, N, GetParam().Command + " a");
      Fired = FaultFired();
      if (Title().starts_with("UEFI")) {
        // Holds for both editors, since a hexedit row ends with the bytes as characters.
        EXPECT_THAT(Screen().Row(1), testing::EndsWith("old")) << N;
        Answer("{Ctrl-Q}");
      }
    }
  }
  EXPECT_EQ(Volume().Read("a"), "old");
}

TEST_P(SaveTest, WithoutMemoryForAnEditTheEditorGoesOnOrSaysSo) {
  const std::string Keys = GetParam().Command == "edit"
                               ? "{Right}x{Enter}{Backspace}{F6}{F7}{Home}{F5}l{Enter}LL{Enter}a{F8}na{Enter}"
                               : "{End}41{Home}{F4}{Right}{F5}{F6}{F7}{F7}{F8}na{Enter}";
  bool Fired = true;
  for (UINTN N = 1; Fired && !HasFailure(); ++N) {
    OpenAndChange();
    // Saves first, so that a holds "ld" however the keys after this end.
    Type("{Ctrl-S}{Enter}");
    FailNth(Fault::Allocation, N);
    std::string Printed;
    for (std::string_view Rest = Keys; !Rest.empty() && !IsAtPrompt();) {
      // Takes one key at a time, a whole name such as {Right} or a single character, so that
      // Printed holds the output of the key that ended the editor.
      const UINTN Length = Rest.starts_with('{') ? Rest.find('}') + 1 : 1;
      Printed = Answer(Rest.substr(0, Length)).Output;
      Rest.remove_prefix(Length);
    }
    Fired = FaultFired();
    StopFailing();
    if (IsAtPrompt()) {
      EXPECT_THAT(Printed, testing::EndsWith(": Memory allocation was not successful.\n")) << N;
    } else {
      // Leaves a question that the failure may have kept open, since Quit's Ctrl-Q has to reach
      // the editor itself.
      Type("{Esc}");
      Quit();
    }
    EXPECT_EQ(Volume().Read("a"), "ld") << N;
  }
}

TEST_P(SaveTest, RedirectedKeysThatRunOutEndTheEditor) {
  Reset();
  for (const char* Keys : {"", "1", "1\x11"}) {  // the last stops at the question of Ctrl-Q
    Volume().Write("keys", Keys);
    const ShellOutcome Outcome = Run(GetParam().Command + " a <a keys");
    EXPECT_THAT(Outcome.Output, testing::EndsWith("End of File\n"));
    EXPECT_EQ(Outcome.LastError, SHELL_UNSUPPORTED);
  }
  EXPECT_EQ(Volume().Read("a"), "old");
}

INSTANTIATE_TEST_SUITE_P(Editors, SaveTest,
                         testing::Values(Setting{"edit", false}, Setting{"edit", true},
                                         Setting{"hexedit", false}, Setting{"hexedit", true}),
                         [](const auto& Info) {
                           // Limited has to be part of the name, because each command occurs twice
                           // and test names must be unique.
                           return Info.param.Command + (Info.param.Limited ? "OnSimpleFat" : "");
                         });

}  // namespace
