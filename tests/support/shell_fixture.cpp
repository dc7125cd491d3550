/*
 * Drives the shell as a user at the console would: it types lines and takes what is printed up to
 * the next prompt as the outcome. The shell is started when first needed and then kept for later
 * lines. The current directory and the last error are read from the variable store, so looking at
 * them runs no command. TearDown ends the shell, which also checks for leaks and changed consoles.
 */
#include "support/shell_fixture.h"

#include <sstream>

#include "host/devices/utf8.h"

namespace {

constexpr EFI_GUID EnvironmentGuid = "158DEF5A-F656-419C-B027-7A3192C079D2"_guid;
constexpr std::string_view ScriptName = "test.nsh";

}  // namespace

void PrintTo(const ShellOutcome& Outcome, std::ostream* Out) {
  *Out << testing::PrintToString(Outcome.Output) << ", " << testing::PrintToString(Outcome.LastError);
}

ShellTest::ShellTest(host::VolumeOptions FirstVolume) : mVolume(&AddVolume(std::move(FirstVolume))) {}

void ShellTest::AddImage(std::string_view Name) {
  const Bytes Image = ImageBytes(Name);
  // "tests/Sample" is written as Sample.efi. Without a slash, rfind gives npos, adding 1 wraps to
  // 0, and the whole name is kept.
  Volume().Write(std::string(Name.substr(Name.rfind('/') + 1)) + ".efi",
                 std::string(Image.begin(), Image.end()));
}

std::string ShellTest::StartShell(std::string_view Options) {
  mTableAtStart = Machine().SystemTable();
  mIsStarted = true;
  ForgetLeaks();
  TakeOutput();
  Start("Shell", u"Shell.efi " + host::FromUtf8(Options), Volume().Handle());
  return TakeOutputUpToPrompt();
}

EFI_STATUS ShellTest::EndShell() {
  // Cleared first, so that TearDown does not end the shell again if something below throws.
  mIsStarted = false;
  StopFailing();
  if (IsRunning()) {
    Type("{Esc}exit{Enter}");
  }
  const EFI_STATUS Status = Finish();
  if (!mAllowsLeaks) {
    ExpectNoLeaks();
  }
  const EFI_SYSTEM_TABLE& Table = Machine().SystemTable();
  const auto Consoles = [](const EFI_SYSTEM_TABLE& Of) {
    return std::tie(Of.ConIn, Of.ConsoleInHandle, Of.ConOut, Of.ConsoleOutHandle, Of.StdErr,
                    Of.StandardErrorHandle);
  };
  // This compares the pointers and handles themselves, not what they point to.
  EXPECT_EQ(Consoles(Table), Consoles(mTableAtStart));
  return Status;
}

void ShellTest::Restart() {
  mIsStarted = false;
  Reboot();
  // The old volume went with its machine, so the pointer must be replaced.
  mVolume = &AddVolume();
}

// A command that was left waiting for a key is ended with the machine.
host::Stop ShellTest::RunToStop(StopReason Reason, std::string_view Line) {
  // Set before the run, as TearDown must not type into a stopped machine.
  mHasStopped = true;
  return ExpectStop(Reason, [&] { Run(Line); });
}

void ShellTest::TearDown() {
  // Away from a prompt, the typed exit would go to the waiting command instead of the shell.
  if (mIsStarted && !mHasStopped && !HasFailure() && (mIsAtPrompt || !IsRunning())) {
    Ignore(EndShell());
  }
}

void ShellTest::EnsureShell() {
  if (!mIsStarted) {
    StartShell(QuietOptions);
    EXPECT_EQ(Output("fs0:\necho -off"), "");
  }
}

void ShellTest::TypeText(std::string_view Text) {
  std::string Keys;
  for (const char Character : Text) {
    // A single brace would begin a key name such as {Enter}, so "a{b" is typed as "a{{b".
    Keys += Character == '{' ? "{{" : std::string(1, Character);
  }
  Type(Keys);
  // Drops the echo, so that Submit returns only what comes after Enter.
  TakeOutput();
}

std::string ShellTest::Submit() {
  Type("{Enter}");
  const std::string Printed = TakeOutputUpToPrompt();
  return Printed.substr(Printed.starts_with('\n') ? 1 : 0);
}

std::string ShellTest::TakeOutputUpToPrompt() {
  std::string Printed = TakeOutput();
  const std::string Directory = Env("cwd");
  // A cwd of "FS0:" makes the prompt "FS0:\> ".
  const std::string Prompt = Directory.size() > 1 ? Directory + "\\> " : "Shell> ";
  mIsAtPrompt = IsRunning() && Printed.ends_with(Prompt);
  // A command still waiting for a key has printed no prompt, and its output is kept whole.
  Printed.resize(Printed.size() - (mIsAtPrompt ? Prompt.size() : 0));
  return Printed;
}

ShellOutcome ShellTest::Run(std::string_view Lines) {
  EnsureShell();
  std::string Printed;
  std::istringstream Stream{std::string(Lines)};
  for (std::string Line; std::getline(Stream, Line);) {
    TypeText(Line);
    Printed += Submit();
  }
  // Output is joined over all lines, but the error is the one standing after the last.
  return {Printed, LastError()};
}

ShellOutcome ShellTest::Answer(std::string_view Keys) {
  Type(Keys);
  return {TakeOutputUpToPrompt(), LastError()};
}

ShellOutcome ShellTest::RunScript(std::string_view Text, std::string_view Arguments) {
  Volume().Write(ScriptName, Text);
  const ShellOutcome Outcome = Run("fs0:\\" + std::string(ScriptName) + " " + std::string(Arguments));
  // The script may have deleted itself.
  if (Volume().Exists(ScriptName)) {
    Volume().Remove(ScriptName);
  }
  return Outcome;
}

ShellOutcome ShellTest::RunWithFault(Fault Kind, UINTN N, std::string_view Line) {
  EnsureShell();
  TypeText(Line);
  // Armed only after typing, so that N does not count operations caused by the line's own keys.
  FailNth(Kind, N);
  const std::string Printed = Submit();
  StopFailing();
  return {Printed, LastError()};
}

void ShellTest::ExpectEach(const std::vector<ShellCase>& Cases,
                           const std::function<ShellOutcome(std::string_view)>& Act) {
  for (const ShellCase& Case : Cases) {
    SCOPED_TRACE(Case.Lines);
    // An error left by the case before would show up in one that does not set it.
    if (LastError() != SHELL_SUCCESS) {
      RunScript("exit /b 0");
    }
    const ShellOutcome Outcome = Act(Case.Lines);
    EXPECT_EQ(Outcome.Output, Case.Output);
    EXPECT_EQ(Outcome.LastError, Case.LastError);
  }
}

void ShellTest::ExpectCases(const std::vector<ShellCase>& Cases) {
  ExpectEach(Cases, [&](std::string_view Lines) { return Run(Lines); });
}

void ShellTest::ExpectScripts(const std::vector<ShellCase>& Cases) {
  ExpectEach(Cases, [&](std::string_view Text) { return RunScript(Text); });
}

std::string ShellTest::Env(std::string_view Name) {
  const Bytes Data = VariableData(host::FromUtf8(Name), EnvironmentGuid).value_or(Bytes());
  return TextOfFile(Ucs2File("") + std::string(Data.begin(), Data.end()));
}

SHELL_STATUS ShellTest::LastError() {
  // Empty text, as for a variable that is not set, converts to 0.
  return static_cast<SHELL_STATUS>(std::strtoull(Env("lasterror").c_str(), nullptr, 16));
}
