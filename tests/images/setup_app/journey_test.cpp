// The boot manager menu and the boot maintenance manager, by keys.
#include "host/devices/serial_port.h"
#include "setup_fixture.h"

namespace {

class JourneyTest : public SetupTest {
public:
  JourneyTest() { PutFourOptions(); }

  void PickShell() { Choose({"DISK", "<efi>", "<tools>", "Shell.efi"}); }
  void Enter(std::string_view Prompt, const std::string& Text) {
    Choose({Prompt});
    Type(Text + "{Enter}");
  }
  void LeaveShell() {
    Type("{Esc}");
    ASSERT_THAT(Page(), HasSubstr("Shell>"));
    Type("exit{Enter}");
  }
};

TEST_F(JourneyTest, AddsOrdersDeletesAndBootsAnOption) {
  AddDiskWithShell();
  Open();
  ASSERT_EQ(Order(), (Numbers{1, 9, 2, 3, 0}));

  Choose({Maintenance, "Boot Options", "Add Boot Option"});
  PickShell();
  EXPECT_TRUE(Lists({"Modify Boot Option Description", "Shell.efi"}));
  Enter("Input the description", "My shell");
  Enter("Input Optional Data", "-nomap");
  Choose({Commit});
  ASSERT_EQ(Order(), (Numbers{1, 9, 2, 3, 0, 4}));
  {
    const LOAD_OPTION_RECORD Added = Must(EfiBootManagerReadLoadOptionVariable(u"Boot0004"));
    EXPECT_EQ(Added.Attributes, LOAD_OPTION_ACTIVE);
    EXPECT_THAT(TextOf(Added.FilePath), testing::EndsWith(")/\\efi\\tools\\Shell.efi"));
    EXPECT_EQ(ToBytes(Added.OptionalData), ToBytes(u"-nomap"));
  }

  Choose({"Change Boot Order", "Change the order"});
  Type("{Down*4}++++{Enter}");
  Choose({Commit});
  EXPECT_EQ(Order(), (Numbers{4, 1, 2, 3, 0, 9}));

  Choose({"Delete Boot Option", "First", Commit});
  EXPECT_EQ(Order(), (Numbers{4, 2, 3, 0, 9}));
  EXPECT_FALSE(VariableData(u"Boot0001"));

  Choose({"Go Back", "Boot Next Value"});
  Type("{Up*4}{Enter}{F10}y");
  EXPECT_THAT(Page(), HasSubstr("<My shell>"));
  EXPECT_EQ(VariableData(u"BootNext"), (Bytes{4, 0}));

  Type("{Esc}");
  Choose({"Boot Manager"});
  EXPECT_TRUE(Lists({"Boot Manager Menu", "My shell", "Second", "Third"}));
  EXPECT_THAT(Page(), Not(HasSubstr("Hidden")));
  Choose({"My shell"});
  EXPECT_EQ(VariableData(u"BootCurrent"), (Bytes{4, 0}));
  LeaveShell();
  EXPECT_TRUE(Lists({"Boot Manager Menu", "My shell"}));

  // It is the firmware that uses BootNext up, at the next start.
  EXPECT_EQ(VariableData(u"BootNext"), (Bytes{4, 0}));
}

TEST_F(JourneyTest, SavingOnTheDeletePageShowsTheNewListAndTheSameBootNext) {
  PutGlobal(u"BootNext", {3, 0});
  Open();
  Choose({Maintenance, "Boot Options", "Delete Boot Option", "First"});
  Type("{F10}y");
  EXPECT_THAT(Page(), Not(ContainsRegex("First|\\[X\\]")));
  Choose({"Second", Commit, "Go Back"});
  EXPECT_THAT(Page(), HasSubstr("<Third>"));
  EXPECT_EQ(Order(), (Numbers{9, 3}));

  Choose({"Boot Options", "Delete Boot Option", "Third", Commit, "Go Back"});
  EXPECT_THAT(Page(), Not(HasSubstr("Boot Next Value")));
  EXPECT_FALSE(VariableData(u"BootNext"));
  EXPECT_EQ(Order(), Numbers{9});
}

TEST_F(JourneyTest, WhatWasDiscardedIsNotStoredByALaterSave) {
  AddDiskWithShell();
  Machine().Attach<host::SerialPort>();
  Open();
  const Numbers Before = Order();
  Choose({Maintenance, "Boot Options", "Delete Boot Option", "First"});
  Type("{Esc*3}");
  Type("n");

  Choose({Maintenance, "Boot Options", "Delete Boot Option", "Second", "Discard Changes", "Add Boot Option"});
  PickShell();
  Enter("Input the description", "Abandoned");
  Type("{Esc}");
  Type("n");
  Choose({"Go Back", "Console Options", "Console Output Device", "Serial(", "Discard Changes", "Go Back"});

  Enter("Auto Boot Time-out", "7");
  Type("{F10}y");
  EXPECT_EQ(VariableData(u"Timeout"), (Bytes{7, 0}));
  EXPECT_EQ(Order(), Before);
  EXPECT_FALSE(VariableData(u"ConOut"));
}

// Esc and "n" leave the page without a callback, and what the user typed there must not come back with it.
// Commit with both texts empty still adds the option, under the name of its variable.
TEST_F(JourneyTest, TextsThatWereDiscardedAreGoneWhenTheAddPageComesBack) {
  AddDiskWithShell();
  Open();
  Numbers Expected = Order();
  Expected.push_back(4);
  Choose({Maintenance, "Boot Options", "Add Boot Option"});
  PickShell();
  Enter("Input the description", "Ghost1");
  Type("{Esc}");
  Type("n");
  Choose({"Add Boot Option"});
  PickShell();
  EXPECT_THAT(Page(), Not(HasSubstr("Ghost")));
  Choose({Commit});
  EXPECT_EQ(Order(), Expected);
  {
    const LOAD_OPTION_RECORD Added = Must(EfiBootManagerReadLoadOptionVariable(u"Boot0004"));
    EXPECT_TRUE(Added.Description == u"Boot0004");
    EXPECT_EQ(Added.Attributes, LOAD_OPTION_ACTIVE);
    EXPECT_THAT(TextOf(Added.FilePath), testing::EndsWith(")/\\efi\\tools\\Shell.efi"));
    EXPECT_TRUE(Added.OptionalData.empty());
  }

  Choose({"Go Back", "Driver Options", "Add Driver Option", "Using File"});
  PickShell();
  Enter("Input the description", "Ghost2");
  Enter("Input Optional Data", "-x");
  Choose({"Load Option Reconnect"});
  Type("{Esc}");
  Type("n");
  Choose({"Add Driver Option", "Using File"});
  PickShell();
  EXPECT_THAT(Page(), Not(ContainsRegex("Ghost|-x")));
  EXPECT_THAT(Page(), HasSubstr("[X]"));
  Choose({Commit});
  EXPECT_EQ(VariableData(u"DriverOrder"), (Bytes{0, 0}));
  const LOAD_OPTION_RECORD Added = Must(EfiBootManagerReadLoadOptionVariable(u"Driver0000"));
  EXPECT_TRUE(Added.Description == u"Driver0000");
  EXPECT_EQ(Added.Attributes, LOAD_OPTION_ACTIVE | LOAD_OPTION_FORCE_RECONNECT);
  EXPECT_TRUE(Added.OptionalData.empty());
}

TEST_F(JourneyTest, AddsDriversWithAndWithoutReconnecting) {
  AddDiskWithShell();
  Open();
  Choose({Maintenance, "Driver Options", "Add Driver Option", "Using File"});
  PickShell();
  Enter("Input Optional Data", "x");
  Choose({"Load Option Reconnect", Commit, "Add Driver Option", "Using File"});
  PickShell();
  Enter("Input the description", "Another");
  Choose({Commit, "Add Driver Option", "Using File"});
  PickShell();
  Choose({Commit});

  const LoadOptions Drivers = Must(EfiBootManagerCollectLoadOptions(LoadOptionTypeDriver));
  ASSERT_EQ(Drivers.size(), 3u);
  EXPECT_TRUE(Drivers[0].Description == u"Driver0000");
  EXPECT_EQ(Drivers[0].Attributes, LOAD_OPTION_ACTIVE);
  EXPECT_EQ(Drivers[1].Attributes, LOAD_OPTION_ACTIVE | LOAD_OPTION_FORCE_RECONNECT);
  EXPECT_TRUE(Drivers[1].OptionalData.empty());
  EXPECT_TRUE(Drivers[2].Description == u"Driver0002");
  EXPECT_TRUE(Drivers[2].OptionalData.empty());
}

TEST_F(JourneyTest, SetsUpATerminal) {
  Machine().Attach<host::SerialPort>(1);
  Machine().Attach<host::SerialPort>(0);
  Open();
  Choose({Maintenance, "Console Options", "Console Output Device"});
  EXPECT_TRUE(Lists({"Serial(0x0)", "Serial(0x1)"}));
  Choose({"Serial(0x1)", Commit, "COM Attribute", "Serial(0x1)"});
  EXPECT_TRUE(Lists({"<115200>", "<8>", "Parity", "<None>", "<One>", "<PC_ANSI>", "Flow", "<None>"}));
  Enter("Baud Rate", "{Down*4}");
  Enter("Terminal Type", "{Down*3}");
  Choose({Commit});
  EXPECT_EQ(VariableData(u"ConOut"), InstanceBytes({"Serial(1)/Uart(9600,8,N,1)/VenUtf8()"}));
  EXPECT_FALSE(VariableData(u"ConIn"));
}

TEST_F(JourneyTest, ANewTextModeEndsInTheResetPrompt) {
  Open();
  Choose({Maintenance, "Console Options", "Mode Select"});
  EXPECT_THAT(Page(), HasSubstr("<80 x 25>"));
  Enter("Set Console Output Mode", "{Down}");
  Choose({Commit});
  Type("{Esc*2}");
  Choose({"Continue"});
  Type("x");
  EXPECT_TRUE(Lists({"Configuration changed. Reset to apply it Now.", "Press ENTER to reset"}));
  ExpectStop(StopReason::Reset, [&] { Type("{Enter}"); });
  ForgetLeaks();
}

TEST_F(JourneyTest, BootsTheOptionThatIsShownThoughTheOrderHasChanged) {
  Open();
  Choose({"Boot Manager"});
  PutOrder({3, 1});
  Choose({"Second"});
  EXPECT_THAT(Page(), Not(HasSubstr("Press any key")));
  TakeDebugOutput();
  Choose({"First"});
  EXPECT_THAT(TakeDebugOutput(), HasSubstr("Booting First"));
  EXPECT_THAT(Page(), HasSubstr("Press any key to continue..."));
  Type(" ");
  EXPECT_THAT(Page(), HasSubstr("Boot Manager Menu"));
}

TEST_F(JourneyTest, GathersLegacyOptionsByKind) {
  PutOption(u"Boot0001", u"Disk A", "BBS(HD,a)");
  PutOption(u"Boot0003", u"Disk B", "BBS(HD,b)");
  PutOption(u"Boot0004", u"Odd", "BBS(0xFF,c)");
  PutOption(u"Boot0005", u"Drive", "BBS(CDROM,d)");
  PutOrder({1, 5, 2, 4, 3});
  Open();
  Choose({"Boot Manager"});
  EXPECT_EQ(Order(), (Numbers{1, 3, 5, 2, 4}));
  EXPECT_TRUE(Lists({"Legacy Hard Drive", "Disk A", "Disk B", "Legacy CD ROM", "Drive", "Second",
                     "Legacy Unknown Device", "Odd"}));
  Type("{Esc}");
  Choose({Maintenance, "Boot Options", "Change Boot Order"});
  EXPECT_TRUE(Lists({"<Disk A>", "<Drive>", "<Second>", "<Odd>"}));
  EXPECT_THAT(Page(), Not(HasSubstr("Disk B")));
  Choose({"Discard Changes", "Delete Boot Option"});
  EXPECT_THAT(Page(), Not(HasSubstr("Disk A")));
}

TEST_F(JourneyTest, ExploresDirectoriesAndBootsFiles) {
  TemporaryVolume& Volume = AddDiskWithShell();
  const Bytes Setup = ImageBytes("SetupApp");
  Volume.Write("efi/Again.EFI", std::string(Setup.begin(), Setup.end()));
  for (const char* Name : {"efi/README", "efi/notes.txt", "efi/x.e", "efi/gone/a.efi"}) {
    Volume.Write(Name, "no image");
  }
  AddVolume();
  static FakeLoader Loader;
  Machine().Install(AddDevice("Pci(7,0)"), static_cast<EFI_LOAD_FILE_PROTOCOL&>(Loader));
  Open();
  Choose({Maintenance, "Boot From File"});
  EXPECT_TRUE(Lists({"File Explorer", "DISK,", "NO VOLUME LABEL,", "Load File [Pci(0x7,0x0)]"}));

  Choose({"DISK", "<efi>", "<tools>", "<.>", "<..>"});
  const auto ShowsEfi = [&] {
    return Lists({"<.>", "<..>", "<gone>", "<tools>", "Again.EFI", "README", "x.e"});
  };
  EXPECT_TRUE(ShowsEfi());
  EXPECT_THAT(Page(), Not(HasSubstr("notes.txt")));

  // None of these leaves the page: a directory that has gone, a file that is no image, and a second copy.
  Volume.Remove("efi/gone");
  Choose({"<gone>", "README", "Again.EFI"});
  EXPECT_TRUE(ShowsEfi());
  EXPECT_THAT(TakeDebugOutput(), HasSubstr("Already started"));

  Choose({"<tools>", "Shell.efi"});
  LeaveShell();
  EXPECT_TRUE(Lists({"File Explorer", "Shell.efi"}));
}

// A fault anywhere from the start on may keep the journey from its end, but must cost nothing else.
class FaultyJourneyTest : public JourneyTest, public testing::WithParamInterface<Fault> {
public:
  void Sweep(const Code& Journey, const std::function<void(bool Undisturbed)>& Check) {
    // Most reads are of the language, one for each text on each screen.
    const UINTN Stride = GetParam() == Fault::VariableRead ? 7 : 1;
    for (UINTN Nth = 1; !HasFailure(); Nth += Stride) {
      SCOPED_TRACE(Nth);
      for (const auto* Name : {u"Boot0000", u"Boot0004", u"BootNext"}) {
        PutGlobal(Name, {});
      }
      PutFourOptions();
      if (Nth == 1) {
        Open();
        Leave();
      }
      FailNth(GetParam(), Nth);
      Open();
      try {
        Journey();
      } catch (const std::runtime_error& Stuck) {
        EXPECT_TRUE(FaultFired()) << Stuck.what();
      }
      const bool Undisturbed = !FaultFired();
      StopFailing();
      Leave();
      Check(Undisturbed);
      if (Undisturbed) {
        return;
      }
    }
  }

  void ExpectKept(const Texts& Wanted) { EXPECT_THAT(Stored(), testing::IsSupersetOf(Wanted)); }
};

TEST_P(FaultyJourneyTest, Adding) {
  AddDiskWithShell();
  Sweep(
      [&] {
        Choose({Maintenance, "Boot Options", "Add Boot Option"});
        PickShell();
        Enter("Input the description", "My shell");
        Choose({Commit});
      },
      [&](bool Undisturbed) {
        Texts Found = Stored();
        EXPECT_GE(std::erase(Found, "My shell"), Undisturbed ? 1u : 0u);
        Found.resize(4);
        EXPECT_EQ(Found, (Texts{"First", "Hidden", "Second", "Third"}));
      });
}

TEST_P(FaultyJourneyTest, OrderingAndDeletingAndSettingBootNext) {
  Sweep(
      [&] {
        Choose({Maintenance, "Boot Options", "Change Boot Order"});
        Enter("Change the order", "-");
        Choose({Commit, "Delete Boot Option", "Third", Commit, "Go Back"});
        Enter("Boot Next Value", "{Up}");
        Type("{F10}y");
      },
      [&](bool Undisturbed) {
        ExpectKept({"First", "Second", "Hidden"});
        EXPECT_EQ(VariableData(u"Boot0003").has_value(), Contains(Order(), 3));
        if (Undisturbed) {
          EXPECT_EQ(Order(), (Numbers{2, 1, 9}));
          EXPECT_EQ(VariableData(u"BootNext"), (Bytes{1, 0}));
        }
      });
}

INSTANTIATE_TEST_SUITE_P(, FaultyJourneyTest, testing::Values(Fault::VariableWrite, Fault::VariableRead),
                         [](const auto& Info) { return Info.index == 0 ? "Writes" : "Reads"; });

// The faults end where the submit begins, which has a test of its own.
TEST_F(JourneyTest, ACommitThatRunsOutOfMemoryNeverDropsTheChangeUnnoticed) {
  for (UINTN Nth = 1, IsDone = false; !IsDone && !HasFailure(); ++Nth) {
    const Numbers Before = Order();
    Open();
    Choose({Maintenance, "Boot Options", "Change Boot Order"});
    Enter("Change the order", "-");
    Type("{Down}");
    FailNth(Fault::Allocation, Nth);
    Type("{Enter}");
    IsDone = !FaultFired() || Shows(SaveFailed);
    StopFailing();
    if (!Shows(BrowserFailed) && !Shows(SaveFailed)) {
      if (Shows("Change the order")) {
        Choose({Commit});
      }
      EXPECT_NE(Order(), Before) << Nth;
    }
    Leave();
  }
}

TEST_F(JourneyTest, OptionsThatCouldNotBeReadAreThereOnTheNextPage) {
  Open();
  Choose({Maintenance, "Boot Options", "Delete Boot Option", "First"});
  FailFromNth(Fault::VariableRead, 1);
  Choose({Commit});
  StopFailing();
  Type("d");
  Choose({"Change Boot Order"});
  EXPECT_TRUE(Lists({"<First>", "<Second>", "<Third>"}));
}

TEST_F(JourneyTest, DiscardingAfterAHalfStoredSaveKeepsWhatWasStored) {
  PutGlobal(u"BootNext", {2, 0});
  Open();
  Choose({Maintenance});
  Enter("Auto Boot Time-out", "7");
  Choose({"Boot Options", "Delete Boot Option", "First"});
  FailNth(Fault::VariableWrite, 3);
  Choose({Commit});
  ASSERT_THAT(Page(), HasSubstr(SaveFailed));
  Type("d");
  Choose({"Go Back"});
  EXPECT_TRUE(Lists({"<Second>", "[1]"}));
  Enter("Auto Boot Time-out", "8");
  Type("{F10}y");
  EXPECT_EQ(Order(), (Numbers{9, 2, 3}));
  EXPECT_EQ(VariableData(u"BootNext"), (Bytes{2, 0}));
}

}  // namespace
