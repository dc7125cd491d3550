#include "virt_machine/network.h"

#include "base/debug.h"
#include "base/protocol.h"
#include "link_watch/receive_notice.h"
#include "slirp_guard/fragment_order.h"
#include "uefi/simple_network.h"
#include "virt_machine/machine.h"
#include "virtio_net/network_device.h"
#include "virtio_net/transport.h"

namespace virt_machine {
namespace {

// The virtio-mmio transports of QEMU's "virt" machine.
constexpr UINTN FirstTransport = 0x0A000000;
constexpr UINTN TransportSize = 0x200;
constexpr UINTN TransportCount = 32;
constexpr UINT16 ReceiveQueue = 0;  // receiveq1, as the VIRTIO standard numbers a network device's queues

// The device, while U-Boot's driver keeps it.
constinit std::optional<virtio_net::MmioTransport> gUBootsDevice;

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

// The transport of the device that U-Boot's interface stands for, the one whose address it shows.
std::optional<UINTN> TransportOf(const EFI_SIMPLE_NETWORK_PROTOCOL& Interface) {
  if (Interface.Mode == nullptr) {
    return std::nullopt;
  }
  // Its current address is the device's own; only an Ethernet address's six bytes of it count.
  const ByteSpan Shown = std::span(Interface.Mode->CurrentAddress.Addr).first(EthernetAddressSize);
  for (UINTN Slot = 0; Slot < TransportCount; ++Slot) {
    const UINTN Base = FirstTransport + Slot * TransportSize;
    if (const std::optional<EFI_MAC_ADDRESS> Found = virtio_net::PermanentAddress(Base);
        Found && SameBytes(std::span(Found->Addr).first(EthernetAddressSize), Shown)) {
      return Base;
    }
  }
  return std::nullopt;
}

void NotifyReceiveQueue() { gUBootsDevice->Notify(ReceiveQueue); }

}  // namespace

// The layers over U-Boot's interface, from the device up. Each keeps a copy of the routines beneath it as it
// is laid, so they are laid once and in this order: our driver first, since it replaces every routine and the
// mode; then, only where U-Boot's driver stays, the notice of its receive buffers, over Receive; and last the
// fragment order, over Transmit and GetStatus.
EFI_STATUS GuardNetwork(NetworkPeer Peer) {
  if (!IsQemuVirt()) {
    return EFI_SUCCESS;
  }
  EFI_SIMPLE_NETWORK_PROTOCOL* Device = OrEmpty(LocateProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>());
  if (Device == nullptr) {
    return EFI_SUCCESS;
  }
  const std::optional<UINTN> Base = TransportOf(*Device);
  // Without our driver U-Boot's goes on: slower, but with the notice that it leaves out it hears all.
  if (const EFI_STATUS Status = Base ? virtio_net::TakeOver(*Device, *Base) : EFI_NOT_FOUND;
      IsError(Status)) {
    PrintDebugMessage(DEBUG_ERROR, "The network device stays with U-Boot: %r\n", Status);
    if (Base && (gUBootsDevice = virtio_net::MmioTransport::At(*Base, virtio_net::NetworkDeviceId))) {
      link_watch::NoticeReceiveBuffers(*Device, NotifyReceiveQueue);
    }
  }
  if (Peer != NetworkPeer::Wire) {
    gOrder = TRY(New<slirp_guard::FragmentOrder>()).release();
    gDriver = *Device;
    Device->Transmit = Transmit;
    Device->GetStatus = GetStatus;
  }
  return EFI_SUCCESS;
}

}  // namespace virt_machine
