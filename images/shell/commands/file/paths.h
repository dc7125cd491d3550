// Paths and texts as the level 2 commands need them.
#pragma once

#include <optional>

#include "base/string.h"

namespace shell::file {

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
