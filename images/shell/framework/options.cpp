#include "shell/framework/options.h"

#include <ranges>

#include "shell/framework/number.h"
#include "shell/framework/session.h"
#include "shell/framework/text.h"

namespace shell {
namespace {

bool Answers(ZStringView Word, COMMAND_ARG_KIND Kind, ZStringView Switch) {
  return Kind == ArgSwitchPrefix ? StartsWithIgnoreCase(Word, Switch) : SameName(Word, Switch);
}

std::optional<COMMAND_ARG_KIND> ShellLibLookupSwitch(ZStringView Word, SwitchTable Switches) {
  if (Word == u"-?" || Word == u"-b") {
    return ArgSwitch;
  }
  const COMMAND_SWITCH* Row =
      FindIf(Switches, [&](const COMMAND_SWITCH& Switch) { return Answers(Word, Switch.Kind, Switch.Name); });
  return Row == nullptr ? std::nullopt : std::optional(Row->Kind);
}

bool ShellLibLooksLikeSwitch(ZStringView Word, bool AlwaysAllowNumbers, bool TimeNumbers) {
  if (Word.starts_with(u'-') || Word.starts_with(u'+')) {
    return !AlwaysAllowNumbers || !ShellLibCheckNumberText(Word.After(1), {.TimeNumbers = TimeNumbers});
  }
  return Word.starts_with(u'/');
}

UINTN ValuesTakenBy(COMMAND_ARG_KIND Kind) {
  switch (Kind) {
    case ArgSwitchValue:
    case ArgSwitchTime: return 1;
    case ArgSwitchTwoValues: return 2;
    case ArgSwitchRest: return SIZE_MAX;
    default: return 0;
  }
}

// A caret makes an ordinary argument of what would be a switch.
ZStringView Unescaped(ZStringView Word) {
  return Word.starts_with(u'^') && ShellLibLooksLikeSwitch(Word.After(1), false, false) ? Word.After(1)
                                                                                        : Word;
}

}  // namespace

EFI_STATUS ParsedArguments::ShellLibParseArgs(std::span<const CHAR16* const> Words, SwitchTable Switches,
                                              ParseRules Rules) {
  *this = {};
  UINTN Wanted = 0;  // by the last switch
  for (const CHAR16* Slot : Words) {
    if (Slot == nullptr) {
      continue;
    }
    const ZStringView Word = Slot;
    const bool TimeWanted = Wanted > 0 && mSwitches.back().Kind == ArgSwitchTime;
    if (const auto Kind = ShellLibLookupSwitch(Word, Switches)) {
      TRY(mSwitches.Append({Word, *Kind}));
      Wanted = ValuesTakenBy(*Kind);
    } else if (ShellLibLooksLikeSwitch(Word, Rules.AlwaysAllowNumbers, TimeWanted)) {
      mRejected = Word;
      return EFI_VOLUME_CORRUPTED;
    } else if (Wanted > 0) {
      TRY(AddValue(Word));
      --Wanted;
    } else {
      TRY(mPositional.Append(Unescaped(Word)));
    }
  }
  if (Rules.AutoPageBreak && Has(u"-b")) {
    ShellLibSetPageBreak(true);
  }
  return EFI_SUCCESS;
}

std::optional<ZStringView> ParsedArguments::Value(ZStringView Switch) const {
  const PARSED_ARG* Given = Find(Switch);
  if (Given != nullptr && Given->Kind == ArgSwitchPrefix) {
    return Given->Name.After(Switch.size());
  }
  return Given != nullptr && Given->Value ? std::optional(Given->Value->View()) : std::nullopt;
}

std::span<const ZStringView> ParsedArguments::Arguments() const {
  return std::span(mPositional).subspan(mPositional.empty() ? 0 : 1);
}

std::optional<ZStringView> ParsedArguments::Argument(UINTN Index) const {
  return Index < Arguments().size() ? std::optional(Arguments()[Index]) : std::nullopt;
}

const ParsedArguments::PARSED_ARG* ParsedArguments::Find(ZStringView Switch) const {
  return FindIf(std::views::reverse(mSwitches),
                [&](const PARSED_ARG& Given) { return Answers(Given.Name, Given.Kind, Switch); });
}

EFI_STATUS ParsedArguments::AddValue(ZStringView Word) {
  std::optional<String>& Value = mSwitches.back().Value;
  if (Value) {
    TRY(Value->Append(u' '));
  } else {
    Value.emplace();
  }
  return Value->Append(Word);
}

}  // namespace shell
