// One number as text in a field of limited width.
#pragma once

#include <span>

#include "uefi/types.h"

struct ValueStyle {
  bool Hexadecimal = false;
  bool Commas = false;        // for decimal only
  bool LeadingZeros = false;  // up to the width; not with commas
  UINTN Width = 0;            // at most 37, which 0 also means; the most significant digits stay
};

// Destination holds the width and a terminator. Each gives the number of characters before that.
UINTN FormatValueToStr(std::span<CHAR16> Destination, INT64 Value, ValueStyle Style);
UINTN PrintValueToString(std::span<CHAR8> Destination, INT64 Value, ValueStyle Style);
