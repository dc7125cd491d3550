// Ordering text. Each comparison gives a negative number, 0 or a positive number.
#pragma once

#include "base/text_view.h"

// By the firmware's collation protocol; where there is none, by the case rules of ASCII.
INTN CompareStringsIgnoreCase(ZStringView First, ZStringView Second);

inline INTN CompareStringsExact(std::u16string_view First, std::u16string_view Second) {
  return First.compare(Second);
}
