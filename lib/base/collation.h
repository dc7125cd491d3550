// Ordering text. Each comparison gives a negative number, 0 or a positive number.
#pragma once

#include "base/text_view.h"

// Located by the first comparison that needs it.
extern struct EFI_UNICODE_COLLATION2_PROTOCOL* gSortCollationProtocol;

// By the firmware's collation protocol; where there is none, by the case rules of ASCII.
INTN CompareStringsIgnoreCase(ZStringView First, ZStringView Second);

inline INTN CompareStringsExact(std::u16string_view First, std::u16string_view Second) {
  return First.compare(Second);
}
