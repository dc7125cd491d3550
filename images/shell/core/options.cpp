#include "shell/core/options.h"

#include "base/text.h"
#include "shell/core/scanner.h"
#include "shell/framework/number.h"

namespace shell {
namespace {

struct Flag {
  const CHAR16* Name;
  bool ShellOptions::* Member;
};

constexpr Flag Flags[] = {
    {u"-startup", &ShellOptions::Startup},
    {u"-nostartup", &ShellOptions::NoStartup},
    {u"-noconsoleout", &ShellOptions::NoConsoleOut},
    {u"-noconsolein", &ShellOptions::NoConsoleIn},
    {u"-nointerrupt", &ShellOptions::NoInterrupt},
    {u"-nomap", &ShellOptions::NoMap},
    {u"-noversion", &ShellOptions::NoVersion},
    {u"-_exit", &ShellOptions::Exit},
    {u"-nonest", &ShellOptions::NoNest},
};

constexpr std::u16string_view DelayOption = u"-delay";

// Takes "3" or ":3".
bool ReadDelay(ZStringView Text, ShellOptions& Options) {
  const auto Seconds = ShellLibTextToUint64(Text.After(Text.starts_with(u':') ? 1 : 0));
  Options.Delay = Seconds.value_or(Options.Delay);
  return Seconds.has_value();
}

bool ReadOption(ZStringView Argument, ShellOptions& Options) {
  if (const Flag* Found =
          FindIf(Flags, [&](const Flag& Row) { return EqualsIgnoreCase(Argument, Row.Name); })) {
    Options.*Found->Member = true;
    return true;
  }
  const ZStringView Value = Argument.After(DelayOption.size());
  return StartsWithIgnoreCase(Argument, DelayOption) && Value.starts_with(u':') && ReadDelay(Value, Options);
}

// The line will be split again, so an argument gets back the quotes that held it together.
EFI_STATUS AppendArgument(String& Line, std::u16string_view Argument) {
  const std::u16string_view Mark = Argument.empty() || Argument.contains(u' ') ? u"\"" : u"";
  return Line.Append(TRY(String::Join({Mark, Argument, Mark})));
}

EFI_STATUS ReadFileToRun(std::span<CHAR16* const> Arguments, ShellOptions& Options) {
  TRY(AppendArgument(Options.FileName, Arguments.front()));
  for (const CHAR16* Argument : Arguments.subspan(1)) {
    TRY(Options.FileOptions.Append(u' '));
    TRY(AppendArgument(Options.FileOptions, Argument));
  }
  return EFI_SUCCESS;
}

// "-_exit" is how Execute hands a line over. That line must arrive as it was typed: without its carets or
// quotes, `rm a^#b` would remove a, and `echo "a|b"` would be a pipe.
EFI_STATUS ReadLineToRun(std::u16string_view Line, UINTN WordsBefore, ShellOptions& Options) {
  Line = Trim(Line);
  for (UINTN Skipped = 0; Skipped < WordsBefore; ++Skipped) {
    TRY(TakeParameter(Line));
  }
  TRY(Options.FileName.Assign(TRY(TakeParameter(Line))));
  return Options.FileOptions.Assign(Line);
}

}  // namespace

Result<ShellOptions> ParseShellOptions(std::u16string_view Line, std::span<CHAR16* const> Arguments) {
  ShellOptions Options;
  for (UINTN Index = 0; Index < Arguments.size(); ++Index) {
    const ZStringView Argument = Arguments[Index];
    if (EqualsIgnoreCase(Argument, DelayOption)) {
      if (Index + 1 < Arguments.size() && ReadDelay(Arguments[Index + 1], Options)) {
        ++Index;
      }
    } else if (Argument.starts_with(u'-')) {
      if (!ReadOption(Argument, Options)) {
        PrintCoreMessage(CoreMsg::IncorrectArgument, {Argument});
        return Failure(EFI_INVALID_PARAMETER);
      }
    } else if (Index != 0) {
      Options.NoStartup = true;
      TRY(Options.Exit ? ReadLineToRun(Line, Index, Options)
                       : ReadFileToRun(Arguments.subspan(Index), Options));
      break;
    }
  }
  if (Options.NoInterrupt) {
    Options.Delay = 0;
  }
  return Options;
}

}  // namespace shell
