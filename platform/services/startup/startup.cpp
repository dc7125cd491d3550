#include "services/startup/startup.h"

#include <ranges>

#include "base/debug.h"
#include "base/protocol.h"
#include "base/string.h"
#include "device_path/device_path.h"
#include "services/hii/hii.h"
#include "uefi/loaded_image.h"

namespace services {
namespace {

struct Service {
  EFI_STATUS (*Install)();
  void (*Remove)();  // does nothing to a service that is not installed
};

// Each may use those before it.
constexpr Service Services[] = {
    {InstallHii, RemoveHii},
};

constexpr std::u16string_view Drivers[] = {u"PcdStore.efi", u"HwDescSelect.efi", u"FormPainter.efi",
                                           u"Ipv4Stack.efi"};

Result<EFI_HANDLE> Load(ImageFolder Folder, std::u16string_view FileName) {
  const String FilePath =
      TRY(String::Join({Folder.Path, Folder.Path.ends_with(u'\\') ? u"" : u"\\", FileName}));
  const DevicePath Path = TRY(BuildFileDevicePath(Folder.Device, FilePath.View()));
  EFI_HANDLE Image = nullptr;
  TRY(gBS->LoadImage(false, gImageHandle, Path.Raw(), nullptr, 0, &Image));
  return Image;
}

EFI_STATUS StartDriver(ImageFolder Folder, std::u16string_view FileName) {
  const Result<EFI_HANDLE> Image = Load(Folder, FileName);
  if (!Image) {
    return Image.error() == EFI_NOT_FOUND ? EFI_SUCCESS : Image.error();
  }
  return gBS->StartImage(*Image, nullptr, nullptr);
}

}  // namespace

EFI_STATUS InstallServices() {
  for (const Service& Next : Services) {
    if (const EFI_STATUS Status = Next.Install(); IsError(Status)) {
      RemoveServices();
      return Status;
    }
  }
  return EFI_SUCCESS;
}

void RemoveServices() {
  for (const Service& Next : std::views::reverse(Services)) {
    Next.Remove();
  }
}

EFI_STATUS StartDrivers(ImageFolder Folder) {
  EFI_STATUS FirstFailure = EFI_SUCCESS;
  for (const std::u16string_view FileName : Drivers) {
    if (const EFI_STATUS Status = StartDriver(Folder, FileName); IsError(Status)) {
      PrintDebugMessage(DEBUG_ERROR, "%s did not start: %r\n", FileName, Status);
      FirstFailure = IsError(FirstFailure) ? FirstFailure : Status;
    }
  }
  return FirstFailure;
}

void ConnectDevices() {
  for (const EFI_HANDLE Handle : OrEmpty(EveryHandle())) {
    // Most handles are not devices, or have no driver.
    Ignore(gBS->ConnectController(Handle, nullptr, nullptr, true));
  }
}

EFI_STATUS RunApplication(ImageFolder Folder, std::u16string_view FileName, std::u16string_view LoadOptions) {
  String Options = TRY(String::Copy(LoadOptions));
  const EFI_HANDLE Image = TRY(Load(Folder, FileName));
  if (!Options.empty()) {
    EFI_LOADED_IMAGE_PROTOCOL& Loaded = *TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image));
    Loaded.LoadOptions = Options.data();
    Loaded.LoadOptionsSize = static_cast<UINT32>(Options.View().BytesWithTerminator().size());
  }
  return gBS->StartImage(Image, nullptr, nullptr);
}

EFI_STATUS StartSystem(ImageFolder Folder, std::u16string_view FileName, std::u16string_view LoadOptions) {
  TRY(InstallServices());
  Ignore(StartDrivers(Folder));
  ConnectDevices();
  return RunApplication(Folder, FileName, LoadOptions);
}

}  // namespace services
