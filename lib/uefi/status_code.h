// Status codes of the PI standard: reports of progress and errors, for whoever watches the boot.
#pragma once

#include "uefi/types.h"

using EFI_STATUS_CODE_TYPE = UINT32;
using EFI_STATUS_CODE_VALUE = UINT32;

inline constexpr EFI_STATUS_CODE_TYPE EFI_STATUS_CODE_TYPE_MASK = 0xFF;
inline constexpr EFI_STATUS_CODE_TYPE EFI_PROGRESS_CODE = 0x01;
inline constexpr EFI_STATUS_CODE_TYPE EFI_ERROR_CODE = 0x02;
inline constexpr EFI_STATUS_CODE_TYPE EFI_DEBUG_CODE = 0x03;
inline constexpr EFI_STATUS_CODE_TYPE EFI_ERROR_MINOR = 0x40000000;

inline constexpr EFI_GUID EFI_STATUS_CODE_SPECIFIC_DATA_GUID = "335984BD-E805-409A-B8F8-D27ECE5FF7A6"_guid;

// Size bytes of data follow.
struct EFI_STATUS_CODE_DATA {
  UINT16 HeaderSize;
  UINT16 Size;
  EFI_GUID Type;
};
static_assert(sizeof(EFI_STATUS_CODE_DATA) == 20);

struct EFI_STATUS_CODE_RUNTIME_PROTOCOL {
  static constexpr EFI_GUID Guid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;

  EFI_STATUS (*ReportStatusCode)(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value, UINT32 Instance,
                                 const EFI_GUID* CallerId, const EFI_STATUS_CODE_DATA* Data);
};
