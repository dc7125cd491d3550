// Configuration strings, in which a form's driver and the browser exchange the contents of a varstore:
// "GUID=...&NAME=...&PATH=...&OFFSET=0&WIDTH=2&VALUE=0100".
#pragma once

#include <optional>

#include "base/string.h"

class TextBuilder;

// Lowers the hexadecimal digits of the values; the keys keep their case.
void ConfigStringLowerHex(std::span<CHAR16> ConfigString);

// Each of the three may be left out. A handle without a device path is a failure.
Result<String> HiiBuildConfigHeader(const EFI_GUID* Guid, std::u16string_view Name, EFI_HANDLE DriverHandle);

// Whether both strings have the same stretch from Start up to Stop. Case counts.
bool ConfigSubStringsEqual(std::u16string_view First, std::u16string_view Second, std::u16string_view Start,
                           std::u16string_view Stop);

// Compares what is given. The path is never compared.
bool HiiConfigHeaderMatches(std::u16string_view ConfigHdr, const EFI_GUID* Guid,
                            std::optional<std::u16string_view> Name);

// Header, and then the element that asks for all of a block of this size.
Result<String> HiiWholeBlockRequest(std::u16string_view Header, UINTN BlockSize);

Result<String> HiiBlockToConfigResponse(ZStringView ConfigRequest, ByteSpan Block);

// "&VALUE=" and the bytes as one number: two lower-case digits each, the last byte's first.
void AppendConfigValue(TextBuilder& Text, ByteSpan Bytes);

// What BlockToConfig gives for a request of the whole block, less the header and the '&' after it. It is made
// directly, since a header would only be built to be cut off again. An empty block has no such element.
Result<String> HiiWholeBlockElement(ByteSpan Block);
