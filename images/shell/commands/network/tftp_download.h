// Fetching one file into memory through a configured MTFTP4 child.
#pragma once

#include "base/pages.h"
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

// EFI_UNSUPPORTED unless the server answers the "tsize" option with a size that memory could have.
Result<UINTN> TftpGetFileSize(EFI_MTFTP4_PROTOCOL& Mtftp4, const RemoteFile& File);

// Draws a progress bar meanwhile. Ctrl-C ends it with EFI_ABORTED.
Result<DownloadedFile> TftpDownloadFile(Invocation& Call, EFI_MTFTP4_PROTOCOL& Mtftp4, const RemoteFile& File,
                                        UINTN FileSize);

}  // namespace shell::network
