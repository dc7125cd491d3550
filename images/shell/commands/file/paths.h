// Paths and texts as the level 2 commands need them.
#pragma once

#include <optional>

#include "base/string.h"
#include "shell/framework/session.h"

namespace shell::file {

// The path under the current directory, or under its root if it begins with a separator. One with a mapping
// stays as it is. Any other gives EFI_NO_MAPPING if there is no current directory.
Result<String> JoinCurrentDirectory(std::u16string_view Path,
                                    std::u16string_view Current = ShellLibCurrentDir().value_or(u""));

// The path made absolute and normalised, without any '*' at its end.
Result<String> QualifyPath(std::u16string_view Path);

// Opens every directory above the last element, from the root down, and gives the first failure.
EFI_STATUS VerifyParentDirectories(std::u16string_view Path);

// The first of Count positions where the texts differ in more than case. The end of a text counts as a
// character.
std::optional<UINTN> FindCaseInsensitiveMismatch(std::u16string_view Source, std::u16string_view Target,
                                                 UINTN Count);

// Removes the double quotes; of two in a row, the second stays.
Result<String> StripQuotes(std::u16string_view Text);

}  // namespace shell::file
