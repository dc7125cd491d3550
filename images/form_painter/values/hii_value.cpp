#include "form_painter/values/hii_value.h"

#include "base/c_string.h"
#include "form_painter/records.h"
#include "form_painter/text/string_table.h"

namespace painter {
namespace {

constexpr INTN Order(UINT64 First, UINT64 Second) { return First == Second ? 0 : First > Second ? 1 : -1; }

bool IsHiiValueBufferLike(const FP_HII_VALUE& Value) {
  return Value.Type == EFI_IFR_TYPE_TIME || Value.Type == EFI_IFR_TYPE_DATE ||
         Value.Type == EFI_IFR_TYPE_BUFFER || Value.Type == EFI_IFR_TYPE_REF;
}

ByteSpan GetHiiValueBuffer(const FP_HII_VALUE& Value) {
  if (Value.Type == EFI_IFR_TYPE_BUFFER) {
    return BufferOf(Value);
  }
  const ByteSpan Bytes(Value.Value.Bytes);
  return Value.Type == EFI_IFR_TYPE_REF ? Bytes : Bytes.first(IfrValueWidth(Value.Type));
}

INTN CompareBytes(ByteSpan First, ByteSpan Second) {
  const INTN Difference = CompareMem(First.data(), Second.data(), std::min(First.size(), Second.size()));
  return Difference != 0 ? Difference : Order(First.size(), Second.size());
}

Result<INTN> CompareStrings(StringId First, StringId Second, EFI_HII_HANDLE HiiHandle) {
  if (!First || !Second) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  if (First == Second) {
    return 0;
  }
  const String FirstText = TRY(FpGetToken(First, HiiHandle));
  const String SecondText = TRY(FpGetToken(Second, HiiHandle));
  return StrCompare(FirstText.View(), SecondText.View());
}

}  // namespace

UINT64 HiiValueToU64(const FP_HII_VALUE& Value) {
  return Value.Type <= EFI_IFR_TYPE_TIME ? LowBytes(Value.Value.U64, IfrValueWidth(Value.Type))
                                         : Value.Value.U64;
}

Result<INTN> FpCompareHiiValue(const FP_HII_VALUE& First, const FP_HII_VALUE& Second,
                               EFI_HII_HANDLE HiiHandle) {
  if (First.Type == EFI_IFR_TYPE_STRING && Second.Type == EFI_IFR_TYPE_STRING) {
    return CompareStrings(StringId(First.Value.String), StringId(Second.Value.String), HiiHandle);
  }
  if (IsHiiValueBufferLike(First) && IsHiiValueBufferLike(Second)) {
    return CompareBytes(GetHiiValueBuffer(First), GetHiiValueBuffer(Second));
  }
  if (IsHiiValueNumeric(First) && IsHiiValueNumeric(Second)) {
    return Order(HiiValueToU64(First), HiiValueToU64(Second));
  }
  return Failure(EFI_UNSUPPORTED);
}

void FpSetValuesByType(FP_HII_VALUE& Destination, const FP_HII_VALUE& Source) {
  Destination.Type = Source.Type;
  if (IsHiiValueNumeric(Source)) {
    CopyBytes(Destination.Value.Bytes, GetHiiValueBuffer(Source));
  }
}

bool FpIsValuesEqual(const FP_HII_VALUE& Value, const EFI_IFR_TYPE_VALUE& Other) {
  return IsHiiValueNumeric(Value) && HiiValueToU64(Value) == LowBytes(Other.U64, IfrValueWidth(Value.Type));
}

}  // namespace painter
