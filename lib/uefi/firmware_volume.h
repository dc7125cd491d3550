// Firmware volumes of the PI standard: files named by GUID, each made of typed sections.
#pragma once

#include "uefi/types.h"

using EFI_FV_ATTRIBUTES = UINT64;
using EFI_FV_FILE_ATTRIBUTES = UINT32;

using EFI_FV_FILETYPE = UINT8;
// A wildcard for searches, not a type that a file has: GetNextFile takes it in `*Type` to accept
// files of any type, and writes the type it found over it. Set it again before the next call.
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_ALL = 0x00;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_RAW = 0x01;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_FREEFORM = 0x02;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_DRIVER = 0x07;
inline constexpr EFI_FV_FILETYPE EFI_FV_FILETYPE_APPLICATION = 0x09;

using EFI_SECTION_TYPE = UINT8;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_ALL = 0x00;
// This type and the GUID-defined one wrap further sections, so a section of another type may lie
// inside them instead of directly in the file.
inline constexpr EFI_SECTION_TYPE EFI_SECTION_COMPRESSION = 0x01;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_GUID_DEFINED = 0x02;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_PE32 = 0x10;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_PIC = 0x11;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_TE = 0x12;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_DXE_DEPEX = 0x13;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_VERSION = 0x14;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_USER_INTERFACE = 0x15;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_FIRMWARE_VOLUME_IMAGE = 0x17;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_FREEFORM_SUBTYPE_GUID = 0x18;
inline constexpr EFI_SECTION_TYPE EFI_SECTION_RAW = 0x19;

// Declared without its members, which is enough because WriteFile takes it by pointer.
struct EFI_FV_WRITE_FILE_DATA;

// ReadFile and ReadSection take a buffer from the pool when `*Data` is null.
struct EFI_FIRMWARE_VOLUME2_PROTOCOL {
  static constexpr EFI_GUID Guid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;

  EFI_STATUS (*GetVolumeAttributes)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, EFI_FV_ATTRIBUTES* Attributes);
  EFI_STATUS (*SetVolumeAttributes)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, EFI_FV_ATTRIBUTES* Attributes);
  // A null `Data` differs from a null `*Data`: it asks for the size, type and attributes without
  // the contents.
  EFI_STATUS (*ReadFile)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* Name, void** Data,
                         UINTN* Size, EFI_FV_FILETYPE* FoundType, EFI_FV_FILE_ATTRIBUTES* Attributes,
                         UINT32* AuthenticationStatus);
  // `Instance` counts from 0 among the sections of the given type, so 1 asks for the second one.
  EFI_STATUS (*ReadSection)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* Name,
                            EFI_SECTION_TYPE Type, UINTN Instance, void** Data, UINTN* Size,
                            UINT32* AuthenticationStatus);
  EFI_STATUS (*WriteFile)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, UINT32 FileCount, UINT32 WritePolicy,
                          const EFI_FV_WRITE_FILE_DATA* Files);
  // `Key` is the caller's buffer of KeySize bytes and holds the place in the search. Zero it
  // before the first call and pass it back untouched, or the walk loses its position.
  EFI_STATUS (*GetNextFile)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, void* Key, EFI_FV_FILETYPE* Type,
                            EFI_GUID* Name, EFI_FV_FILE_ATTRIBUTES* Attributes, UINTN* Size);
  UINT32 KeySize;
  EFI_HANDLE ParentHandle;
  EFI_STATUS (*GetInfo)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* InformationType,
                        UINTN* Size, void* Data);
  EFI_STATUS (*SetInfo)(const EFI_FIRMWARE_VOLUME2_PROTOCOL* This, const EFI_GUID* InformationType,
                        UINTN Size, const void* Data);
};
// Six pointers take 48 bytes, KeySize and its padding 8, ParentHandle 8 and the last two pointers
// 16. Firmware fills this table, so the order of the members is fixed.
static_assert(sizeof(EFI_FIRMWARE_VOLUME2_PROTOCOL) == 80);
