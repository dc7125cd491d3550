// A load option in memory.
#pragma once

#include "base/string.h"
#include "boot/option_names.h"
#include "device_path/device_path.h"
#include "uefi/load_option.h"

// The number of an option that has no variable yet.
inline constexpr UINTN LoadOptionNumberNone = 0x10000;

// The whole optional data of the boot options that are made for devices without the user's asking.
inline constexpr EFI_GUID gAutoCreatedBootOptionGuid = "8108AC4E-9F11-4D59-850E-E21A522C59B2"_guid;

struct LOAD_OPTION_RECORD {
  UINTN OptionNumber = LoadOptionNumberNone;
  LOAD_OPTION_TYPE OptionType = LoadOptionTypeBoot;
  UINT32 Attributes = 0;
  String Description;
  DevicePath FilePath;
  Buffer OptionalData;
  EFI_GUID VendorGuid{};  // of the variable that it was read from

  // What came of the last attempt to boot it.
  EFI_STATUS Status = EFI_SUCCESS;
  Owned<CHAR16> ExitData;
  UINTN ExitDataSize = 0;
};

using LoadOptions = Vector<LOAD_OPTION_RECORD>;

Result<LOAD_OPTION_RECORD> EfiBootManagerMakeLoadOption(UINTN OptionNumber, LOAD_OPTION_TYPE OptionType,
                                                        UINT32 Attributes, std::u16string_view Description,
                                                        DevicePathView FilePath, ByteSpan OptionalData = {});

// The number and the vendor GUID do not count.
bool IsSameLoadOption(const LOAD_OPTION_RECORD& First, const LOAD_OPTION_RECORD& Second);

// The first of Options that is the same as Key, or null.
const LOAD_OPTION_RECORD* EfiBootManagerFindLoadOption(const LOAD_OPTION_RECORD& Key,
                                                       std::span<const LOAD_OPTION_RECORD> Options);

bool BmIsAutoCreatedOption(const LOAD_OPTION_RECORD& Option);

// Whether it names a device of a PC BIOS, which nothing here can boot.
bool IsLegacyOption(const LOAD_OPTION_RECORD& Option);
