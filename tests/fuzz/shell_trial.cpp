#include "fuzz/shell_trial.h"

#include "host/devices/utf8.h"

void ShellTrial::StartScript(std::string_view Contents) {
  Volume().Write("run.nsh", Contents);
  StartShell(std::string(QuietOptions) + " -_exit fs0:\\run.nsh one \"two words\"");
}

void ShellTrial::StartAtPrompt() {
  StartShell(QuietOptions);
  Type("fs0:{Enter}");
}

void ShellTrial::RunFile(std::string_view Contents) {
  Volume().Write("run.nsh", Contents);
  Type("fs0:\\run.nsh one \"two words\"{Enter}");
}

void ShellTrial::Dismiss(std::string_view Keys) {
  constexpr int Patience = 50;
  for (int Round = 0; Round < Patience && IsRunning(); ++Round) {
    Type(Keys);
  }
  EXPECT_FALSE(IsRunning()) << "the shell does not end:\n" << Screen().Text();
}

void ShellTrial::AddSampleBus() { EXPECT_OK(RunImage("tests/SampleBus", {}, Volume().Handle())); }

// What a waiting shell holds on its stack would pass for a leak, so here a leak is any growth of the pool.
// The stall gives "lasterror" the same length each time.
void RepeatingTrial::Repeat(std::string_view Lines) {
  if (mUsualPoolBytes) {
    Type("{Enter}");
  } else {
    StartScript("@echo -off\nfs0:\n:again\n" + std::string(Lines) + "\nstall 0\npause\ngoto again\n");
    Type("{Enter}");
    mUsualPoolBytes = PoolBytesInUse();
  }
  EXPECT_TRUE(IsRunning()) << Screen().Text();
  EXPECT_EQ(PoolBytesInUse(), mUsualPoolBytes) << Screen().Text();
  TakeOutput();
}

void RepeatingTrial::TearDown() {
  Dismiss("q");
  ShellTrial::TearDown();
}

std::string KeyOf(UINT8 Byte) {
  constexpr UINT8 FirstScanKey = 0x80;
  constexpr std::array ScanKeys{"Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del",
                                "F1", "F2",   "F3",   "F4",    "F5",   "F6",  "F7",   "F8",   "F9",  "F10"};
  switch (Byte) {
    case '\b': return "{Backspace}";
    case '\t': return "{Tab}";
    case '\n': return "{Enter}";
    case '\x1B': return "{Esc}";
    case '{': return "{{";
  }
  if (Byte >= ' ' && Byte <= '~') {
    return {static_cast<char>(Byte)};
  }
  if (const int Letter = 'A' + Byte - 1; Letter >= 'A' && Letter <= 'Z') {
    return std::string("{Ctrl-") + static_cast<char>(Letter) + "}";
  }
  if (const UINTN Index = Byte - FirstScanKey; Index < ScanKeys.size()) {
    return std::string("{") + ScanKeys[Index] + "}";
  }
  // From all over UCS-2, the byte-order mark and the marks of narrow and wide glyphs among them.
  constexpr std::u16string_view Others = u"\u00E9\u00FF\u0100\u0A0D\u2500\u4E2D\uFEFF\uFFF0\uFFF1\uFFFF";
  return host::ToUtf8(Others.substr(Byte % Others.size(), 1));
}
