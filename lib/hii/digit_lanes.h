// Hexadecimal digits four at a time, each character in a lane of 16 bits of a little-endian word. The values
// of configuration strings run to thousands of digits, which a browser reads and writes at every step, and
// a loop that looked at one digit at a time would spend most of that time on the looking.
#pragma once

#include "uefi/types.h"

namespace digit_lanes {

// The same value in each lane.
constexpr UINT64 Each(UINT16 Value) { return Value * UINT64{0x0001'0001'0001'0001}; }

// Whether the four characters are all hexadecimal digits, of either case. Adding to a lane below 0x8000
// carries into its top bit just when it reaches a bound, and never into the next lane.
constexpr bool AreDigits(UINT64 Chars) {
  constexpr UINT64 Top = Each(0x8000);
  const auto Within = [](UINT64 Lanes, UINT16 Low, UINT16 High) {
    return (Lanes + Each(0x8000 - Low)) & ~(Lanes + Each(0x7FFF - High));
  };
  const UINT64 Digits = Within(Chars, u'0', u'9') | Within(Chars | Each(0x20), u'a', u'f');
  return ((Chars | ~Digits) & Top) == 0;
}

// The values of four digits: a letter has bit 6 set, and its value less 9 in the low four bits.
constexpr UINT64 ValuesOf(UINT64 Digits) { return (Digits & Each(0xF)) + 9 * (Digits >> 6 & Each(1)); }

// The lower-case digits of four values below 16: those of ten and more skip the characters between '9'
// and 'a'.
constexpr UINT64 DigitsOf(UINT64 Values) {
  return Values + Each(u'0') + (u'a' - u'9' - 1) * ((Values + Each(6)) >> 4 & Each(1));
}

}  // namespace digit_lanes
