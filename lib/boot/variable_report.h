// Writing a variable whose loss the platform should hear of.
#pragma once

#include "base/variable.h"

// For what describes this start only, and for what the operating system is not to see.
inline constexpr UINT32 VolatileVariable = EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
inline constexpr UINT32 FirmwareOnlyVariable = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;

inline constexpr EFI_GUID gVariableStatusCodeDataGuid = "F6EE6DBB-D67F-4EA0-8B96-6A71B19D84AD"_guid;

// A failure is also reported as a status code.
EFI_STATUS BmSetVariableAndReportStatus(ZStringView Name, const EFI_GUID& Vendor, UINT32 Attributes,
                                        ByteSpan Data);
