// PcdStore's entry and its four protocols. The getters have no status to give, so for them a token that is
// unknown or of another size is an assertion.
#include "base/event_group.h"
#include "base/protocol.h"
#include "pcd_store/store.h"
#include "pcd_store/variables.h"

namespace {

constinit PcdStore gStore;

// Each typed member comes with and without a token space; `Space` is then one argument or none.
TokenName NameOf(UINTN Number) { return {nullptr, Number}; }

// No token has the number 0 in the whole database.
TokenName NameOf(const EFI_GUID* Space, UINTN Number) { return {Space, Space != nullptr ? Number : 0}; }

template <typename T>
T Asserted(Result<T> Outcome) {
  ASSERT_EFI_ERROR(StatusOf(Outcome));
  return OrEmpty(Outcome);
}

template <typename T, typename... Space>
T DxePcdGet(Space... Guid, UINTN Number) {
  return LoadUnaligned<T>(Asserted(gStore.PcdGetWorker(NameOf(Guid..., Number), sizeof(T))));
}

template <typename... Space>
void* DxePcdGetPtr(Space... Guid, UINTN Number) {
  return Asserted(gStore.PcdGetWorker(NameOf(Guid..., Number), 0));
}

template <typename... Space>
UINTN DxePcdGetSize(Space... Guid, UINTN Number) {
  return Asserted(gStore.SizeOf(NameOf(Guid..., Number)));
}

template <typename T, typename... Space>
EFI_STATUS DxePcdSet(Space... Guid, UINTN Number, T Value) {
  UINTN Size = sizeof(Value);
  return gStore.PcdSetWorker(NameOf(Guid..., Number), &Value, Size, false);
}

template <typename... Space>
EFI_STATUS DxePcdSetPtr(Space... Guid, UINTN Number, UINTN* SizeOfBuffer, void* Data) {
  if (SizeOfBuffer == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  return gStore.PcdSetWorker(NameOf(Guid..., Number), Data, *SizeOfBuffer, true);
}

void DxePcdSetSku(UINTN SkuId) { gStore.Database().SelectSku(SkuId); }
UINTN DxePcdGetSku() { return gStore.Database().CurrentSku(); }

EFI_STATUS DxePcdCallbackOnSet(const EFI_GUID* Space, UINTN Number, PCD_SET_CALLBACK Callback) {
  return Callback != nullptr ? gStore.PcdRegisterSetCallback({Space, Number}, Callback)
                             : EFI_INVALID_PARAMETER;
}

EFI_STATUS DxePcdCancelCallback(const EFI_GUID* Space, UINTN Number, PCD_SET_CALLBACK Callback) {
  return Callback != nullptr ? gStore.PcdUnregisterSetCallback({Space, Number}, Callback)
                             : EFI_INVALID_PARAMETER;
}

EFI_STATUS DxePcdGetNextToken(const EFI_GUID* Space, UINTN* Number) {
  ASSERT(Number != nullptr);
  return Space != nullptr ? gStore.Database().NextTokenInSpace(*Space, *Number)
                          : gStore.Database().NextPlainToken(*Number);
}

EFI_STATUS DxePcdGetNextTokenSpace(const EFI_GUID** Guid) {
  ASSERT(Guid != nullptr);
  return gStore.Database().NextTokenSpace(*Guid);
}

EFI_STATUS DxePcdGetInfo(const EFI_GUID* Space, UINTN Number, EFI_PCD_INFO* PcdInfo) {
  ASSERT(PcdInfo != nullptr);
  *PcdInfo = TRY(gStore.Database().InfoOf(Space, Number));
  return EFI_SUCCESS;
}

EFI_STATUS DxePcdGetInfoByToken(UINTN Number, EFI_PCD_INFO* PcdInfo) {
  return DxePcdGetInfo(nullptr, Number, PcdInfo);
}

template <typename... Space>
constexpr PCD_GETTERS<Space...> Getters{DxePcdGet<UINT8, Space...>,  DxePcdGet<UINT16, Space...>,
                                        DxePcdGet<UINT32, Space...>, DxePcdGet<UINT64, Space...>,
                                        DxePcdGetPtr<Space...>,      DxePcdGet<BOOLEAN, Space...>,
                                        DxePcdGetSize<Space...>};

template <typename... Space>
constexpr PCD_SETTERS<Space...> Setters{DxePcdSet<UINT8, Space...>,  DxePcdSet<UINT16, Space...>,
                                        DxePcdSet<UINT32, Space...>, DxePcdSet<UINT64, Space...>,
                                        DxePcdSetPtr<Space...>,      DxePcdSet<BOOLEAN, Space...>};

constexpr PCD_TOKEN_SERVICES TokenServices{DxePcdCallbackOnSet, DxePcdCancelCallback, DxePcdGetNextToken,
                                           DxePcdGetNextTokenSpace};

constexpr PCD_DATABASE_PROTOCOL DatabaseProtocol{
    DxePcdSetSku, Getters<>, Getters<const EFI_GUID*>, Setters<>, Setters<const EFI_GUID*>, TokenServices};
constexpr EFI_PCD_PROTOCOL StandardProtocol{DxePcdSetSku, Getters<const EFI_GUID*>, Setters<const EFI_GUID*>,
                                            TokenServices};
constexpr PCD_INFO_PROTOCOL InfoProtocol{DxePcdGetInfoByToken, DxePcdGetInfo, DxePcdGetSku};
constexpr EFI_GET_PCD_INFO_PROTOCOL StandardInfoProtocol{DxePcdGetInfo, DxePcdGetSku};

// Two at a time, so that whoever hears of one finds the other.
template <typename First, typename Second>
EFI_STATUS InstallPair(EFI_HANDLE& Handle, const First& Own, const Second& Standard) {
  return gBS->InstallMultipleProtocolInterfaces(&Handle, &First::Guid, &Own, &Second::Guid, &Standard,
                                                nullptr);
}

void OnVariableWriteLockArrival(EFI_EVENT, void*) {
  if (const auto VariableLock = LocateProtocol<VARIABLE_WRITE_LOCK_PROTOCOL>()) {
    LockReadOnlyHiiVariables(gStore.Database(), **VariableLock);
  }
}

EFI_STATUS StartDriver() {
  if (LocateProtocol<PCD_DATABASE_PROTOCOL>()) {
    ReportAssertion(__FILE__, __LINE__, "&gPcdProtocolGuid already installed in database");
  }
  TRY(gStore.Start());

  EFI_HANDLE Handle = nullptr;
  TRY(InstallPair(Handle, DatabaseProtocol, StandardProtocol));
  TRY(InstallPair(Handle, InfoProtocol, StandardInfoProtocol));

  void* Registration = nullptr;
  Event Arrival = TRY(CreateProtocolArrivalEvent(gVariableWriteLockProtocolGuid, TPL_CALLBACK,
                                                 OnVariableWriteLockArrival, nullptr, Registration));
  Ignore(Arrival.Release());
  return EFI_SUCCESS;
}

}  // namespace

// No platform can boot without its settings, so any failure here stops the machine.
EFI_STATUS PcdStoreEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const EFI_STATUS Status = StartDriver();
  ASSERT_EFI_ERROR(Status);
  return Status;
}
