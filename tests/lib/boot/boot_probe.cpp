// Started by a boot manager, it tells what it was given and fails with exit data. Started by anything else
// it is one: it describes the machine, and boots every option in turn.
#include "base/console.h"
#include "base/protocol.h"
#include "base/variable.h"
#include "boot/boot_devices.h"
#include "boot/connect.h"
#include "boot/consoles.h"
#include "boot/launch.h"
#include "boot/option_store.h"
#include "uefi/device_path_nodes.h"
#include "uefi/loaded_image.h"
#include "uefi/serial_io.h"

namespace {

EFI_STATUS BeBooted(const EFI_LOADED_IMAGE_PROTOCOL& Self) {
  PrintToConsole(u"booted as %04x with '%s'\n",
                 TRY(ReadVariableAs<UINT16>(u"BootCurrent", EFI_GLOBAL_VARIABLE)),
                 PackedText::In(BytesAt(Self.LoadOptions, Self.LoadOptionsSize)));
  return gBS->Exit(gImageHandle, EFI_ABORTED, sizeof(u"bye"), TRY(TRY(String::Copy(u"bye")).Release()));
}

EFI_STATUS DescribeMachine() {
  PrintToConsole(u"languages %a, %a\n", TRY(ReadGlobalAsciiVariable(u"PlatformLangCodes")),
                 TRY(ReadGlobalAsciiVariable(u"PlatformLang")));
  PrintToConsole(u"consoles %r\n", EfiBootManagerConnectDefaultConsoles());
  const auto* Converter = TRY(LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>());
  for (const EFI_HANDLE Port : TRY(HandlesWith<EFI_SERIAL_IO_PROTOCOL>())) {
    const DevicePathView Path = TRY(DevicePathOfHandle(Port));
    PrintToConsole(u"port %s\n", String::Adopt(Converter->ConvertDevicePathToText(Path.Raw(), false, true)));
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS BootProbeEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  const auto* Self = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle));
  if (Self->ParentHandle == nullptr) {
    return BeBooted(*Self);
  }
  EfiBootManagerConnectEverything();
  TRY(DescribeMachine());
  EfiBootManagerRefreshBootOptionList();
  LoadOptions Options = TRY(EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot));
  for (LOAD_OPTION_RECORD& Option : Options) {
    EfiBootManagerLaunchBootOption(Option);
    PrintToConsole(u"%s: %r\n", Option.Description, Option.Status);
  }
  return EFI_SUCCESS;
}
