// Changing an interface's IPv4 configuration, as a client of its EFI_IP4_CONFIG2_PROTOCOL.
#pragma once

#include "base/event.h"
#include "base/memory.h"
#include "base/scope.h"
#include "uefi/ip4_config2.h"

inline EFI_STATUS NetSetConfigItem(EFI_IP4_CONFIG2_PROTOCOL& Config, EFI_IP4_CONFIG2_DATA_TYPE Type,
                                   ByteSpan Data) {
  return Config.SetData(&Config, Type, Data.size(), Data.data());
}

// A stack may take its time over a manual address, and then says by an event that it is in place.
class ManualAddressSetter : Pinned {
public:
  // Makes the events, so that a caller can find out before it changes anything.
  EFI_STATUS Prepare();

  // EFI_NOT_READY if the address has not taken effect after five seconds.
  EFI_STATUS SetAndWait(EFI_IP4_CONFIG2_PROTOCOL& Config, const EFI_IP4_CONFIG2_MANUAL_ADDRESS& Address);

private:
  void Ip4CfgManualAddressNotify() { mIsAddressOk = true; }

  Event mTimeout;
  Event mApplied;
  volatile bool mIsAddressOk = false;
};
