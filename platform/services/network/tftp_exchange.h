// One read request and what follows it (RFC 1350 and RFC 2347): the ports, the retries and the timeouts.
#pragma once

#include "base/text_view.h"
#include "services/network/udp_socket.h"
#include "uefi/mtftp4.h"

namespace services {

struct TftpRequest {
  AsciiZStringView FileName;
  AsciiZStringView Mode;  // "octet" if empty
  std::span<const EFI_MTFTP4_OPTION> Options;
};

enum class TftpError : UINT16 { DiskFull = 3, IllegalOperation = 4, RequestDenied = 8 };

// The pairs of an option acknowledgement, pointing into it. EFI_PROTOCOL_ERROR if they are malformed.
Result<Vector<EFI_MTFTP4_OPTION>> TftpOptionsOf(ByteSpan Packet);

// 0 if the packet is too short to have one.
UINT16 TftpOpCodeOf(ByteSpan Packet);

class TftpExchange : Pinned {
public:
  explicit TftpExchange(const EFI_MTFTP4_CONFIG_DATA& Config) : mConfig(Config) {}

  EFI_STATUS Begin(EFI_HANDLE Controller, const TftpRequest& Request);

  // The server's next packet, which lasts until the next call. While it waits it repeats the last packet
  // sent, and gives EFI_TIMEOUT when the tries have run out, or EFI_NO_MEDIA if the link was down for the
  // last of them. After `Cancel` it gives EFI_ABORTED.
  Result<ByteSpan> Await();

  // For a notification that runs while the exchange waits: the wait ends at once.
  void Cancel() { mIsCancelled = true; }

  EFI_STATUS Acknowledge(UINT16 Block);

  // Sends the last packet again. It earns the server no more time. A packet that finds the link down is
  // lost as one on the wire would be, and a later try sends it again.
  EFI_STATUS Repeat();

  // Tells the server that the exchange is over.
  void Abort(TftpError Code, std::string_view Reason);

private:
  EFI_STATUS SendFirstTry(ByteSpan Packet);
  void OnTick() { ++mTicksWaited; }

  const EFI_MTFTP4_CONFIG_DATA mConfig;  // a copy, since the child may be reset meanwhile
  UdpEnd mServer{mConfig.ServerIp,
                 mConfig.InitialServerPort != 0 ? mConfig.InitialServerPort : TftpServerPort};
  bool mServerChosePort = false;
  bool mIsCancelled = false;
  Buffer mRequest;
  Buffer mFarewell;
  std::array<BigEndian16, 2> mAcknowledgement{};
  ByteSpan mLastSent;
  UINTN mTries = 0;
  UINTN mTicksWaited = 0;
  Event mTimer;
  UdpSocket mSocket;  // last, so that it lets go of the packets above before they go
};

}  // namespace services
