/*
 * Plays a network card behind the simple network protocol: calls through mProtocol reach the
 * port's members, which act on mMode, the same structure that callers see as the protocol's mode.
 * Frames from the cable wait in mArrived until Receive takes them. Transmit hands a frame to Carry
 * at once, then keeps the buffer's address in mTransmitted until GetStatus gives it back.
 * Initialize needs the started state, and moving frames needs the initialised one; Shutdown goes
 * back to started and empties both queues.
 */
#include "host/devices/ethernet_port.h"

#include <algorithm>

#include "base/result.h"
#include "network_mode/mode_rules.h"

namespace host {
namespace {

using network_mode::EthernetHeaderSize;
using network_mode::EthernetMtu;

constexpr EFI_GUID ControllerGuid = "7D0B6E52-3C41-4F8A-9B27-5E1A84C3D690"_guid;
constexpr UINTN ReceiveRingSize = 1024;

// It takes any arguments, so the one lambda converts to each of the differently typed members that
// are refused.
constexpr auto NotOffered = [](auto...) { return EFI_UNSUPPORTED; };

EFI_SIMPLE_NETWORK_MODE InitialMode(UINT8 Index) {
  // Index is added to the last byte modulo 256: port 1 ends in 0x57, and index 170 would wrap to
  // 0x00.
  const EFI_MAC_ADDRESS Own{{0x52, 0x54, 0x00, 0x12, 0x34, static_cast<UINT8>(0x56 + Index)}};
  return network_mode::EthernetMode(Own, {.MediaPresentSupported = true});
}

}  // namespace

// Members are built in the order of their declaration, which matters here: mPath reads the address
// from mMode, and mHandle comes after mPath and mProtocol because it installs both.
EthernetPort::EthernetPort(Machine& Owner, UINT8 Index)
    : mMachine(Owner),
      mMode(InitialMode(Index)),
      mPath(NumberedController(ControllerGuid, Index)
                .Append(MAC_ADDR_DEVICE_PATH{.MacAddress = mMode.CurrentAddress, .IfType = mMode.IfType})),
      mProtocol{{.Revision = EFI_SIMPLE_NETWORK_PROTOCOL_REVISION,
                 .Start = Calls<&EthernetPort::Start>,
                 .Stop = Calls<&EthernetPort::Stop>,
                 .Initialize = Calls<&EthernetPort::Initialize>,
                 .Reset = Calls<&EthernetPort::Reset>,
                 .Shutdown = Calls<&EthernetPort::Shutdown>,
                 .ReceiveFilters = Calls<&EthernetPort::ReceiveFilters>,
                 .StationAddress = NotOffered,
                 .Statistics = NotOffered,
                 .MCastIpToMac = NotOffered,
                 .NvData = NotOffered,
                 .GetStatus = Calls<&EthernetPort::GetStatus>,
                 .Transmit = Calls<&EthernetPort::Transmit>,
                 .Receive = Calls<&EthernetPort::Receive>,
                 .Mode = &mMode},
                this},
      mHandle(Owner.Install(Owner.Install(nullptr, *mPath.Get()), mProtocol)) {}

MacAddress EthernetPort::Address() const {
  MacAddress Own;
  std::copy_n(mMode.CurrentAddress.Addr.begin(), Own.size(), Own.begin());
  return Own;
}

void EthernetPort::Arrive(std::span<const UINT8> Frame) {
  // The length is tested before the filters, because Passes is given the destination address from
  // the frame's first bytes, which a shorter frame may lack. When the ring is full the new frame
  // is dropped and the waiting ones stay.
  if (mIsPlugged && !mIsDeaf && Frame.size() >= EthernetHeaderSize && Frame.size() <= LongestFrame &&
      network_mode::Passes(mMode, Frame.first(EthernetAddressSize)) && mArrived.size() < ReceiveRingSize) {
    mArrived.emplace_back(Frame.begin(), Frame.end());
  }
}

EFI_STATUS EthernetPort::Require(EFI_SIMPLE_NETWORK_STATE State) const {
  return network_mode::Require(mMode, State);
}

EFI_STATUS EthernetPort::Start() { return network_mode::Start(mMode); }

EFI_STATUS EthernetPort::Stop() { return network_mode::Stop(mMode); }

EFI_STATUS EthernetPort::Initialize(UINTN, UINTN) {
  TRY(Require(EfiSimpleNetworkStarted));
  mMode.State = EfiSimpleNetworkInitialized;
  mMode.MediaPresent = mIsPlugged;
  // Nothing else ends StopReceiving: a Reset leaves the port deaf.
  mIsDeaf = false;
  return EFI_SUCCESS;
}

// As a device does, it loses the frames that it holds, and keeps its settings.
EFI_STATUS EthernetPort::Reset(BOOLEAN) {
  TRY(Require(EfiSimpleNetworkInitialized));
  // mTransmitted is left alone, so buffers already sent can still be collected after a reset.
  mArrived.clear();
  return EFI_SUCCESS;
}

EFI_STATUS EthernetPort::Shutdown() {
  TRY(Require(EfiSimpleNetworkInitialized));
  mMode.State = EfiSimpleNetworkStarted;
  mMode.ReceiveFilterSetting = 0;
  mMode.MCastFilterCount = 0;
  mArrived.clear();
  mTransmitted.clear();
  return EFI_SUCCESS;
}

EFI_STATUS EthernetPort::ReceiveFilters(UINT32 Enable, UINT32 Disable, BOOLEAN ResetGroups, UINTN GroupCount,
                                        const EFI_MAC_ADDRESS* Groups) {
  return network_mode::SetReceiveFilters(mMode, Enable, Disable, ResetGroups, GroupCount, Groups);
}

EFI_STATUS EthernetPort::GetStatus(UINT32* InterruptStatus, void** TxBuffer) {
  TRY(Require(EfiSimpleNetworkInitialized));
  mMode.MediaPresent = mIsPlugged;
  // The bits follow from the queues, so reading them clears nothing. They are worked out before a
  // buffer is taken below, so the call that collects the last one still shows the transmit bit.
  if (InterruptStatus != nullptr) {
    *InterruptStatus = (mArrived.empty() ? 0 : EFI_SIMPLE_NETWORK_RECEIVE_INTERRUPT) |
                       (mTransmitted.empty() ? 0 : EFI_SIMPLE_NETWORK_TRANSMIT_INTERRUPT);
  }
  // One buffer is given back per call, the oldest first; null means that none is waiting.
  if (TxBuffer != nullptr) {
    *TxBuffer = mTransmitted.empty() ? nullptr : mTransmitted.front();
    if (*TxBuffer != nullptr) {
      mTransmitted.pop_front();
    }
  }
  return EFI_SUCCESS;
}

// Callers bring their own media header, and read the one that arrives.
EFI_STATUS EthernetPort::Transmit(UINTN HeaderSize, UINTN Size, void* Frame, const EFI_MAC_ADDRESS*,
                                  const EFI_MAC_ADDRESS*, const UINT16*) {
  TRY(Require(EfiSimpleNetworkInitialized));
  if (HeaderSize != 0) {
    return EFI_UNSUPPORTED;
  }
  if (Frame == nullptr || Size < EthernetHeaderSize || Size > EthernetHeaderSize + EthernetMtu) {
    return EFI_INVALID_PARAMETER;
  }
  // With the cable out the frame is lost, but its buffer still counts as sent. If Carry fails, its
  // status is returned and the buffer is not queued.
  TRY(mIsPlugged ? Carry({static_cast<const UINT8*>(Frame), Size}) : EFI_SUCCESS);
  mTransmitted.push_back(Frame);
  return EFI_SUCCESS;
}

EFI_STATUS EthernetPort::Receive(UINTN* HeaderSize, UINTN* Size, void* Frame, EFI_MAC_ADDRESS* Source,
                                 EFI_MAC_ADDRESS* Destination, UINT16* Protocol) {
  TRY(Require(EfiSimpleNetworkInitialized));
  if (HeaderSize != nullptr || Source != nullptr || Destination != nullptr || Protocol != nullptr) {
    return EFI_UNSUPPORTED;
  }
  if (Size == nullptr || Frame == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (mArrived.empty()) {
    mMachine.NoteIdlePoll();
    return EFI_NOT_READY;
  }
  // A frame too long for the caller's room stays, as the protocol says.
  if (std::exchange(*Size, mArrived.front().size()) < mArrived.front().size()) {
    // The exchange has already put the frame's length in *Size: room for 100 bytes and a frame of
    // 342 gives 342, which the caller can bring next time.
    return EFI_BUFFER_TOO_SMALL;
  }
  std::ranges::copy(mArrived.front(), static_cast<UINT8*>(Frame));
  mArrived.pop_front();
  return EFI_SUCCESS;
}

}  // namespace host
