#include "base/value_text.h"

#include "base/assert.h"
#include "base/format.h"

namespace {

constexpr UINTN WidestValue = 37;

}  // namespace

UINTN PrintValueToString(std::span<CHAR8> Destination, INT64 Value, ValueStyle Style) {
  ASSERT(Style.Width <= WidestValue);
  ASSERT(!Style.Commas || !Style.Hexadecimal);
  const UINTN Room = std::min(Destination.size(), (Style.Width == 0 ? WidestValue : Style.Width) + 1);
  const UINTN FilledWidth = Style.LeadingZeros && !Style.Commas ? Style.Width : 0;
  return AsciiStrFormat(Destination.first(Room),
                        Style.Hexadecimal ? "%0*lx"
                        : Style.Commas    ? "%,*ld"
                                          : "%0*ld",
                        FilledWidth, Value);
}

UINTN FormatValueToStr(std::span<CHAR16> Destination, INT64 Value, ValueStyle Style) {
  std::array<CHAR8, WidestValue + 1> Text;
  PrintValueToString(Text, Value, Style);
  return StrFormat(Destination, u"%a", Text.data());
}
