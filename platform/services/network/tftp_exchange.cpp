#include "services/network/tftp_exchange.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "net/random.h"

namespace services {
namespace {

constexpr UINT64 TicksPerSecond = 10;
constexpr UINT16 FirstDynamicPort = 0xC000;
constexpr UINTN LongestRequest = 512;

Result<Buffer> BuildRequest(const TftpRequest& Request) {
  ByteWriter Packet;
  Packet.WriteBigEndian(EFI_MTFTP4_OPCODE_RRQ).WriteString8(Request.FileName);
  Packet.WriteString8(Request.Mode.empty() ? "octet" : Request.Mode);
  for (const EFI_MTFTP4_OPTION& Option : Request.Options) {
    if (Option.OptionStr == nullptr || Option.ValueStr == nullptr) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    Packet.WriteString8(Option.OptionStr).WriteString8(Option.ValueStr);
  }
  return Packet.size() > LongestRequest ? Failure(EFI_BAD_BUFFER_SIZE) : Packet.Finish();
}

}  // namespace

UINT16 TftpOpCodeOf(ByteSpan Packet) { return OrEmpty(ByteReader(Packet).ReadBigEndian<UINT16>()); }

Result<Vector<EFI_MTFTP4_OPTION>> TftpOptionsOf(ByteSpan Packet) {
  ByteReader Reader(Packet, EFI_PROTOCOL_ERROR);
  TRY(Reader.Skip(sizeof(EFI_MTFTP4_OPCODE_OACK)));
  Vector<EFI_MTFTP4_OPTION> Options;
  while (!Reader.AtEnd()) {
    const AsciiZStringView Name = TRY(Reader.ReadString8());
    const AsciiZStringView Value = TRY(Reader.ReadString8());
    TRY(Options.Append({Name.c_str(), Value.c_str()}));
  }
  return Options;
}

EFI_STATUS TftpExchange::Begin(EFI_HANDLE Controller, const TftpRequest& Request) {
  mRequest = TRY(BuildRequest(Request));
  // A port of its own keeps the late packets of an earlier exchange out of this one.
  const auto FreshPort = static_cast<UINT16>(FirstDynamicPort | NetRandomSeed());
  TRY(mSocket.Open(Controller, mConfig.LocalPort != 0 ? mConfig.LocalPort : FreshPort));
  mTimer = TRY(Event::Calling<&TftpExchange::OnTick>(*this, TPL_CALLBACK, EVT_TIMER));
  TRY(mTimer.SetTimer(TimerPeriodic, Seconds(1) / TicksPerSecond));
  return SendFirstTry(mRequest);
}

Result<ByteSpan> TftpExchange::Await() {
  for (;;) {
    if (mIsCancelled) {
      // A server that has not answered yet has no transfer to end.
      if (mServerChosePort) {
        Abort(TftpError::IllegalOperation, "Aborted");
      }
      return Failure(EFI_ABORTED);
    }
    if (mTicksWaited > std::max<UINTN>(mConfig.TimeoutValue, 1) * TicksPerSecond) {
      if (++mTries > mConfig.TryCount) {
        return Failure(mSocket.SendStatus() == EFI_NO_MEDIA ? EFI_NO_MEDIA : EFI_TIMEOUT);
      }
      mTicksWaited = 0;
      TRY(Repeat());
    }
    const Result<UdpDatagram> Datagram = mSocket.Receive();
    if (!Datagram && Datagram.error() != EFI_NOT_READY) {
      return Failure(Datagram.error());
    }
    if (Datagram && Datagram->From.Address == mServer.Address &&
        (!mServerChosePort || Datagram->From.Port == mServer.Port)) {
      mServer.Port = Datagram->From.Port;
      mServerChosePort = true;
      return Datagram->Payload;
    }
  }
}

EFI_STATUS TftpExchange::Acknowledge(UINT16 Block) {
  mAcknowledgement = {EFI_MTFTP4_OPCODE_ACK, Block};
  return SendFirstTry(BytesOf(mAcknowledgement));
}

EFI_STATUS TftpExchange::Repeat() {
  const EFI_STATUS Status = mSocket.Send(mServer, mLastSent);
  return Status == EFI_NO_MEDIA ? EFI_SUCCESS : Status;
}

void TftpExchange::Abort(TftpError Code, std::string_view Reason) {
  ByteWriter Packet;
  Packet.WriteBigEndian(EFI_MTFTP4_OPCODE_ERROR)
      .WriteBigEndian(std::to_underlying(Code))
      .WriteString8(Reason);
  mFarewell = OrEmpty(Packet.Finish());
  // A server that does not hear of it gives up by itself.
  if (!mFarewell.empty()) {
    Ignore(SendFirstTry(mFarewell));
  }
}

EFI_STATUS TftpExchange::SendFirstTry(ByteSpan Packet) {
  mLastSent = Packet;
  mTries = 1;
  mTicksWaited = 0;
  return Repeat();
}

}  // namespace services
