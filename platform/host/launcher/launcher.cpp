// The host's way into the shared services. Being an image, they get fresh globals on every machine.
//
// Without load options it installs the services and stays resident. With "APPLICATION.efi [ARGUMENT]..." it
// starts the whole system from the root of its own device, and ends with the application's status.
// With "-board" it only describes the board, for a test that has attached its devices.
#include "base/protocol.h"
#include "base/text_view.h"
#include "services/board/board.h"
#include "services/startup/startup.h"
#include "uefi/device_tree.h"
#include "uefi/loaded_image.h"

namespace {

// Clang 19 embeds bytes as signed numbers.
#pragma clang diagnostic ignored "-Wc++11-narrowing"
constinit UINT8 gDeviceTree[] = {
#embed "machine.dtb"
};

}  // namespace

EFI_STATUS LauncherEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* /*SystemTable*/) {
  const auto* Self = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle));
  const ZStringView CommandLine(static_cast<const CHAR16*>(Self->LoadOptions));
  if (CommandLine.empty()) {
    return services::InstallServices();
  }
  if (CommandLine == u"-board") {
    services::DescribeBoard();
    return EFI_SUCCESS;
  }
  TRY(gBS->InstallConfigurationTable(&EFI_DTB_TABLE_GUID, gDeviceTree));
  return services::StartSystem({Self->DeviceHandle, u"\\"}, CommandLine.substr(0, CommandLine.find(u' ')),
                               CommandLine);
}
