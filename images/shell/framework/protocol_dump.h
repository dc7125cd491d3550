// Describing in words what a protocol on a handle holds. The texts carry colour escapes.
#pragma once

#include "base/string.h"
#include "device_path/view.h"
#include "uefi/graphics_output.h"

namespace shell {

// An error where there is nothing to say: for most protocols, and for one that cannot be read.
Result<String> HandleParsingDumpProtocol(EFI_HANDLE Handle, const EFI_GUID& Protocol, bool Verbose);

// The path's text for display. Unless Verbose, a longer one than Length becomes ".." and its end.
Result<String> HandleParsingShortPathText(DevicePathView Path, bool Verbose, UINTN Length);

// Null for a value without a name.
const CHAR8* HandleParsingMemoryTypeName(EFI_MEMORY_TYPE Type);
const CHAR8* HandleParsingPixelFormatName(EFI_GRAPHICS_PIXEL_FORMAT Format);

}  // namespace shell
