#include "shell/commands/debug/hex_text.h"

#include "base/text.h"
#include "base/text_builder.h"

namespace shell::debug {

bool IsHexDigitString(std::u16string_view Text) { return std::ranges::all_of(Text, IsHexDigitChar); }

EFI_STATUS ReadHexBytes(std::u16string_view Digits, MutableByteSpan Bytes) {
  if (Digits.size() != 2 * Bytes.size() || !IsHexDigitString(Digits)) {
    return EFI_INVALID_PARAMETER;
  }
  for (UINT8& Byte : Bytes) {
    Byte = static_cast<UINT8>(InternalHexCharToUintn(Digits[0]) * 16 + InternalHexCharToUintn(Digits[1]));
    Digits.remove_prefix(2);
  }
  return EFI_SUCCESS;
}

Result<EFI_GUID> GuidFromText36(std::u16string_view Text) {
  constexpr UINTN GuidTextLength = 36;
  if (Text.size() != GuidTextLength) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  EFI_GUID Guid{};
  const MutableByteSpan Last = Guid.Data4;
  for (const MutableByteSpan Group : {MutableBytesOf(Guid.Data1), MutableBytesOf(Guid.Data2),
                                      MutableBytesOf(Guid.Data3), Last.first(2), Last.subspan(2)}) {
    TRY(ReadHexBytes(TakeUntil(Text, u'-'), Group));
  }
  Guid.Data1 = std::byteswap(Guid.Data1);
  Guid.Data2 = std::byteswap(Guid.Data2);
  Guid.Data3 = std::byteswap(Guid.Data3);
  return Guid;
}

Result<String> HexTextOf(ByteSpan Bytes, std::u16string_view ByteFormat) {
  TextBuilder Text;
  for (const UINT8 Byte : Bytes) {
    Text.Format(ByteFormat, Byte);
  }
  return Text.Finish();
}

}  // namespace shell::debug
