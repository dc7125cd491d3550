// The form browser's working copy of a buffer varstore, as a driver sees it from within a callback.
#pragma once

#include <optional>

#include "base/string.h"

// Reads the copy as a configuration string without a header; it is empty if the browser has nothing.
Result<String> CallFormBrowserCallback(const EFI_GUID& VariableGuid, ZStringView VariableName);

// Hands the browser such a string.
EFI_STATUS CallFormBrowserCallback(const EFI_GUID& VariableGuid, ZStringView VariableName,
                                   String SetResultsData);

EFI_STATUS HiiReadBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, MutableByteSpan Block);
// The same, with room for the text that a caller which reads often keeps from one read to the next, so that
// each read of kilobytes need not take fresh memory.
EFI_STATUS HiiReadBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, MutableByteSpan Block,
                              String& Room);

// Writes the whole block, or the parts that RequestElement names: "&OFFSET=4&WIDTH=2".
EFI_STATUS HiiWriteBrowserData(const EFI_GUID& VariableGuid, ZStringView VariableName, ByteSpan Block,
                               std::optional<std::u16string_view> RequestElement = std::nullopt);
