// A driver that says under which path it was loaded, and fails if that holds "bad".
#include "base/console.h"
#include "base/protocol.h"
#include "device_path/text.h"
#include "uefi/loaded_image.h"

EFI_STATUS RomDriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  const auto* Self = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle));
  const String Path = TRY(DevicePathToText(TRY(DevicePathView::From(Self->FilePath))));
  PrintToConsole(u"started %s\n", Path);
  return Path.View().contains(u"bad") ? EFI_UNSUPPORTED : EFI_SUCCESS;
}
