// Finding the file names that can complete the last word of a line.
#pragma once

#include "base/string.h"

namespace shell {

struct TabCompletionList {
  Vector<String> Candidates;  // in quotes where they need them; never none
  UINTN CompletionStart = 0;  // a candidate replaces the line from here on
};

// EFI_NOT_FOUND where nothing fits. For cd, only directories do.
Result<TabCompletionList> BuildTabCompletionList(std::u16string_view Line);

}  // namespace shell
