// The protocols of the platform configuration database. A value is named either by its token number in the
// whole database, or by the GUID of a token space and its number in that. No member takes a `This`.
#pragma once

#include "uefi/types.h"

inline constexpr EFI_GUID gPcdProtocolGuid = "11B34006-D85B-4D0A-A290-D5A571310EF7"_guid;
inline constexpr EFI_GUID gPcdInfoProtocolGuid = "5BE40F57-FA68-4610-BBBF-E9C5FCDAD365"_guid;

// Runs before the value is stored, and may change it.
using PCD_SET_CALLBACK = void (*)(const EFI_GUID* Space, UINTN TokenNumber, void* Data, UINTN Size);

// The members that name a value by its token space, or by its number alone when `Space` is empty.
template <typename... Space>
struct PCD_GETTERS {
  UINT8 (*Get8)(Space..., UINTN TokenNumber);
  UINT16 (*Get16)(Space..., UINTN TokenNumber);
  UINT32 (*Get32)(Space..., UINTN TokenNumber);
  UINT64 (*Get64)(Space..., UINTN TokenNumber);
  void* (*GetPtr)(Space..., UINTN TokenNumber);
  BOOLEAN (*GetBool)(Space..., UINTN TokenNumber);
  UINTN (*GetSize)(Space..., UINTN TokenNumber);
};

template <typename... Space>
struct PCD_SETTERS {
  EFI_STATUS (*Set8)(Space..., UINTN TokenNumber, UINT8 Value);
  EFI_STATUS (*Set16)(Space..., UINTN TokenNumber, UINT16 Value);
  EFI_STATUS (*Set32)(Space..., UINTN TokenNumber, UINT32 Value);
  EFI_STATUS (*Set64)(Space..., UINTN TokenNumber, UINT64 Value);
  EFI_STATUS (*SetPtr)(Space..., UINTN TokenNumber, UINTN* SizeOfBuffer, void* Buffer);
  EFI_STATUS (*SetBool)(Space..., UINTN TokenNumber, BOOLEAN Value);
};

// Here a null `Space` means the tokens that belong to none.
struct PCD_TOKEN_SERVICES {
  EFI_STATUS (*CallbackOnSet)(const EFI_GUID* Space, UINTN TokenNumber, PCD_SET_CALLBACK Callback);
  EFI_STATUS (*CancelCallback)(const EFI_GUID* Space, UINTN TokenNumber, PCD_SET_CALLBACK Callback);
  EFI_STATUS (*GetNextToken)(const EFI_GUID* Space, UINTN* TokenNumber);
  EFI_STATUS (*GetNextTokenSpace)(const EFI_GUID** Space);
};

struct PCD_DATABASE_PROTOCOL {
  static constexpr EFI_GUID Guid = gPcdProtocolGuid;

  void (*SetSku)(UINTN SkuId);
  PCD_GETTERS<> Read;
  PCD_GETTERS<const EFI_GUID*> ReadByGuid;
  PCD_SETTERS<> Write;
  PCD_SETTERS<const EFI_GUID*> WriteByGuid;
  PCD_TOKEN_SERVICES Tokens;
};
static_assert(sizeof(PCD_DATABASE_PROTOCOL) == 31 * 8);
static_assert(offsetof(PCD_DATABASE_PROTOCOL, Read.GetBool) == 6 * 8);
static_assert(offsetof(PCD_DATABASE_PROTOCOL, Write.SetPtr) == 19 * 8);

struct EFI_PCD_PROTOCOL {
  static constexpr EFI_GUID Guid = "13A3F0F6-264A-3EF0-F2E0-DEC512342F34"_guid;

  void (*SetSku)(UINTN SkuId);
  PCD_GETTERS<const EFI_GUID*> Read;
  PCD_SETTERS<const EFI_GUID*> Write;
  PCD_TOKEN_SERVICES Tokens;
};
static_assert(sizeof(EFI_PCD_PROTOCOL) == 18 * 8);

enum EFI_PCD_TYPE : UINT32 {
  EFI_PCD_TYPE_8,
  EFI_PCD_TYPE_16,
  EFI_PCD_TYPE_32,
  EFI_PCD_TYPE_64,
  EFI_PCD_TYPE_BOOL,
  EFI_PCD_TYPE_PTR,
};

struct EFI_PCD_INFO {
  EFI_PCD_TYPE PcdType;
  UINTN PcdSize;
  CHAR8* PcdName;  // from the pool, or null
};
static_assert(sizeof(EFI_PCD_INFO) == 24);

struct PCD_INFO_PROTOCOL {
  static constexpr EFI_GUID Guid = gPcdInfoProtocolGuid;

  EFI_STATUS (*GetInfoByToken)(UINTN TokenNumber, EFI_PCD_INFO* PcdInfo);
  EFI_STATUS (*GetInfo)(const EFI_GUID* Space, UINTN TokenNumber, EFI_PCD_INFO* PcdInfo);
  UINTN (*GetSku)();
};

struct EFI_GET_PCD_INFO_PROTOCOL {
  static constexpr EFI_GUID Guid = "FD0F4478-0EFD-461D-BA2D-E58C45FD5F5E"_guid;

  EFI_STATUS (*GetInfo)(const EFI_GUID* Space, UINTN TokenNumber, EFI_PCD_INFO* PcdInfo);
  UINTN (*GetSku)();
};
