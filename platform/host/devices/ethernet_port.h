// An Ethernet interface with the simple network protocol. A derived class is the other end of its cable.
#pragma once

#include <deque>
#include <span>

#include "host/devices/binding.h"
#include "host/devices/owned_path.h"
#include "host/machine.h"
#include "uefi/simple_network.h"

namespace host {

using MacAddress = std::array<UINT8, EthernetAddressSize>;

class EthernetPort : public Device {
public:
  // The first port is 52:54:00:12:34:56, as under QEMU, and the next ends in 57.
  explicit EthernetPort(Machine& Owner, UINT8 Index = 0);

  EFI_HANDLE Handle() const { return mHandle; }
  MacAddress Address() const;
  EFI_SIMPLE_NETWORK_MODE& Mode() { return mMode; }

  // A frame comes down the cable. It is lost unless the port is initialised and its filters pass it, and
  // it is no longer than LongestFrame.
  void Arrive(std::span<const UINT8> Frame);

  // The mode shows it after the next GetStatus or Initialize.
  void SetCablePlugged(bool IsPlugged) { mIsPlugged = IsPlugged; }

  // Every frame that comes is lost until the next Initialize, as on a device that has used up its receive
  // buffers and waits for a notice that never comes.
  void StopReceiving() { mIsDeaf = true; }

  // What the mode allows, unless a test plays a device that passes longer frames up, as some do.
  UINTN LongestFrame = 14 + 1500;

protected:
  virtual EFI_STATUS Carry(std::span<const UINT8> Frame) = 0;
  virtual EFI_STATUS ReceiveFilters(UINT32 Enable, UINT32 Disable, BOOLEAN ResetGroups, UINTN GroupCount,
                                    const EFI_MAC_ADDRESS* Groups);

private:
  EFI_STATUS Require(EFI_SIMPLE_NETWORK_STATE State) const;

  EFI_STATUS Start();
  EFI_STATUS Stop();
  EFI_STATUS Initialize(UINTN ExtraRxBufferSize, UINTN ExtraTxBufferSize);
  EFI_STATUS Reset(BOOLEAN ExtendedVerification);
  EFI_STATUS Shutdown();
  EFI_STATUS GetStatus(UINT32* InterruptStatus, void** TxBuffer);
  EFI_STATUS Transmit(UINTN HeaderSize, UINTN Size, void* Frame, const EFI_MAC_ADDRESS* Source,
                      const EFI_MAC_ADDRESS* Destination, const UINT16* Protocol);
  EFI_STATUS Receive(UINTN* HeaderSize, UINTN* Size, void* Frame, EFI_MAC_ADDRESS* Source,
                     EFI_MAC_ADDRESS* Destination, UINT16* Protocol);

  Machine& mMachine;
  EFI_SIMPLE_NETWORK_MODE mMode;
  OwnedPath mPath;
  Bound<EFI_SIMPLE_NETWORK_PROTOCOL> mProtocol;
  EFI_HANDLE mHandle;
  bool mIsPlugged = true;
  bool mIsDeaf = false;
  std::deque<std::vector<UINT8>> mArrived;
  std::deque<void*> mTransmitted;
};

}  // namespace host
