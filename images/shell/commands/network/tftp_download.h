// Fetching one file into memory through a configured MTFTP4 child.
#pragma once

#include "base/event.h"
#include "base/pages.h"
#include "base/scope.h"
#include "shell/framework/command.h"
#include "uefi/mtftp4.h"

namespace shell::network {

struct RemoteFile {
  ZStringView Path;
  AsciiString AsciiPath;
  UINT16 BlockSize;
};

struct DownloadedFile {
  Pages Memory;
  ByteSpan Data;  // what has arrived, which may be less than was announced
};

// The child's calls look at no key, and a silent server keeps one waiting for as long as its tries last.
// While this lives, Ctrl-C resets the child, which ends the call under way with EFI_ABORTED.
class TftpBreakWatch : Pinned {
public:
  TftpBreakWatch(Invocation& Call, EFI_MTFTP4_PROTOCOL& Mtftp4) : mCall(Call), mMtftp4(Mtftp4) {}

  EFI_STATUS Start();

private:
  void Look();

  Invocation& mCall;
  EFI_MTFTP4_PROTOCOL& mMtftp4;
  Event mTimer;
};

// EFI_UNSUPPORTED unless the server answers the "tsize" option with a size that memory could have.
Result<UINTN> TftpGetFileSize(EFI_MTFTP4_PROTOCOL& Mtftp4, const RemoteFile& File);

// Draws a progress bar meanwhile.
Result<DownloadedFile> TftpDownloadFile(Invocation& Call, EFI_MTFTP4_PROTOCOL& Mtftp4, const RemoteFile& File,
                                        UINTN FileSize);

}  // namespace shell::network
