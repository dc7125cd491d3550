// A child of the MTFTP4 service: it reads files from one server, through the IPv4 stack and with the
// interface's own address. A call returns when its transfer has ended, or with EFI_ABORTED when a
// notification resets the child meanwhile, as Ctrl-C must end a wait on a server that is silent. Between
// calls the child holds nothing of the IPv4 stack, which may therefore be stopped and started freely.

#include <algorithm>

#include "base/scope.h"
#include "base/text.h"
#include "net/ip4_address.h"
#include "services/common/unsupported.h"
#include "services/network/children.h"
#include "services/network/tftp_exchange.h"

namespace services {
namespace {

// The size that the options name, or the default. EFI_PROTOCOL_ERROR if it is out of range.
Result<UINTN> BlockSizeIn(std::span<const EFI_MTFTP4_OPTION> Options) {
  for (const EFI_MTFTP4_OPTION& Option : Options) {
    if (std::ranges::equal(AsciiZStringView(Option.OptionStr), std::string_view("blksize"), {},
                           DowncaseChar<CHAR8>)) {
      const UINT64 Size = ParseDigits(AsciiZStringView(Option.ValueStr), 10).value_or(0);
      if (Size < TftpSmallestBlockSize || Size > TftpLargestBlockSize) {
        return Failure(EFI_PROTOCOL_ERROR);
      }
      return Size;
    }
  }
  return TftpDefaultBlockSize;
}

// One file on its way into a token's buffer.
class Download {
public:
  Download(EFI_MTFTP4_PROTOCOL& Protocol, EFI_MTFTP4_TOKEN& Token, TftpExchange& Exchange)
      : mProtocol(Protocol), mToken(Token), mExchange(Exchange) {}

  EFI_STATUS Run() {
    while (!mIsComplete) {
      const ByteSpan Packet = TRY(mExchange.Await());
      switch (TftpOpCodeOf(Packet)) {
        case EFI_MTFTP4_OPCODE_DATA: TRY(OnData(Packet)); break;
        case EFI_MTFTP4_OPCODE_OACK: TRY(OnOptions(Packet)); break;
        case EFI_MTFTP4_OPCODE_ERROR: TRY(Show(Packet)); return EFI_TFTP_ERROR;
        default: break;
      }
    }
    mToken.BufferSize = mSize;
    return EFI_SUCCESS;
  }

private:
  EFI_STATUS OnOptions(ByteSpan Packet) {
    if (mIsUnderWay) {
      return mSize == 0 ? mExchange.Repeat() : EFI_SUCCESS;
    }
    const Result<UINTN> Agreed = AgreedBlockSize(Packet);
    if (!Agreed) {
      mExchange.Abort(TftpError::RequestDenied, "Bad options");
      return Agreed.error();
    }
    TRY(Show(Packet));
    mBlockSize = *Agreed;
    mIsUnderWay = true;
    return mExchange.Acknowledge(0);
  }

  // A server may lower the block size, or pass over the option.
  Result<UINTN> AgreedBlockSize(ByteSpan Packet) const {
    const auto Options = TRY(TftpOptionsOf(Packet));
    const UINTN Answered = TRY(BlockSizeIn(Options));
    if (Answered != TftpDefaultBlockSize &&
        Answered > TRY(BlockSizeIn({mToken.OptionList, mToken.OptionCount}))) {
      return Failure(EFI_PROTOCOL_ERROR);
    }
    return Answered;
  }

  // Block numbers go on from 65535 to 0.
  EFI_STATUS OnData(ByteSpan Packet) {
    if (Packet.size() < TftpDataHeaderSize || Packet.size() > TftpDataHeaderSize + mBlockSize) {
      return EFI_SUCCESS;
    }
    const UINT16 Block = LoadUnaligned<BigEndian16>(&Packet[sizeof(EFI_MTFTP4_OPCODE_DATA)]);
    if (Block != static_cast<UINT16>(mLastBlock + 1)) {
      return mIsUnderWay && Block == mLastBlock ? mExchange.Repeat() : EFI_SUCCESS;
    }
    const ByteSpan Data = Packet.subspan(TftpDataHeaderSize);
    if (mToken.Buffer != nullptr && Data.size() > mToken.BufferSize - mSize) {
      mExchange.Abort(TftpError::DiskFull, "The file is too large");
      return EFI_BUFFER_TOO_SMALL;
    }
    TRY(Show(Packet));
    // First, so that the server works while the data is copied.
    TRY(mExchange.Acknowledge(Block));
    // Straight to memmove: the room was checked above.
    if (mToken.Buffer != nullptr) {
      std::ranges::copy(Data, static_cast<UINT8*>(mToken.Buffer) + mSize);
    }
    mSize += Data.size();
    mLastBlock = Block;
    mIsUnderWay = true;
    mIsComplete = Data.size() < mBlockSize;
    return EFI_SUCCESS;
  }

  EFI_STATUS Show(ByteSpan Packet) {
    if (mToken.CheckPacket != nullptr &&
        IsError(mToken.CheckPacket(&mProtocol, &mToken, static_cast<UINT16>(Packet.size()),
                                   reinterpret_cast<const EFI_MTFTP4_PACKET*>(Packet.data())))) {
      mExchange.Abort(TftpError::IllegalOperation, "Aborted");
      return EFI_ABORTED;
    }
    return EFI_SUCCESS;
  }

  EFI_MTFTP4_PROTOCOL& mProtocol;
  EFI_MTFTP4_TOKEN& mToken;
  TftpExchange& mExchange;
  UINTN mBlockSize = TftpDefaultBlockSize;
  UINT64 mSize = 0;
  UINT16 mLastBlock = 0;
  bool mIsUnderWay = false;
  bool mIsComplete = false;
};

class Mtftp4 final : public Child {
public:
  explicit Mtftp4(Link& Wire) : mController(Wire.Controller()) {}

  // They stay at the caller's level, since timers must run while they wait.
  EFI_MTFTP4_PROTOCOL Protocol{Unsupported,
                               Serve<&Mtftp4::Configure, TPL_APPLICATION>,
                               Serve<&Mtftp4::GetInfo, TPL_APPLICATION>,
                               Serve<&Mtftp4::ParseOptions, TPL_APPLICATION>,
                               Serve<&Mtftp4::ReadFile, TPL_APPLICATION>,
                               Unsupported,
                               Unsupported,
                               Unsupported};

private:
  // A reset ends the call under way. A new configuration waits until it has ended.
  EFI_STATUS Configure(const EFI_MTFTP4_CONFIG_DATA* Config) {
    if (mBusy != nullptr) {
      if (Config != nullptr) {
        return EFI_ACCESS_DENIED;
      }
      mBusy->Cancel();
    }
    mConfig.reset();
    if (Config == nullptr) {
      return EFI_SUCCESS;
    }
    if (!Config->UseDefaultSetting) {
      return EFI_UNSUPPORTED;
    }
    const UINT32 Server = ToHostOrder(Config->ServerIp);
    if (Server == 0 || NetGetIpClass(Server) >= IpClass::D) {
      return EFI_INVALID_PARAMETER;
    }
    TRY(UdpSocket().Open(mController, Config->LocalPort));
    mConfig = *Config;
    return EFI_SUCCESS;
  }

  EFI_STATUS GetInfo(const EFI_MTFTP4_OVERRIDE_DATA* Override, const CHAR8* FileName, const CHAR8* Mode,
                     UINT8 OptionCount, const EFI_MTFTP4_OPTION* Options, UINT32* Length,
                     EFI_MTFTP4_PACKET** Answer) {
    if (FileName == nullptr || Length == nullptr || Answer == nullptr ||
        (OptionCount != 0 && Options == nullptr)) {
      return EFI_INVALID_PARAMETER;
    }
    *Answer = nullptr;
    TRY(CheckReady(Override == nullptr));
    TftpExchange Exchange(*mConfig);
    const ScopedValue Busy(mBusy, &Exchange);
    TRY(Exchange.Begin(mController, {FileName, Mode, {Options, OptionCount}}));
    const ByteSpan Packet = TRY(Exchange.Await());
    const bool IsRefusal = TftpOpCodeOf(Packet) == EFI_MTFTP4_OPCODE_ERROR;
    if (!IsRefusal) {
      Exchange.Abort(TftpError::RequestDenied, "Only asking");
    }
    *Length = static_cast<UINT32>(Packet.size());
    *Answer = reinterpret_cast<EFI_MTFTP4_PACKET*>(TRY(Buffer::CopyOf(Packet)).Release());
    return IsRefusal ? EFI_TFTP_ERROR : EFI_SUCCESS;
  }

  // Any other packet has no options.
  EFI_STATUS ParseOptions(UINT32 Length, const EFI_MTFTP4_PACKET* Packet, UINT32* Count,
                          EFI_MTFTP4_OPTION** Found) {
    if (Length == 0 || Packet == nullptr || Count == nullptr) {
      return EFI_INVALID_PARAMETER;
    }
    const ByteSpan Bytes = BytesAt(Packet, Length);
    Vector<EFI_MTFTP4_OPTION> Options;
    if (TftpOpCodeOf(Bytes) == EFI_MTFTP4_OPCODE_OACK) {
      Options = TRY(TftpOptionsOf(Bytes));
    }
    *Count = static_cast<UINT32>(Options.size());
    if (Found != nullptr) {
      *Found = Options.Release();
    }
    return *Count != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
  }

  EFI_STATUS ReadFile(EFI_MTFTP4_TOKEN* Token) {
    if (Token == nullptr || Token->Filename == nullptr ||
        (Token->OptionCount != 0 && Token->OptionList == nullptr) ||
        (Token->Buffer == nullptr && Token->CheckPacket == nullptr)) {
      return EFI_INVALID_PARAMETER;
    }
    TRY(CheckReady(Token->Event == nullptr && Token->OverrideData == nullptr &&
                   Token->TimeoutCallback == nullptr));
    TftpExchange Exchange(*mConfig);
    const ScopedValue Busy(mBusy, &Exchange);
    TRY(Exchange.Begin(mController,
                       {Token->Filename, Token->ModeStr, {Token->OptionList, Token->OptionCount}}));
    Token->Status = Download(Protocol, *Token, Exchange).Run();
    return Token->Status;
  }

  EFI_STATUS CheckReady(bool IsPlainRequest) const {
    if (!mConfig) {
      return EFI_NOT_STARTED;
    }
    return IsPlainRequest && QueryCurrentTpl() == TPL_APPLICATION ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }

  EFI_HANDLE mController;
  std::optional<EFI_MTFTP4_CONFIG_DATA> mConfig;
  TftpExchange* mBusy = nullptr;  // the exchange of the call under way
};

}  // namespace

constexpr ChildKind Mtftp4Children = ChildKind::Of<EFI_MTFTP4_SERVICE_BINDING_PROTOCOL, Mtftp4>();

}  // namespace services
