#include "qemu/network.h"

#include "base/mmio.h"
#include "base/protocol.h"
#include "firmware/timer.h"
#include "link_watch/silence_watch.h"
#include "slirp_guard/fragment_order.h"
#include "uefi/simple_network.h"

namespace qemu {
namespace {

constinit EFI_SIMPLE_NETWORK_PROTOCOL gOriginal{};
constinit slirp_guard::FragmentOrder* gOrder = nullptr;  // only toward libslirp

// U-Boot is done with a frame when its Transmit returns, but would give back the guard's copies.
constinit void* gTransmitted = nullptr;

EFI_STATUS Transmit(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN HeaderSize, UINTN Size, void* Frame,
                    const EFI_MAC_ADDRESS* Source, const EFI_MAC_ADDRESS* Destination,
                    const UINT16* Protocol) {
  const auto Send = [&](ByteSpan Bytes) {
    return gOriginal.Transmit(This, HeaderSize, Bytes.size(), const_cast<UINT8*>(Bytes.data()), Source,
                              Destination, Protocol);
  };
  const bool IsWholeFrame = HeaderSize == 0 && Frame != nullptr;
  TRY(IsWholeFrame && gOrder != nullptr ? gOrder->Pass(BytesAt(Frame, Size), Send)
                                        : Send(BytesAt(Frame, Size)));
  gTransmitted = Frame;
  return EFI_SUCCESS;
}

EFI_STATUS GetStatus(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINT32* InterruptStatus, void** TxBuffer) {
  // U-Boot walks its timers and polls the device in every call, which the answer about the frame does not
  // need.
  if (InterruptStatus != nullptr || gTransmitted == nullptr) {
    TRY(gOriginal.GetStatus(This, InterruptStatus, TxBuffer));
  }
  if (TxBuffer != nullptr) {
    *TxBuffer = std::exchange(gTransmitted, nullptr);
  }
  return EFI_SUCCESS;
}

// The virtio-mmio transports of QEMU's "virt" machine, and the registers of one that are used here.
constexpr UINTN FirstTransport = 0x0A000000;
constexpr UINTN TransportSize = 0x200;
constexpr UINTN TransportCount = 32;
constexpr UINTN MagicValue = 0x000;
constexpr UINTN DeviceId = 0x008;
constexpr UINTN QueueNotify = 0x050;
constexpr UINT32 VirtioMagic = 0x74726976;  // "virt"
constexpr UINT32 NetworkDevice = 1;
constexpr UINT32 ReceiveQueue = 0;

constinit UINT32 gNetworkTransports = 0;  // one bit for each transport that carries a network device

void FindNetworkTransports() {
  for (UINTN Slot = 0; Slot < TransportCount; ++Slot) {
    const UINTN Base = FirstTransport + Slot * TransportSize;
    if (MemoryMappedRead32(Base + MagicValue) == VirtioMagic &&
        MemoryMappedRead32(Base + DeviceId) == NetworkDevice) {
      gNetworkTransports |= UINT32{1} << Slot;
    }
  }
}

// U-Boot's virtio-net driver hands each receive buffer back to the device without notifying it. A device
// that has found none free, as in a burst of more than its 32, waits for that notice and hears nothing
// more. When U-Boot has no frame left to give, it has handed back the buffers of those it gave, so the
// notice goes then. Each notice is an exit to the emulator, so a steady stream gets one every so often.
constexpr UINT64 NoticesPerSecond = 100;

constinit bool gBuffersReturned = false;
constinit UINT64 gLastNotice = 0;  // in counts of the timer

void NotifyReceiveQueues() {
  for (UINTN Slot = 0; Slot < TransportCount; ++Slot) {
    if ((gNetworkTransports >> Slot & 1) != 0) {
      MemoryMappedWrite32(FirstTransport + Slot * TransportSize + QueueNotify, ReceiveQueue);
    }
  }
}

EFI_STATUS Receive(EFI_SIMPLE_NETWORK_PROTOCOL* This, UINTN* HeaderSize, UINTN* Size, void* Frame,
                   EFI_MAC_ADDRESS* Source, EFI_MAC_ADDRESS* Destination, UINT16* Protocol) {
  const EFI_STATUS Status = gOriginal.Receive(This, HeaderSize, Size, Frame, Source, Destination, Protocol);
  if (Status != EFI_NOT_READY) {
    gBuffersReturned = true;
    return Status;
  }
  if (!gBuffersReturned) {
    return Status;
  }
  if (const UINT64 Now = ReadTimerCounter();
      Now - gLastNotice >= ArmGenericTimerGetTimerFreq() / NoticesPerSecond) {
    gBuffersReturned = false;
    gLastNotice = Now;
    NotifyReceiveQueues();
  }
  return Status;
}

}  // namespace

EFI_STATUS GuardNetwork(NetworkPeer Peer) {
  EFI_SIMPLE_NETWORK_PROTOCOL* Device = OrEmpty(LocateProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>());
  if (Device != nullptr) {
    if (Peer == NetworkPeer::Slirp) {
      gOrder = TRY(New<slirp_guard::FragmentOrder>()).release();
    }
    gOriginal = *Device;
    FindNetworkTransports();
    Device->Transmit = Transmit;
    Device->GetStatus = GetStatus;
    Device->Receive = Receive;
    link_watch::WatchForSilence(*Device);
  }
  return EFI_SUCCESS;
}

}  // namespace qemu
