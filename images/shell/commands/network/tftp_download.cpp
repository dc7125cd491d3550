/*
 * Asks a TFTP server for the size of a file, then reads the file into pages allocated for that
 * size. The caller passes the result of TftpGetFileSize to TftpDownloadFile, where it sets both
 * the buffer and the scale of the progress bar. During the read the protocol calls
 * TftpCheckPacket, which reaches the progress object through the token's Context. A break is
 * noticed in two places: a periodic timer resets the child, and the progress object refuses
 * further data.
 */
#include "shell/commands/network/tftp_download.h"

#include "base/text.h"
#include "shell/commands/network/tftp_messages.h"

namespace shell::network {
namespace {

constexpr const CHAR8* SizeOption = "tsize";
constexpr const CHAR8* BlockSizeOption = "blksize";

constexpr std::u16string_view Frame = u"[                                        ]";
constexpr UINTN CellCount = Frame.size() - 2;
// Redraw backs up by this many characters, so it must match the width of both print formats below:
// the frame, a space, seven digits and " Kb".
constexpr UINTN LineLength = Frame.size() + std::u16string_view(u" 1234567 Kb").size();
constexpr UINTN Kilobyte = 1024;

// Often enough that Ctrl-C seems to end the command at once.
constexpr UINT64 BreakLookPeriod = Milliseconds(250);
// While the blocks flow, Ctrl-C is also looked for once in so many bytes, so that it ends the transfer where
// it stands; that spares a firmware call for each packet of the file.
constexpr UINTN BreakInterval = 64 * Kilobyte;

class TFTP_DOWNLOAD_PROGRESS {
public:
  TFTP_DOWNLOAD_PROGRESS(Invocation& Call, UINTN FileSize) : mCall(Call), mFileSize(FileSize) {}

  UINTN BytesReceived() const { return mBytesReceived; }

  // EFI_ABORTED after a break, which ends the transfer.
  EFI_STATUS Add(UINTN Size) {
    // The first data draws the empty frame, because Redraw begins by backing up over a line that
    // is already there.
    if (mBytesReceived == 0) {
      ShellLibPrint(u"%s       0 Kb", Frame);
    }
    const UINTN Before = mBytesReceived;
    mBytesReceived += Size;
    // An announced size of 0 would divide by zero, and a server that sends more than it announced
    // would run past the frame. 512 of 1024 bytes fill half the cells.
    const UINTN Step = mFileSize == 0 ? 0 : std::min(mBytesReceived * CellCount / mFileSize, CellCount);
    if (Step > mStepShown) {
      mStepShown = Step;
      Redraw();
    }
    // True when this block crosses a multiple of the interval, whatever the block size: from 65000
    // to 66000 bytes the quotient goes from 0 to 1.
    const bool IsTimeToLook = Before / BreakInterval != mBytesReceived / BreakInterval;
    return IsTimeToLook && mCall.BreakRequested() ? EFI_ABORTED : EFI_SUCCESS;
  }

private:
  void Redraw() const {
    std::array<CHAR16, LineLength> Erase;
    Erase.fill(u'\b');
    std::array<CHAR16, Frame.size()> Bar;
    std::ranges::copy(Frame, Bar.begin());
    std::ranges::fill(std::span(Bar).subspan(1, mStepShown), u'=');
    // The arrow replaces the last '=': step 3 gives "[==>". Steps run from 1 to CellCount here, so
    // both brackets survive.
    Bar[mStepShown] = u'>';
    ShellLibPrint(u"%s%s %7d Kb", std::u16string_view(Erase), std::u16string_view(Bar),
                  mBytesReceived / Kilobyte);
  }

  Invocation& mCall;
  UINTN mFileSize;
  UINTN mBytesReceived = 0;
  UINTN mStepShown = 0;
};

EFI_STATUS TftpCheckPacket(EFI_MTFTP4_PROTOCOL*, EFI_MTFTP4_TOKEN* Token, UINT16 PacketLen,
                           const EFI_MTFTP4_PACKET* Packet) {
  // The length is tested first, since a shorter packet has no full header to subtract. The opcode
  // arrives in network byte order. Other packets, such as an option acknowledgement, pass
  // uncounted.
  if (PacketLen >= TftpDataHeaderSize && std::byteswap(LoadUnaligned16(Packet)) == EFI_MTFTP4_OPCODE_DATA) {
    return static_cast<TFTP_DOWNLOAD_PROGRESS*>(Token->Context)->Add(PacketLen - TftpDataHeaderSize);
  }
  return EFI_SUCCESS;
}

// They point into the packet.
Result<Vector<EFI_MTFTP4_OPTION>> OptionsOf(EFI_MTFTP4_PROTOCOL& Mtftp4, UINT32 Length,
                                            const EFI_MTFTP4_PACKET* Packet) {
  UINT32 Count = 0;
  EFI_MTFTP4_OPTION* Options = nullptr;
  const EFI_STATUS Status = Mtftp4.ParseOptions(&Mtftp4, Length, Packet, &Count, &Options);
  // A packet without options gives an empty list, not an error.
  if (Status == EFI_NOT_FOUND) {
    return Vector<EFI_MTFTP4_OPTION>();
  }
  TRY(Status);
  return Vector<EFI_MTFTP4_OPTION>::Adopt(Options, Count);
}

}  // namespace

EFI_STATUS TftpBreakWatch::Start() {
  mTimer = TRY(Event::Calling<&TftpBreakWatch::Look>(*this, TPL_CALLBACK, EVT_TIMER));
  return mTimer.SetTimer(TimerPeriodic, BreakLookPeriod);
}

// Runs at TPL_CALLBACK, inside the child's call.
void TftpBreakWatch::Look() {
  if (mCall.BreakRequested()) {
    // Configuring with no data resets the child. The timer is then cancelled, so this happens
    // once.
    Ignore(mMtftp4.Configure(&mMtftp4, nullptr));
    Ignore(mTimer.SetTimer(TimerCancel, 0));
  }
}

Result<UINTN> TftpGetFileSize(EFI_MTFTP4_PROTOCOL& Mtftp4, const RemoteFile& File) {
  // The client sends "0", and a server that knows the option answers with the real size.
  const EFI_MTFTP4_OPTION Question{SizeOption, "0"};
  UINT32 Length = 0;
  EFI_MTFTP4_PACKET* Packet = nullptr;
  const EFI_STATUS Status =
      Mtftp4.GetInfo(&Mtftp4, nullptr, File.AsciiPath.c_str(), nullptr, 1, &Question, &Length, &Packet);
  const Owned<void> Answer(Packet);  // a refusal comes with a packet too
  TRY(Status);

  // The strings of these options lie in the packet, so Answer has to outlive them.
  const Vector<EFI_MTFTP4_OPTION> Options = TRY(OptionsOf(Mtftp4, Length, Packet));
  const EFI_MTFTP4_OPTION* Found = FindIf(Options, [](const EFI_MTFTP4_OPTION& Option) {
    return AsciiZStringView(Option.OptionStr).starts_with(SizeOption);
  });
  const std::optional<UINT64> Size =
      Found != nullptr ? ParseDigits(AsciiZStringView(Found->ValueStr), 10) : std::nullopt;
  // Refuses a size that would wrap around when rounded up to whole pages.
  if (!Size || !CheckedAdd(*Size, EFI_PAGE_SIZE - 1)) {
    return Failure(EFI_UNSUPPORTED);
  }
  return *Size;
}

Result<DownloadedFile> TftpDownloadFile(Invocation& Call, EFI_MTFTP4_PROTOCOL& Mtftp4, const RemoteFile& File,
                                        UINTN FileSize) {
  // An empty file still gets one page, so that the token has a buffer.
  Pages Memory = TRY(Pages::Allocate(std::max<UINTN>(PagesFor(FileSize), 1)));
  TFTP_DOWNLOAD_PROGRESS Progress(Call, FileSize);
  std::array<CHAR8, sizeof("65535")> BlockSizeText;
  AsciiStrFormat(BlockSizeText, "%d", File.BlockSize);
  const EFI_MTFTP4_OPTION BlockSize{BlockSizeOption, BlockSizeText.data()};
  EFI_MTFTP4_TOKEN Token{.Filename = File.AsciiPath.c_str(),
                         .BufferSize = FileSize,
                         .Buffer = Memory.Bytes().data(),
                         .Context = &Progress,
                         .CheckPacket = TftpCheckPacket};
  // The default block size is what a server uses unasked, so the option is left out.
  if (File.BlockSize != TftpDefaultBlockSize) {
    Token.OptionCount = 1;
    Token.OptionList = &BlockSize;
  }

  Call.Print(TftpMsg::Downloading, File.Path);
  // The token has no event, so the call returns only when the transfer is over; until then the
  // locals it points to stay alive.
  const EFI_STATUS Status = Mtftp4.ReadFile(&Mtftp4, &Token);
  Call.Print(TftpMsg::LineEnd);
  TRY(Status);
  // The smallest of the three counts wins: if 1000 bytes were announced and 900 arrived, Data
  // covers 900.
  const ByteSpan Data =
      Memory.Bytes().first(std::min<UINTN>({FileSize, Token.BufferSize, Progress.BytesReceived()}));
  return DownloadedFile{std::move(Memory), Data};
}

}  // namespace shell::network
