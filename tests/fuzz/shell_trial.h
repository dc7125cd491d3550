// What the targets that go through the shell have in common.
#pragma once

#include "fuzz/trial.h"
#include "support/shell_fixture.h"

class ShellTrial : public ShellTest {
protected:
  // Small, so that a file which keeps growing soon fills it.
  static constexpr UINT64 VolumeCapacity = 256 << 10;

  ShellTrial() : ShellTest({.Capacity = VolumeCapacity}) {}

  // Starts a shell that runs this file as FS0:\run.nsh and then ends.
  void StartScript(std::string_view Contents);

  // For a machine that every input gets a copy of: a shell at its prompt, in FS0:\.
  void StartAtPrompt();
  // Runs this file from that prompt as FS0:\run.nsh, as StartScript does. A file that ends with exit ends
  // the shell itself: keys typed at the prompt to end it would be compared after the input, and could take
  // the input's place in libFuzzer's table of recent comparisons.
  void RunFile(std::string_view Contents);

  // Types the keys over and over until the shell has ended. One that does not end is a finding.
  void Dismiss(std::string_view Keys);

  // A driver with two children, and settings in the HII database.
  void AddSampleBus();
};

// One shell for all inputs, which runs the same lines for each. They must ask nothing.
class RepeatingTrial : public ShellTrial {
protected:
  void Repeat(std::string_view Lines);
  void TearDown() override;

private:
  std::optional<UINTN> mUsualPoolBytes;
};

// The notation of the key that a byte stands for. Printable ASCII, backspace, tab, line feed and escape are
// themselves, the other bytes up to 26 are Ctrl and a letter, those from 0x80 on begin with the keys that
// have a scan code, and all the rest are characters beyond ASCII.
std::string KeyOf(UINT8 Byte);
