// The face of the shell to a built-in command. A command is a description and a routine:
//
//   SHELL_STATUS StallCommandHandler(Invocation& Call) {
//     const UINT64 Microseconds = TRY(Call.Number(Call.Arguments()[0]));
//     return IsError(gBS->Stall(Microseconds)) ? Call.Fail(SHELL_DEVICE_ERROR, Msg::StallFailed) :
//     SHELL_SUCCESS;
//   }
//
//   constexpr CommandDescription StallCommand{.Name = u"stall",
//                                             .Handler = StallCommandHandler,
//                                             .Help = {Msg::StallPage, Page},
//                                             .Arguments = Exactly(1)};
//
// By the time the routine runs, the shell is bound, the switches are parsed and the arguments are counted.
#pragma once

#include "shell/framework/number.h"
#include "shell/framework/options.h"
#include "shell/framework/output.h"
#include "shell/framework/prompt.h"

namespace shell {

class Invocation;

// How many positional arguments a command takes.
struct ArgumentCount {
  static constexpr UINT8 Unlimited = 0xFF;

  UINT8 Least = 0;
  UINT8 Most = Unlimited;
};

constexpr ArgumentCount Exactly(UINT8 Count) { return {Count, Count}; }
constexpr ArgumentCount AtLeast(UINT8 Count) { return {.Least = Count}; }
constexpr ArgumentCount AtMost(UINT8 Count) { return {.Most = Count}; }
constexpr ArgumentCount Between(UINT8 Least, UINT8 Most) { return {Least, Most}; }

namespace detail {

// Never defined: reaching it stops the compiler with its name.
void AHelpPageIdIsDeclaredWithHelpPage();

}  // namespace detail

// The page stays 8-bit text in the image, and becomes a string of the set's package when that is published.
// Its id is one that the set declares with HELP_PAGE (shell/framework/help_page.h).
struct HelpPage {
  template <UINTN Size>
  consteval HelpPage(const Message& Declared, const CHAR8 (&Embedded)[Size]) : Id(Declared), Page(Embedded) {
    if (!Declared.IsReserved) {
      detail::AHelpPageIdIsDeclaredWithHelpPage();
    }
  }

  StringId Id;
  TextFile Page;
};

struct CommandDescription {
  const CHAR16* Name;
  SHELL_STATUS (*Handler)(Invocation& Call);
  HelpPage Help;
  SwitchTable Switches;
  ArgumentCount Arguments;
  bool AlwaysAllowNumbers = false;  // a word such as -5 is an argument and no switch; see `Number`
  bool ParseFirst = true;           // if not, the routine reads `Word`s, or calls `Parse` when it sees fit
  bool AffectsLastError = true;
};

// The messages that every set has, each under an id of its own. All take the command's name first.
struct CommonMessages {
  StringId UnknownFlag;  // and the word
  StringId TooFewArguments;
  StringId TooManyArguments;
  StringId InvalidArgument;  // and the word
  StringId SfoHeader;
  StringId OutOfMemory = {};  // for a line that cannot be parsed; a set may do without
};

// One run of a command: its parsed arguments (`Has`, `Value`, `Arguments`), and the messages of its set
// (`Print`, `PrintRecord`).
class Invocation : public ParsedArguments, public MessagePrinter {
public:
  Invocation(const CommandDescription& Command, const CommonMessages& Common, EFI_HII_HANDLE HiiHandle)
      : MessagePrinter(HiiHandle), mCommand(Command), mCommon(Common) {}

  ZStringView Name() const { return mCommand.Name; }

  // The line as it was typed, word by word. Word 0 is the command; beyond the last, a word is empty.
  UINTN WordCount() const;
  ZStringView Word(UINTN Index) const;

  // Prints a message whose first argument is the command's name.
  template <typename... Types>
  void Complain(StringId Id, const Types&... Details) const {
    Print(Id, mCommand.Name, Details...);
  }

  // The same, as the way out: `return Call.Fail(SHELL_NOT_FOUND, Msg::FileNotFound, Path);`. What it gives
  // turns into a SHELL_STATUS, an EFI_STATUS or any `Result`.
  template <typename... Types>
  Failure Fail(SHELL_STATUS Status, StringId Id, const Types&... Details) const {
    Complain(Id, Details...);
    return Failure(ToEfiStatus(Status));
  }

  // The commonest failure: SHELL_INVALID_PARAMETER.
  template <typename... Types>
  Failure Refuse(StringId Id, const Types&... Details) const {
    return Fail(SHELL_INVALID_PARAMETER, Id, Details...);
  }

  // Each of the next three refuses by itself, so that `TRY` is all that the caller needs.

  // Parses the switches and counts the arguments as the description says.
  SHELL_STATUS Parse();

  // For a count that depends on the switches, or that is checked after something else.
  SHELL_STATUS Expect(ArgumentCount Count) const;

  // A text that is no number, or one above Largest, is an invalid argument. A leading '-' reads as 0, as in
  // ShellLibTextToUint64; the parser refuses such a word before the routine runs, unless the command sets
  // AlwaysAllowNumbers, which must then read the sign itself.
  Result<UINT64> Number(ZStringView Text, NumberRules Rules = {}, UINT64 Largest = UINT64_MAX) const;

  // Begins standard-format output with the record that names the command.
  void PrintSfoHeader() const { PrintRecord(mCommon.SfoHeader, mCommand.Name); }

  // Whether Ctrl-C has been pressed since the command began. Once true, it stays true.
  bool BreakRequested();

  // The same as a status, for `TRY` in a loop: SHELL_ABORTED after a break.
  SHELL_STATUS CheckBreak() { return BreakRequested() ? SHELL_ABORTED : SHELL_SUCCESS; }

  // A question that Ctrl-C ends gives EFI_ABORTED, and counts as a break.
  Result<PROMPT_ANSWER> Ask(PROMPT_KIND Kind, StringId Prompt = {});
  Result<String> AskForText();

private:
  const CommandDescription& mCommand;
  const CommonMessages& mCommon;
  bool mBroken = false;
};

}  // namespace shell
