/*
 * Puts a shim in the runtime services table that answers one global variable from a built-in list
 * and passes other requests to the firmware's routine.
 */
#include "qemu/languages.h"

#include "boot/variable_report.h"
#include "qemu/boot_services.h"
#include "services/board/board.h"

namespace qemu {
namespace {

constinit decltype(EFI_RUNTIME_SERVICES::GetVariable) gFirmwareGetVariable = nullptr;

EFI_STATUS GetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32* Attributes, UINTN* Size,
                       void* Data) {
  // The null tests come first, so such calls get the firmware's own answer.
  if (Vendor == nullptr || Size == nullptr || !IsSameGuid(Vendor, &EFI_GLOBAL_VARIABLE) ||
      ZStringView(Name) != services::LanguageListVariable) {
    return gFirmwareGetVariable(Name, Vendor, Attributes, Size, Data);
  }
  if (Attributes != nullptr) {
    *Attributes = VolatileVariable;
  }
  const ByteSpan List = services::LanguageList.BytesWithTerminator();
  // *Size receives the needed size either way, while its old value is compared: a caller passing 0
  // learns the size, terminator included, and gets EFI_BUFFER_TOO_SMALL.
  if (std::exchange(*Size, List.size()) < List.size()) {
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Data == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  CopyMem(Data, List.data(), List.size());
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS ReplaceLanguageList() {
  gFirmwareGetVariable = std::exchange(gRT->GetVariable, GetVariable);
  return ResealRuntimeServices();
}

}  // namespace qemu
