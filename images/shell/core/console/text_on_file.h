// Consoles whose other side is a file, so that redirection reaches programs that use the system table.
// Each is on a handle of its own until it is destroyed, and borrows its file.
#pragma once

#include "base/event.h"
#include "base/file.h"
#include "base/protocol.h"
#include "base/scope.h"
#include "uefi/console.h"

namespace shell {

struct TEXT_IN_ON_FILE : Pinned {
  EFI_HANDLE InstallHandle() const { return Installed.Handle(); }

  EFI_SIMPLE_TEXT_INPUT_PROTOCOL TextIn{};
  FileView InputFile;
  UINT64 RemainingBytes = 0;
  UINT64 CharacterBytes = 0;  // what one key takes of them
  File Snapshot;              // stands in for a variable, which can only be read whole
  Event KeyEvent;
  InstalledProtocol Installed;
};

struct TEXT_OUT_ON_FILE : Pinned {
  EFI_HANDLE InstallHandle() const { return Installed.Handle(); }

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL TextOut{};
  EFI_SIMPLE_TEXT_OUTPUT_MODE Mode{};
  FileView OutputFile;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ReplacedTextOut = nullptr;
  InstalledProtocol Installed;
};

// Gives what is left of the file as keys, and then EFI_NOT_READY. AsciiStdIn says that the file is an
// 8-bit one behind its wrapper.
Result<Owned<TEXT_IN_ON_FILE>> CreateTextInOnFile(FileView Input, bool AsciiStdIn = false);

// Only text reaches the file. The screen's size is still that of the replaced console.
Result<Owned<TEXT_OUT_ON_FILE>> CreateTextOutOnFile(FileView Output,
                                                    EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& ReplacedTextOut);

}  // namespace shell
