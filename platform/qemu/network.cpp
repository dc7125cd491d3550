#include "qemu/network.h"

#include "base/protocol.h"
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

}  // namespace

EFI_STATUS GuardNetwork(NetworkPeer Peer) {
  EFI_SIMPLE_NETWORK_PROTOCOL* Device = OrEmpty(LocateProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>());
  if (Device != nullptr) {
    if (Peer == NetworkPeer::Slirp) {
      gOrder = TRY(New<slirp_guard::FragmentOrder>()).release();
    }
    gOriginal = *Device;
    Device->Transmit = Transmit;
    Device->GetStatus = GetStatus;
  }
  return EFI_SUCCESS;
}

}  // namespace qemu
