// Volumes, their files, and the records that GetInfo and SetInfo exchange.
#pragma once

#include "uefi/types.h"

inline constexpr UINT64 EFI_FILE_MODE_READ = 0x01;
inline constexpr UINT64 EFI_FILE_MODE_WRITE = 0x02;
inline constexpr UINT64 EFI_FILE_MODE_CREATE = UINT64{1} << 63;

inline constexpr UINT64 EFI_FILE_READ_ONLY = 0x01;
inline constexpr UINT64 EFI_FILE_HIDDEN = 0x02;
inline constexpr UINT64 EFI_FILE_SYSTEM = 0x04;
inline constexpr UINT64 EFI_FILE_RESERVED = 0x08;
inline constexpr UINT64 EFI_FILE_DIRECTORY = 0x10;
inline constexpr UINT64 EFI_FILE_ARCHIVE = 0x20;
inline constexpr UINT64 EFI_FILE_VALID_ATTR = 0x37;

inline constexpr UINT64 EFI_FILE_PROTOCOL_REVISION = 0x00010000;
inline constexpr UINT64 EFI_FILE_PROTOCOL_REVISION2 = 0x00020000;

struct EFI_FILE_IO_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  UINTN BufferSize;
  void* Buffer;
};
static_assert(sizeof(EFI_FILE_IO_TOKEN) == 32);

struct EFI_FILE_PROTOCOL {
  UINT64 Revision;
  EFI_STATUS (*Open)(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                     UINT64 OpenMode, UINT64 Attributes);
  EFI_STATUS (*Close)(EFI_FILE_PROTOCOL* This);
  EFI_STATUS (*Delete)(EFI_FILE_PROTOCOL* This);
  EFI_STATUS (*Read)(EFI_FILE_PROTOCOL* This, UINTN* Size, void* Data);
  EFI_STATUS (*Write)(EFI_FILE_PROTOCOL* This, UINTN* Size, const void* Data);
  EFI_STATUS (*GetPosition)(EFI_FILE_PROTOCOL* This, UINT64* Position);
  EFI_STATUS (*SetPosition)(EFI_FILE_PROTOCOL* This, UINT64 Position);
  EFI_STATUS (*GetInfo)(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN* Size, void* Data);
  EFI_STATUS (*SetInfo)(EFI_FILE_PROTOCOL* This, const EFI_GUID* InformationType, UINTN Size,
                        const void* Data);
  EFI_STATUS (*Flush)(EFI_FILE_PROTOCOL* This);

  // From EFI_FILE_PROTOCOL_REVISION2 on.
  EFI_STATUS (*OpenEx)(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** NewHandle, const CHAR16* FileName,
                       UINT64 OpenMode, UINT64 Attributes, EFI_FILE_IO_TOKEN* Token);
  EFI_STATUS (*ReadEx)(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token);
  EFI_STATUS (*WriteEx)(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token);
  EFI_STATUS (*FlushEx)(EFI_FILE_PROTOCOL* This, EFI_FILE_IO_TOKEN* Token);
};
static_assert(sizeof(EFI_FILE_PROTOCOL) == 120);

inline constexpr UINT64 EFI_SIMPLE_FILE_SYSTEM_PROTOCOL_REVISION = 0x00010000;

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  static constexpr EFI_GUID Guid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;

  UINT64 Revision;
  EFI_STATUS (*OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** Root);
};
static_assert(sizeof(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL) == 16);

struct EFI_FILE_INFO {
  static constexpr EFI_GUID Guid = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;

  UINT64 Size;  // Of this record, with the name and its terminator.
  UINT64 FileSize;
  UINT64 PhysicalSize;
  EFI_TIME CreateTime;
  EFI_TIME LastAccessTime;
  EFI_TIME ModificationTime;
  UINT64 Attribute;
  CHAR16 FileName[];
};
inline constexpr UINTN SIZE_OF_EFI_FILE_INFO = offsetof(EFI_FILE_INFO, FileName);
static_assert(SIZE_OF_EFI_FILE_INFO == 80 && sizeof(EFI_FILE_INFO) == 80);

struct EFI_FILE_SYSTEM_INFO {
  static constexpr EFI_GUID Guid = "09576E93-6D3F-11D2-8E39-00A0C969723B"_guid;

  UINT64 Size;  // Of this record, with the label and its terminator.
  BOOLEAN ReadOnly;
  UINT64 VolumeSize;
  UINT64 FreeSpace;
  UINT32 BlockSize;
  CHAR16 VolumeLabel[];
};
// Less than sizeof, which counts the padding that the label starts in.
inline constexpr UINTN SIZE_OF_EFI_FILE_SYSTEM_INFO = offsetof(EFI_FILE_SYSTEM_INFO, VolumeLabel);
static_assert(SIZE_OF_EFI_FILE_SYSTEM_INFO == 36);

// Its record is the label alone, with a terminator.
inline constexpr EFI_GUID EFI_FILE_SYSTEM_VOLUME_LABEL_ID = "DB47D7D3-FE81-11D3-9A35-0090273FC14D"_guid;
