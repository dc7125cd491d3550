// Question values: reading one as a number, and comparing two.
#pragma once

#include "base/result.h"
#include "uefi/form_painter.h"

namespace painter {

constexpr bool IsHiiValueNumeric(const FP_HII_VALUE& Value) { return Value.Type <= EFI_IFR_TYPE_BOOLEAN; }

// The low Width bytes of Number.
constexpr UINT64 LowBytes(UINT64 Number, UINTN Width) {
  return Width < sizeof(Number) ? Number & ((UINT64{1} << (8 * Width)) - 1) : Number;
}

UINT64 HiiValueToU64(const FP_HII_VALUE& Value);

// Below, at or above zero as First is below, equal to or above Second. Numbers compare with numbers, strings
// (by their texts) with strings, and the rest by their bytes; any other pair gives EFI_UNSUPPORTED.
Result<INTN> FpCompareHiiValue(const FP_HII_VALUE& First, const FP_HII_VALUE& Second,
                               EFI_HII_HANDLE HiiHandle);

// Takes Source's type, and its value if that is a number.
void FpSetValuesByType(FP_HII_VALUE& Destination, const FP_HII_VALUE& Source);

// Whether Other holds the same number, when read as Value's type. Never for values that are no numbers.
bool FpIsValuesEqual(const FP_HII_VALUE& Value, const EFI_IFR_TYPE_VALUE& Other);

}  // namespace painter
