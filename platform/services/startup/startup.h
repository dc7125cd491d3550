// Brings the system up, alike on every platform. `StartSystem` does it all; a platform with devices of its
// own to put in between takes the steps one by one.
#pragma once

#include <string_view>

#include "device_path/device_path.h"

namespace services {

// Where the images are: a volume, and a path on it such as u"\\" or u"\\efi\\boot".
struct ImageFolder {
  EFI_HANDLE Device;
  std::u16string_view Path;

  Result<DevicePath> PathOf(std::u16string_view FileName) const;
};

// Installs every shared service; after a failure, none is left.
EFI_STATUS InstallServices();

// Uninstalls the services and frees what they hold. The images that use them must be done with them.
void RemoveServices();

// Starts those of the system's drivers that are in the folder. One that fails is reported on the debug
// port and does not stop the others; the result is the first such failure.
EFI_STATUS StartDrivers(ImageFolder Folder);

// Connects every driver to every device that it supports.
void ConnectDevices();

// Gives the application's own status, or the reason why it could not be loaded.
EFI_STATUS RunApplication(ImageFolder Folder, std::u16string_view FileName,
                          std::u16string_view LoadOptions = {});

// All of the above, in order, on a board that has been described (services/board/board.h).
// The application runs even without a driver: it is what a user repairs with.
EFI_STATUS StartSystem(ImageFolder Folder, std::u16string_view FileName,
                       std::u16string_view LoadOptions = {});

}  // namespace services
