// One UDP port on a child of the IPv4 stack, for code that waits by polling.
#pragma once

#include "base/event.h"
#include "base/scope.h"
#include "base/vector.h"
#include "net/service_child.h"
#include "services/network/udp.h"
#include "uefi/ip4.h"

namespace services {

class UdpSocket : Pinned {
public:
  ~UdpSocket();

  // With the interface's own address; EFI_NO_MAPPING while it has none.
  EFI_STATUS Open(EFI_HANDLE Controller, UINT16 Port);

  // Payload must last until the next call. A datagram that still waits for its next hop is dropped for it.
  EFI_STATUS Send(UdpEnd To, ByteSpan Payload);
  // How the last datagram sent has fared: EFI_NOT_READY while it is on its way.
  EFI_STATUS SendStatus() const { return mSending.Status; }

  // Polls once. EFI_NOT_READY unless a good datagram for this port has come, which lasts until the next call.
  Result<UdpDatagram> Receive();

private:
  struct TransmitData {
    EFI_IP4_TRANSMIT_DATA Data;
    NetworkFragment SecondFragment;
  };

  Result<ByteSpan> PayloadOf(const EFI_IP4_RECEIVE_DATA& Data);
  void GiveBack();

  ServiceChild mChild;
  EFI_IP4_PROTOCOL* mIp = nullptr;
  UdpEnd mLocal{};
  Event mSentEvent;
  Event mReceivedEvent;
  EFI_IP4_COMPLETION_TOKEN mSending{};  // pending while its status is EFI_NOT_READY
  EFI_IP4_COMPLETION_TOKEN mReceiving{};
  bool mIsReceiving = false;
  UdpHeader mHeader{};
  TransmitData mTransmit{};
  Buffer mGathered;
};

}  // namespace services
