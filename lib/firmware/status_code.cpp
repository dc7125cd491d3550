#include "firmware/status_code.h"

#include "base/debug.h"
#include "base/protocol.h"
#include "base/tpl.h"
#include "firmware/file_guids.h"

constinit EFI_STATUS_CODE_RUNTIME_PROTOCOL* gStatusCodeProtocol = nullptr;

namespace {

constexpr UINTN StackRecordSize = 512;

bool IsEnabled(EFI_STATUS_CODE_TYPE Type) {
  const EFI_STATUS_CODE_TYPE Kind = Type & EFI_STATUS_CODE_TYPE_MASK;
  return (Kind == EFI_PROGRESS_CODE && ProgressCodeReportingEnabled()) ||
         (Kind == EFI_ERROR_CODE && ErrorCodeReportingEnabled()) ||
         (Kind == EFI_DEBUG_CODE && DebugCodeReportingEnabled());
}

// Every report tries again, so that a listener that was loaded late is picked up.
void LocateStatusCodeProtocol() {
  if (gStatusCodeProtocol == nullptr && gBS != nullptr && gBS->LocateProtocol != nullptr) {
    gStatusCodeProtocol = OrEmpty(LocateProtocol<EFI_STATUS_CODE_RUNTIME_PROTOCOL>());
  }
}

}  // namespace

EFI_STATUS StatusCodeDispatch(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value, UINT32 Instance,
                              const EFI_GUID& CallerId, const EFI_STATUS_CODE_DATA* Data) {
  if (!IsEnabled(Type)) {
    return EFI_UNSUPPORTED;
  }
  LocateStatusCodeProtocol();
  if (gStatusCodeProtocol == nullptr) {
    return EFI_UNSUPPORTED;
  }
  return gStatusCodeProtocol->ReportStatusCode(Type, Value, Instance, &CallerId, Data);
}

EFI_STATUS PostStatusCode(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value) {
  return StatusCodeDispatch(Type, Value, 0, gSetupAppImageGuid, nullptr);
}

EFI_STATUS PostStatusCodeWithData(EFI_STATUS_CODE_TYPE Type, EFI_STATUS_CODE_VALUE Value,
                                  const StatusCodeDetails& Details) {
  if (gBS == nullptr || gBS->AllocatePool == nullptr || gBS->FreePool == nullptr) {
    return EFI_UNSUPPORTED;
  }
  const UINTN Size = sizeof(EFI_STATUS_CODE_DATA) + Details.Data.size();
  const bool MayAllocate = QueryCurrentTpl() <= TPL_NOTIFY && Details.Data.size() <= UINT16_MAX;
  Buffer InPool = MayAllocate ? OrEmpty(Buffer::OfSize(Size)) : Buffer();
  alignas(EFI_STATUS_CODE_DATA) std::array<UINT8, StackRecordSize> OnStack{};
  const MutableByteSpan Record = InPool.empty() ? MutableByteSpan(OnStack) : InPool;
  if (Size > Record.size()) {
    PrintDebugMessage(DEBUG_ERROR, "Status code extended data is too large to be reported!\n");
    return EFI_OUT_OF_RESOURCES;
  }

  const auto* Header = new (Record.data()) EFI_STATUS_CODE_DATA{
      sizeof(EFI_STATUS_CODE_DATA), static_cast<UINT16>(Details.Data.size()),
      Details.DataGuid != nullptr ? *Details.DataGuid : EFI_STATUS_CODE_SPECIFIC_DATA_GUID};
  CopyBytes(Record.subspan(sizeof(*Header)), Details.Data);
  return StatusCodeDispatch(Type, Value, Details.Instance,
                            Details.CallerId != nullptr ? *Details.CallerId : gSetupAppImageGuid, Header);
}
