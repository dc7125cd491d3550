// Sorting a command's words into switches, their values, and positional arguments.
#pragma once

#include <optional>

#include "base/string.h"

namespace shell {

enum class COMMAND_ARG_KIND : UINT32 {
  ArgSwitch = 0,
  ArgSwitchValue = 1,      // takes the next word
  ArgSwitchPrefix = 3,     // the rest of the same word is its value
  ArgSwitchTwoValues = 4,  // takes two words, joined by a blank
  ArgSwitchRest = 5,       // takes every word up to the next switch, joined by blanks
  ArgSwitchTime = 6,       // takes the next word, which may be a signed time such as -08:00
};
using enum COMMAND_ARG_KIND;

// A row of a command's switch table. Every command also has "-b" and "-?".
struct COMMAND_SWITCH {
  const CHAR16* Name;
  COMMAND_ARG_KIND Kind = ArgSwitch;
};

using SwitchTable = std::span<const COMMAND_SWITCH>;

inline constexpr COMMAND_SWITCH SfoSwitchOnly[] = {{u"-sfo"}};

struct ParseRules {
  bool AutoPageBreak = true;        // "-b" turns the page break on
  bool AlwaysAllowNumbers = false;  // a word such as -5 is a number and no switch
};

// A parsed command line. It refers to the words that it was made from.
class ParsedArguments {
public:
  // A word that looks like a switch and is none gives EFI_VOLUME_CORRUPTED; `Rejected` then tells which.
  EFI_STATUS ShellLibParseArgs(std::span<const CHAR16* const> Words, SwitchTable Switches, ParseRules Rules);
  ZStringView Rejected() const { return mRejected; }

  bool Has(ZStringView Switch) const { return Find(Switch) != nullptr; }

  // Of the last such switch. Nothing if there is none, or if its value is missing.
  std::optional<ZStringView> Value(ZStringView Switch) const;

  // The positional arguments. The command's own name is not among them.
  std::span<const ZStringView> Arguments() const;
  std::optional<ZStringView> Argument(UINTN Index) const;

private:
  struct PARSED_ARG {
    ZStringView Name;
    COMMAND_ARG_KIND Kind;
    std::optional<String> Value;
  };

  const PARSED_ARG* Find(ZStringView Switch) const;
  EFI_STATUS AddValue(ZStringView Word);

  Vector<PARSED_ARG> mSwitches;
  Vector<ZStringView> mPositional;
  ZStringView mRejected;
};

}  // namespace shell
