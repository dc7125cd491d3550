// Comparing and rewriting the texts that users type.
#pragma once

#include "base/collation.h"
#include "base/string.h"
#include "uefi/collation.h"

namespace shell {

// Located by the command library's constructor.
extern EFI_UNICODE_COLLATION2_PROTOCOL* gShellCollation;

// EFI_DEVICE_ERROR if the firmware has no collation protocol.
EFI_STATUS ShellCommandEnsureCollation();

// Names of commands, switches, aliases, mappings and files are the same in either case.
inline bool SameName(ZStringView First, ZStringView Second) {
  return CompareStringsIgnoreCase(First, Second) == 0;
}

// With the wildcards '*', '?' and '[...]', in either case.
bool MatchesPattern(ZStringView Name, ZStringView Pattern);

// A Count of 0 is all of Source.
inline EFI_STATUS StrAppendGrow(String& Destination, std::u16string_view Source, UINTN Count = 0) {
  return Destination.Append(Count == 0 ? Source : Source.substr(0, Count));
}

// The words, with one blank between them.
Result<String> JoinWords(std::span<const ZStringView> Words);

Result<String> ShellLibCopyWithoutQuotes(std::u16string_view Text);

struct ReplacingRules {
  bool SkipPreCaret = false;        // a target behind '^' stays
  bool ParameterReplacing = false;  // a replacement that holds a blank is put in double quotes
};

// An empty FindTarget gives EFI_INVALID_PARAMETER.
Result<String> ShellLibCopyReplacing(std::u16string_view Source, std::u16string_view FindTarget,
                                     std::u16string_view ReplaceWith, ReplacingRules Rules = {});

}  // namespace shell
