// Running an image, or a command line on behalf of an application.
#pragma once

#include <string_view>

#include "device_path/view.h"

namespace shell {

// A type of its own, since a `Result` of a bare status would take a failure for its value.
struct ImageExit {
  EFI_STATUS Status;
};

// Loads and starts an application. An error means that it could not be started; the value is the status
// that it returned. Environment is null, or a null-terminated array of "name=value" for this run alone.
// An image that is no application is reported here, and gives the value EFI_UNSUPPORTED.
Result<ImageExit> ShellExecuteImage(EFI_HANDLE ParentImage, DevicePathView Path,
                                    std::u16string_view CommandLine,
                                    const CHAR16* const* Environment = nullptr);

// The protocol's member.
EFI_STATUS Execute(const EFI_HANDLE* ParentImageHandle, const CHAR16* CommandLine,
                   const CHAR16* const* Environment, EFI_STATUS* StatusCode);

}  // namespace shell
