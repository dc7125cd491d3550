#include "qemu/network.h"

#include "base/debug.h"
#include "base/protocol.h"
#include "link_watch/silence_watch.h"
#include "slirp_guard/fragment_order.h"
#include "uefi/simple_network.h"
#include "virtio_net/network_device.h"

namespace qemu {
namespace {

// The virtio-mmio transports of QEMU's "virt" machine.
constexpr UINTN FirstTransport = 0x0A000000;
constexpr UINTN TransportSize = 0x200;
constexpr UINTN TransportCount = 32;
constexpr UINTN EthernetAddressSize = 6;

constinit EFI_SIMPLE_NETWORK_PROTOCOL gDriver{};
constinit slirp_guard::FragmentOrder* gOrder = nullptr;

// The driver is done with a frame when its Transmit returns, since it sends a copy; but it would give back
// the guard's copies, which the caller never saw.
constinit void* gTransmitted = nullptr;
// A frame that the driver has sent and has yet to give back, at most one: the next call of either routine
// takes it, so that a caller who asks for its frame straight after sending it, as every caller does, costs
// the driver one call of GetStatus rather than two.
constinit bool gDriverHoldsSent = false;

EFI_STATUS TakeBackSent(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINT32* InterruptStatus) {
  void* Sent = nullptr;
  TRY(gDriver.GetStatus(This, InterruptStatus, gDriverHoldsSent ? &Sent : nullptr));
  gDriverHoldsSent = false;
  return EFI_SUCCESS;
}

EFI_STATUS Transmit(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN HeaderSize, UINTN Size, void* Frame,
                    const EFI_MAC_ADDRESS* Source, const EFI_MAC_ADDRESS* Destination,
                    const UINT16* Protocol) {
  const auto Send = [&](ByteSpan Bytes) -> EFI_STATUS {
    if (gDriverHoldsSent) {
      TRY(TakeBackSent(This, nullptr));
    }
    TRY(gDriver.Transmit(This, HeaderSize, Bytes.size(), const_cast<UINT8*>(Bytes.data()), Source,
                         Destination, Protocol));
    gDriverHoldsSent = true;
    return EFI_SUCCESS;
  };
  const bool IsWholeFrame = HeaderSize == 0 && Frame != nullptr;
  TRY(IsWholeFrame ? gOrder->Pass(BytesAt(Frame, Size), Send) : Send(BytesAt(Frame, Size)));
  gTransmitted = Frame;
  return EFI_SUCCESS;
}

EFI_STATUS GetStatus(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINT32* InterruptStatus, void** TxBuffer) {
  TRY(TakeBackSent(This, InterruptStatus));
  if (TxBuffer != nullptr) {
    *TxBuffer = std::exchange(gTransmitted, nullptr);
  }
  return EFI_SUCCESS;
}

// U-Boot's interface stands for one device, the one whose address it shows.
EFI_STATUS TakeOverDevice(EFI_SIMPLE_NETWORK_PROTOCOL& Interface) {
  if (Interface.Mode == nullptr) {
    return EFI_UNSUPPORTED;
  }
  // Its current address is the device's own; only an Ethernet address's six bytes of it count.
  const ByteSpan Shown = std::span(Interface.Mode->CurrentAddress.Addr).first(EthernetAddressSize);
  for (UINTN Slot = 0; Slot < TransportCount; ++Slot) {
    const UINTN Base = FirstTransport + Slot * TransportSize;
    if (const std::optional<EFI_MAC_ADDRESS> Found = virtio_net::PermanentAddress(Base);
        Found && SameBytes(std::span(Found->Addr).first(EthernetAddressSize), Shown)) {
      return virtio_net::TakeOver(Interface, Base);
    }
  }
  return EFI_NOT_FOUND;
}

}  // namespace

EFI_STATUS GuardNetwork(NetworkPeer Peer) {
  EFI_SIMPLE_NETWORK_PROTOCOL* Device = OrEmpty(LocateProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>());
  if (Device == nullptr) {
    return EFI_SUCCESS;
  }
  // Without our driver U-Boot's goes on under the same guards: slower, and deaf after a burst until the watch
  // restarts it.
  if (const EFI_STATUS Status = TakeOverDevice(*Device); IsError(Status)) {
    PrintDebugMessage(DEBUG_ERROR, "The network device stays with U-Boot: %r\n", Status);
  }
  if (Peer == NetworkPeer::Slirp) {
    gOrder = TRY(New<slirp_guard::FragmentOrder>()).release();
    gDriver = *Device;
    Device->Transmit = Transmit;
    Device->GetStatus = GetStatus;
  }
  link_watch::WatchForSilence(*Device);
  return EFI_SUCCESS;
}

}  // namespace qemu
