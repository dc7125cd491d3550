/*
 * Brings the system up in a fixed order and then runs one application. The shared services go in
 * first, from a table whose order is also the reverse order of removal; then come the board's
 * description, the terminals, the drivers and their devices. Only a failure of the services, or of
 * loading the application, keeps the application from running. ImageFolder turns a file name into
 * the device path that the loading steps need.
 */
#include "services/startup/startup.h"

#include <ranges>

#include "base/protocol.h"
#include "base/string.h"
#include "services/board/board.h"
#include "services/board/path_text.h"
#include "services/browser/browser.h"
#include "services/decompress/decompress.h"
#include "services/firmware/foundation.h"
#include "services/hii/hii.h"
#include "services/network/deferred_calls.h"
#include "services/network/network.h"
#include "services/startup/drivers.h"
#include "uefi/loaded_image.h"

namespace services {
namespace {

struct Service {
  EFI_STATUS (*Install)();
  void (*Remove)();  // does nothing to a service that is not installed
};

// Each may use those before it.
constexpr Service Services[] = {
    {InstallFoundation, RemoveFoundation}, {InstallPathText, RemovePathText},
    {InstallDecompress, RemoveDecompress}, {InstallHii, RemoveHii},
    {InstallBrowser, RemoveBrowser},       {InstallDeferredCalls, RemoveDeferredCalls},
    {InstallNetwork, RemoveNetwork},
};

// Something for the boot manager menu to start. The path names no device, since the volume's place
// depends on how many others there are.
EFI_STATUS OfferShell(ImageFolder Folder) {
  const DevicePath Path = TRY(ImageFolder{nullptr, Folder.Path}.PathOf(u"Shell.efi"));
  return OfferFirstBootOption(u"Shell", Path);
}

}  // namespace

Result<DevicePath> ImageFolder::PathOf(std::u16string_view FileName) const {
  const String FilePath = TRY(String::Join({Path, Path.ends_with(u'\\') ? u"" : u"\\", FileName}));
  return BuildFileDevicePath(Device, FilePath.View());
}

EFI_STATUS InstallServices() {
  for (const Service& Next : Services) {
    if (const EFI_STATUS Status = Next.Install(); IsError(Status)) {
      // This walks the whole table, including services not reached yet, and so relies on Remove
      // doing nothing for those.
      RemoveServices();
      return Status;
    }
  }
  return EFI_SUCCESS;
}

void RemoveServices() {
  RemoveDriverVolume();
  for (const Service& Next : std::views::reverse(Services)) {
    Next.Remove();
  }
}

void ConnectDevices() {
  for (const EFI_HANDLE Handle : OrEmpty(EveryHandle())) {
    // Most handles are not devices, or have no driver.
    Ignore(gBS->ConnectController(Handle, nullptr, nullptr, true));
  }
}

EFI_STATUS RunApplication(ImageFolder Folder, std::u16string_view FileName, std::u16string_view LoadOptions) {
  // The image gets a pointer to this copy, not a copy of its own, so it must live until StartImage
  // returns.
  String Options = TRY(String::Copy(LoadOptions));
  const DevicePath Path = TRY(Folder.PathOf(FileName));
  EFI_HANDLE Image = nullptr;
  TRY(gBS->LoadImage(false, gImageHandle, Path.Raw(), nullptr, 0, &Image));
  if (!Options.empty()) {
    EFI_LOADED_IMAGE_PROTOCOL& Loaded = *TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image));
    Loaded.LoadOptions = Options.data();
    // The size is in bytes and counts the terminator: two characters make 6.
    Loaded.LoadOptionsSize = static_cast<UINT32>(Options.View().BytesWithTerminator().size());
  }
  return gBS->StartImage(Image, nullptr, nullptr);
}

EFI_STATUS StartSystem(ImageFolder Folder, std::u16string_view FileName, std::u16string_view LoadOptions) {
  TRY(InstallServices());
  DescribeBoard();
  // Held in a local so that the event lasts until the application returns.
  const Event TerminalKeeper = OrEmpty(AttachTerminalsBeforeEachBoot());
  if (FileName == u"SetupApp.efi") {
    Ignore(OfferShell(Folder));
  }
  // Drivers start before the devices are connected, so that the pass over the handles can already
  // bind them.
  Ignore(StartDrivers(Folder));
  ConnectDevices();
  return RunApplication(Folder, FileName, LoadOptions);
}

}  // namespace services
