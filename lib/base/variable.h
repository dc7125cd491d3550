// Firmware variables. Only EFI_NOT_FOUND means that a variable is absent; a caller that goes on to write
// must not take any other failure for that.
#pragma once

#include "base/function_ref.h"
#include "base/services.h"
#include "base/string.h"

// What boot options and their like are stored with.
inline constexpr UINT32 PersistentVariable =
    EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;

struct VariableContents {
  Buffer Data;
  UINT32 Attributes = 0;
};

Result<VariableContents> ReadVariable(ZStringView Name, const EFI_GUID& Vendor);
Result<Buffer> ReadVariableIntoPool(ZStringView Name, const EFI_GUID& Vendor);
Result<Buffer> ReadGlobalVariableIntoPool(ZStringView Name);

// 8-bit text, which ends with the variable if it has no terminator.
Result<AsciiString> ReadGlobalAsciiVariable(ZStringView Name);

// A variable of exactly this type's size. A larger one gives EFI_BUFFER_TOO_SMALL, a smaller one
// EFI_BAD_BUFFER_SIZE.
template <typename T>
Result<T> ReadVariableAs(ZStringView Name, const EFI_GUID& Vendor) {
  T Value{};
  UINTN Size = sizeof(T);
  TRY(gRT->GetVariable(Name.c_str(), &Vendor, nullptr, &Size, &Value));
  if (Size != sizeof(T)) {
    return Failure(EFI_BAD_BUFFER_SIZE);
  }
  return Value;
}

// As in UEFI, writing no data deletes the variable.
EFI_STATUS WriteVariable(ZStringView Name, const EFI_GUID& Vendor, UINT32 Attributes, ByteSpan Data);
EFI_STATUS DeleteVariable(ZStringView Name, const EFI_GUID& Vendor);

// Visits every variable in the firmware's order, until Visit fails. Visit must not add or delete one.
EFI_STATUS ForEachVariable(FunctionRef<EFI_STATUS(ZStringView Name, const EFI_GUID& Vendor)> Visit);
