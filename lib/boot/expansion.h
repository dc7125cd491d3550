// The steps of BmLoadOptionImage that lead from one path to others.
#pragma once

#include "base/function_ref.h"
#include "boot/boot_file.h"

// A path that is being expanded, and those that led to it.
class Expansion {
public:
  explicit Expansion(DevicePathView Path, const Expansion* Outer = nullptr) : mPath(Path), mOuter(Outer) {}

  DevicePathView Path() const { return mPath; }

  // Expands Device followed by Rest, unless that leads in a circle or on and on.
  Result<BootFile> Follow(DevicePathView Device, DevicePathView Rest) const;

private:
  DevicePathView mPath;
  const Expansion* mOuter;
};

// Tries the devices that have the protocol and a path, until one gives a file.
Result<BootFile> FirstBootFileOf(const EFI_GUID& Protocol,
                                 FunctionRef<Result<BootFile>(EFI_HANDLE, DevicePathView)> Try);

// Where short-form partitions were last found, the latest first: the variable "HDDP".
inline constexpr EFI_GUID gHddpVariableGuid = "FAB7E9E1-39DD-4F2B-8408-E20E906CB6DE"_guid;

Result<BootFile> BmExpandHardDriveShortForm(const Expansion& Current);

Result<BootFile> BmExpandUriShortForm(DevicePathView FilePath);
Result<BootFile> BmExpandLoadFilePath(DevicePathView FilePath);
