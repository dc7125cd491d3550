// Reporting status codes. Reports are best effort: without anyone to hear them they give EFI_UNSUPPORTED.
#pragma once

#include "base/memory.h"
#include "uefi/status_code.h"

inline constexpr UINT8 PcdStatusCodePropertyMask = 0x07;

constexpr bool ProgressCodeReportingEnabled() { return (PcdStatusCodePropertyMask & 0x01) != 0; }
constexpr bool ErrorCodeReportingEnabled() { return (PcdStatusCodePropertyMask & 0x02) != 0; }
constexpr bool DebugCodeReportingEnabled() { return (PcdStatusCodePropertyMask & 0x04) != 0; }

// Kept once a report has found it, since it cannot be looked for at a high priority level.
extern EFI_STATUS_CODE_RUNTIME_PROTOCOL* gStatusCodeProtocol;

// Drops the kinds of report that are not enabled.
EFI_STATUS StatusCodeDispatch(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value, UINT32 Instance,
                              const EFI_GUID& CallerId, const EFI_STATUS_CODE_DATA* Data);

EFI_STATUS PostStatusCode(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value);

struct StatusCodeDetails {
  UINT32 Instance = 0;
  const EFI_GUID* CallerId = nullptr;  // null for the setup application
  const EFI_GUID* DataGuid = nullptr;  // null for data whose format the code itself implies
  ByteSpan Data;
};

// Above TPL_NOTIFY, or without pool memory, at most 492 bytes of data can be reported.
EFI_STATUS PostStatusCodeWithData(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value,
                                  const StatusCodeDetails& Details);
