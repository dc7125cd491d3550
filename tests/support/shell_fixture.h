// The fixture of the shell's tests: the real image at its prompt, with an empty volume as FS0:.
//
//   class TypeTest : public ShellTest {};
//
//   TEST_F(TypeTest, ShowsAFile) {
//     Volume().Write("a.txt", "hi\r\n");
//     ExpectCases({{"type a.txt", "hi\n"}, {"type", "type: Too few arguments\n", SHELL_INVALID_PARAMETER}});
//   }
//
// The shell starts at the first line that a test runs, so volumes and devices are attached before that. It
// stands in FS0:\ with script echo off, and keeps its state from line to line. When the test ends the shell
// is told to exit, and must leave nothing allocated and the system table as it found it.
#pragma once

#include "support/machine_test.h"
#include "support/temporary_volume.h"

struct ShellOutcome {
  std::string Output;  // with "\n" as the line end; without the typed line and the next prompt
  SHELL_STATUS LastError = SHELL_SUCCESS;

  friend bool operator==(const ShellOutcome&, const ShellOutcome&) = default;
};

void PrintTo(const ShellOutcome& Outcome, std::ostream* Out);

struct ShellCase {
  std::string Lines;
  std::string Output;
  SHELL_STATUS LastError = SHELL_SUCCESS;
};

class ShellTest : public MachineTest {
public:
  static constexpr std::string_view QuietOptions = "-nomap -noversion -nostartup";

  explicit ShellTest(host::VolumeOptions FirstVolume = {});

  TemporaryVolume& Volume() { return *mVolume; }
  // Puts an image ("Shell", "tests/Sample") into the root of FS0:, as NAME.efi. A nested shell needs "Shell".
  void AddImage(std::string_view Name);

  // Enters each line at the prompt, and gives what they printed together. A command that waits for a key, as
  // an editor does, is left waiting: go on with Answer, or with Type and Screen.
  ShellOutcome Run(std::string_view Lines);
  std::string Output(std::string_view Lines) { return Run(Lines).Output; }
  ShellOutcome Answer(std::string_view Keys);
  bool IsAtPrompt() const { return mIsAtPrompt; }

  // Runs the text as the script FS0:\test.nsh, which exists only meanwhile.
  ShellOutcome RunScript(std::string_view Text, std::string_view Arguments = "");

  // One case after the other, each beginning with a "lasterror" of 0.
  void ExpectCases(const std::vector<ShellCase>& Cases);
  void ExpectScripts(const std::vector<ShellCase>& Cases);

  // Runs the line with the Nth operation of that kind failing. FaultFired() tells whether there was one.
  ShellOutcome RunWithFault(Fault Kind, UINTN N, std::string_view Line);

  // Empty if it is not set.
  std::string Env(std::string_view Name);
  SHELL_STATUS LastError();

  // For tests of the shell itself: starts it with these options and nothing else prepared, and gives what it
  // printed up to its first wait for a key, or its end.
  std::string StartShell(std::string_view Options);
  // Gives the image's status, after entering "exit" if it is still running. The next line starts a new shell.
  EFI_STATUS EndShell();

  // After a stop: a new machine with the same non-volatile variables and an empty FS0:, and no shell yet.
  void Restart();

  // For a test that leaves something behind on purpose.
  void AllowLeaks() { mAllowsLeaks = true; }

  // Enters a line that must stop the machine, and gives the stop. What was printed is left for TakeOutput.
  // The shell has no chance to tidy up, so the end of the test does not ask it to.
  host::Stop RunToStop(StopReason Reason, std::string_view Line);

protected:
  void TearDown() override;

private:
  void EnsureShell();
  void TypeText(std::string_view Text);
  std::string Submit();
  std::string TakeOutputUpToPrompt();
  void ExpectEach(const std::vector<ShellCase>& Cases,
                  const std::function<ShellOutcome(std::string_view)>& Act);

  TemporaryVolume* mVolume;
  EFI_SYSTEM_TABLE mTableAtStart{};
  bool mIsStarted = false;
  bool mIsAtPrompt = false;
  bool mAllowsLeaks = false;
  bool mHasStopped = false;
};
