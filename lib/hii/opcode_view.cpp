#include "hii/opcode_view.h"

NumericLimits OpCodeView::Limits() const {
  const UINTN Width = IfrNumericWidth(Padded<EFI_IFR_NUMERIC>().Flags);
  const auto Field = [&](UINTN Index) {
    UINT64 Value = 0;
    CopyBytes(MutableBytesOf(Value).first(Width), BytesAfter(sizeof(EFI_IFR_NUMERIC) + Index * Width));
    return Value;
  };
  return {Field(0), Field(1), Field(2)};
}

bool OpCodeView::IsFormSetOfClass(const EFI_GUID& Class) const {
  if (Code() != EFI_IFR_FORM_SET_OP) {
    return false;
  }
  ByteReader Classes(BytesAfter(sizeof(EFI_IFR_FORM_SET)));
  for (UINTN Left = Classes.Read<UINT8>().value_or(0) & EFI_IFR_FORM_SET::ClassCountMask; Left > 0; --Left) {
    if (Classes.Read<EFI_GUID>() == Class) {
      return true;
    }
  }
  return false;
}

bool OpCodeView::IsExtension(IFR_EXTENSION_OP Kind) const {
  const auto Fields = Padded<IFR_LABEL>();
  return Fields.Guid == gIfrExtensionGuid && Fields.ExtendOpCode == Kind;
}
