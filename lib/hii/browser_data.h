// The form browser's working copy of a buffer varstore, as a driver sees it from within a callback.
#pragma once

#include <optional>

#include "base/string.h"
#include "base/vector.h"

// Reads the copy as a configuration string without a header; it is empty if the browser has nothing.
Result<String> CallFormBrowserCallback(const EFI_GUID& VariableGuid, ZStringView VariableName);

// Hands the browser such a string.
EFI_STATUS CallFormBrowserCallback(const EFI_GUID& VariableGuid, ZStringView VariableName,
                                   String SetResultsData);

EFI_STATUS HiiReadBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, MutableByteSpan Block);

// What a caller that reads and writes the whole block often keeps from one call to the next: room for the
// text, so that each read of kilobytes need not take fresh memory, and the last text that was read or
// written whole, with the block that it stands for. The browser mostly gives back just that text, which is
// then compared rather than read again.
struct BrowserDataRoom {
  String Text;
  String Known;  // behind the same header as Text
  Buffer Decoded;
};

// The same, with that room.
EFI_STATUS HiiReadBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, MutableByteSpan Block,
                              BrowserDataRoom& Room);

// Writes the whole block, or the parts that RequestElement names: "&OFFSET=4&WIDTH=2".
EFI_STATUS HiiWriteBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, ByteSpan Block,
                               std::optional<std::u16string_view> RequestElement = std::nullopt);
// Writes the whole block, keeping its text in the room.
EFI_STATUS HiiWriteBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, ByteSpan Block,
                               BrowserDataRoom& Room);
