// Protocols by which drivers and devices describe themselves.
#pragma once

#include "uefi/types.h"

struct EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL {
  static constexpr EFI_GUID Guid = "5C198761-16A8-4E69-972C-89D67954F81D"_guid;

  UINT32 Length;
  UINT32 FirmwareVersion;
};

// A display's own description: as it was read, and as it is in force.
struct EdidInterface {
  UINT32 SizeOfEdid;
  const UINT8* Edid;
};
static_assert(sizeof(EdidInterface) == 16);

struct EFI_EDID_DISCOVERED_PROTOCOL : EdidInterface {
  static constexpr EFI_GUID Guid = "1C0C34F6-D380-41FA-A049-8AD06C1A66AA"_guid;
};
struct EFI_EDID_ACTIVE_PROTOCOL : EdidInterface {
  static constexpr EFI_GUID Guid = "BD8C1056-9F36-44EC-92A8-A6337F817986"_guid;
};

// The block and the types come from the pool.
struct EFI_ADAPTER_INFORMATION_PROTOCOL {
  static constexpr EFI_GUID Guid = "E5DD1403-D622-C24E-8488-C71B17F5E802"_guid;
  using Self = EFI_ADAPTER_INFORMATION_PROTOCOL;

  EFI_STATUS (*GetInformation)(Self* This, const EFI_GUID* Type, void** Block, UINTN* Size);
  EFI_STATUS (*SetInformation)(Self* This, const EFI_GUID* Type, const void* Block, UINTN Size);
  EFI_STATUS (*GetSupportedTypes)(Self* This, EFI_GUID** Types, UINTN* Count);
};
static_assert(sizeof(EFI_ADAPTER_INFORMATION_PROTOCOL) == 24);

inline constexpr EFI_GUID gEfiAdapterInfoMediaStateGuid = "D7C74207-A831-4A26-B1F5-D193065CE8B6"_guid;
inline constexpr EFI_GUID gEfiAdapterInfoNetworkBootGuid = "1FBD2960-4130-41E5-94AC-D2CF037FB37C"_guid;
inline constexpr EFI_GUID gEfiAdapterInfoSanMacAddressGuid = "114DA5EF-2CF1-4E12-9BBB-C470B55205D9"_guid;
inline constexpr EFI_GUID gEfiAdapterInfoUndiIpv6SupportGuid = "4BD56BE3-4975-4D8A-A0AD-C491204B5D4D"_guid;

// Version 1 ends before LowestSupportedImageVersion, and version 2 before LastAttemptVersion.
struct EFI_FIRMWARE_IMAGE_DESCRIPTOR {
  UINT8 ImageIndex;
  EFI_GUID ImageTypeId;
  UINT64 ImageId;
  const CHAR16* ImageIdName;
  UINT32 Version;
  const CHAR16* VersionName;
  UINTN Size;
  UINT64 AttributesSupported;
  UINT64 AttributesSetting;
  UINT64 Compatibilities;
  UINT32 LowestSupportedImageVersion;
  UINT32 LastAttemptVersion;
  UINT32 LastAttemptStatus;
  UINT64 HardwareInstance;
};
static_assert(sizeof(EFI_FIRMWARE_IMAGE_DESCRIPTOR) == 112);

// Only the member that is called is declared. The package's name comes from the pool.
struct EFI_FIRMWARE_MANAGEMENT_PROTOCOL {
  static constexpr EFI_GUID Guid = "86C77A67-0B97-4633-A187-49104D0685C7"_guid;

  EFI_STATUS (*GetImageInfo)(EFI_FIRMWARE_MANAGEMENT_PROTOCOL* This, UINTN* InfoSize, void* Descriptors,
                             UINT32* DescriptorVersion, UINT8* DescriptorCount, UINTN* DescriptorSize,
                             UINT32* PackageVersion, CHAR16** PackageVersionName);
};
