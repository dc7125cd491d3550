#include "host/core/service.h"

namespace host {
namespace {

EFI_STATUS GetTime(EFI_TIME* Time, EFI_TIME_CAPABILITIES* Capabilities) {
  Core& Current = EnterService(TPL_NOTIFY, __builtin_return_address(0));
  if (Time == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Current.Waits.Poll();
  *Time = Current.Time.Calendar();
  if (Capabilities != nullptr) {
    constexpr UINT32 FiftyPartsPerMillion = 50'000'000;
    *Capabilities = {.Resolution = 1, .Accuracy = FiftyPartsPerMillion, .SetsToZero = true};
  }
  return EFI_SUCCESS;
}

EFI_STATUS SetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32 Attributes, UINTN Size,
                       const void* Data) {
  Core& Current = EnterService(TPL_NOTIFY, __builtin_return_address(0));
  Current.Waits.NoteProgress();
  return Current.VariableStore.SetVariable(Name, Vendor, Attributes, Size, Data);
}

EFI_STATUS GetNextHighMonotonicCount(UINT32* HighCount) {
  if (HighCount == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  UINT64& Count = Core::Current().MonotonicCount;
  *HighCount = static_cast<UINT32>(Count >> 32) + 1;
  Count = UINT64{*HighCount} << 32;
  return EFI_SUCCESS;
}

void ResetSystem(EFI_RESET_TYPE Type, EFI_STATUS Status, UINTN DataSize, const void* Data) {
  Stop Reset(StopReason::Reset,
             Type == EfiResetShutdown ? "the machine was shut down" : "the machine was reset");
  Reset.ResetType = Type;
  Reset.ResetStatus = Status;
  if (Data != nullptr) {
    Reset.ResetData.assign(static_cast<const char*>(Data), DataSize);
  }
  throw Reset;
}

}  // namespace

EFI_RUNTIME_SERVICES RuntimeServices() {
  return {
      .GetTime = GetTime,
      .SetTime = Service<TPL_NOTIFY, &Core::Time, &Clock::SetTime>,
      .GetWakeupTime = Unsupported,
      .SetWakeupTime = Unsupported,
      .SetVirtualAddressMap = Unsupported,
      .ConvertPointer = Unsupported,
      .GetVariable = Service<TPL_NOTIFY, &Core::VariableStore, &Variables::GetVariable>,
      .GetNextVariableName = Service<TPL_NOTIFY, &Core::VariableStore, &Variables::GetNextVariableName>,
      .SetVariable = SetVariable,
      .GetNextHighMonotonicCount = GetNextHighMonotonicCount,
      .ResetSystem = ResetSystem,
      .UpdateCapsule = Unsupported,
      .QueryCapsuleCapabilities = Unsupported,
      .QueryVariableInfo = Service<TPL_NOTIFY, &Core::VariableStore, &Variables::QueryVariableInfo>,
  };
}

}  // namespace host
