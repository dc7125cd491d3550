#include "net/ip4_config.h"

namespace {

constexpr UINT64 AddressTimeout = Seconds(5);

}  // namespace

EFI_STATUS ManualAddressSetter::Prepare() {
  mTimeout = TRY(Event::Create(EVT_TIMER));
  mApplied = TRY(Event::Calling<&ManualAddressSetter::Ip4CfgManualAddressNotify>(*this, TPL_NOTIFY));
  return EFI_SUCCESS;
}

EFI_STATUS ManualAddressSetter::SetAndWait(EFI_IP4_CONFIG2_PROTOCOL& Config,
                                           const EFI_IP4_CONFIG2_MANUAL_ADDRESS& Address) {
  mIsAddressOk = false;
  TRY(Config.RegisterDataNotify(&Config, Ip4Config2DataTypeManualAddress, mApplied.Handle()));
  const ScopeExit Unregister([&] {
    Ignore(Config.UnregisterDataNotify(&Config, Ip4Config2DataTypeManualAddress, mApplied.Handle()));
  });
  const EFI_STATUS Status = NetSetConfigItem(Config, Ip4Config2DataTypeManualAddress, BytesOf(Address));
  if (Status != EFI_NOT_READY) {
    return Status;
  }
  TRY(mTimeout.SetTimer(TimerRelative, AddressTimeout));
  while (!mIsAddressOk) {
    if (mTimeout.Check()) {
      return Status;
    }
  }
  return EFI_SUCCESS;
}
