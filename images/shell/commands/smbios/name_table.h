// The names of a field's values, or of its bits. A table is written as rows and packed by the compiler, so
// that the image holds 8-bit texts and no pointers:
//
//   constexpr SMBIOS_VALUE_ROW Usages[] = {{1, "Other"}, "Unknown", {Range(3, 0xFF), "Reserved"}};
//   SmbiosValueText(Names<Usages, OneBlank>, 2);  // " Unknown"
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/function_ref.h"
#include "base/memory.h"

namespace shell::smbios {

struct SMBIOS_VALUE_ROW {
  constexpr SMBIOS_VALUE_ROW(UINT16 Value, const CHAR8* Name) : Key(Value), Text(Name) {}

  // A name alone belongs to the value after that of the row before it.
  constexpr SMBIOS_VALUE_ROW(const CHAR8* Name) : Text(Name) {}

  std::optional<UINT16> Key;  // a value, a bit number or a `Range`
  std::string_view Text;
};

// A key whose high byte is above its low byte stands for all the values between the two.
constexpr UINT16 Range(UINT8 First, UINT8 Last) { return static_cast<UINT16>(Last << 8 | First); }

// The blanks around every name of a table.
struct Padding {
  UINT8 Before;
  UINT8 After;
};

inline constexpr Padding NoBlank{0, 0};
inline constexpr Padding OneBlank{1, 0};
inline constexpr Padding TwoBlanks{2, 0};
inline constexpr Padding BlanksAround{1, 1};

// For each row its key, its padded name and a terminator.
using NameTable = ByteSpan;

template <const auto& Rows, Padding Blanks>
consteval auto PackRows() {
  constexpr UINTN Size = [] {
    UINTN Sum = 0;
    for (const SMBIOS_VALUE_ROW& Row : Rows) {
      Sum += sizeof(UINT16) + Blanks.Before + Row.Text.size() + Blanks.After + 1;
    }
    return Sum;
  }();
  std::array<UINT8, Size> Packed{};
  auto Next = Packed.begin();
  UINT16 Key = 0;
  for (const SMBIOS_VALUE_ROW& Row : Rows) {
    Key = Row.Key.value_or(Key + 1);
    Next = std::ranges::copy(std::bit_cast<std::array<UINT8, sizeof(Key)>>(Key), Next).out;
    Next = std::fill_n(Next, Blanks.Before, ' ');
    Next = std::ranges::copy(Row.Text, Next).out;
    Next = std::fill_n(Next, Blanks.After, ' ') + 1;
  }
  return Packed;
}

template <const auto& Rows, Padding Blanks>
inline constexpr auto Names = PackRows<Rows, Blanks>();

void ForEachName(NameTable Table, FunctionRef<void(UINT16 Key, std::string_view Name)> Visit);

// The name in the first row that covers the value.
std::optional<std::string_view> SmbiosValueText(NameTable Table, UINT32 Value);

}  // namespace shell::smbios
