// Bytes and GUIDs as they are written in hexadecimal digits.
#pragma once

#include "base/string.h"

namespace shell::debug {

// True of the empty text too.
bool IsHexDigitString(std::u16string_view Text);

// Two digits for each byte, and nothing else; otherwise EFI_INVALID_PARAMETER.
EFI_STATUS ReadHexBytes(std::u16string_view Digits, MutableByteSpan Bytes);

// Exactly 8-4-4-4-12 digits, in either case; otherwise EFI_INVALID_PARAMETER.
Result<EFI_GUID> GuidFromText36(std::u16string_view Text);

// Each byte formatted with ByteFormat, such as "%02x ".
Result<String> HexTextOf(ByteSpan Bytes, std::u16string_view ByteFormat);

}  // namespace shell::debug
