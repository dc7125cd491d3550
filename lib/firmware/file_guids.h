// The names of our files in a firmware volume.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gSetupAppImageGuid = "462CAA21-7614-4503-836E-8AB6F4662331"_guid;
inline constexpr EFI_GUID gFormPainterImageGuid = "E38C1029-E38F-45B9-8F0D-E2E60BC9B262"_guid;
inline constexpr EFI_GUID gIpv4StackImageGuid = "9FB1A1F3-3B71-4324-B39A-745CBB015FFF"_guid;
inline constexpr EFI_GUID gPcdStoreImageGuid = "80CF7257-87AB-47F9-A3FE-D50B76D89541"_guid;
inline constexpr EFI_GUID gHwDescSelectImageGuid = "D080566A-160C-43AF-AFA3-C1BABF53F957"_guid;
inline constexpr EFI_GUID gDefaultDtbFileGuid = "25462CDA-221F-47DF-AC1D-259CFAA4E326"_guid;
