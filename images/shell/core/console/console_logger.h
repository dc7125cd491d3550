// The console output while the shell runs. It passes everything on to the console that it replaced, keeps
// it for scrolling back, and pauses at a page break or after Ctrl-S.
#pragma once

#include "base/protocol.h"
#include "base/scope.h"
#include "shell/core/console/console_log.h"

namespace shell {

struct CONSOLE_LOGGER_RECORD : Pinned {
  static constexpr UINT32 ExpectedSignature = Signature32("coPD");

  // Puts the replaced console back.
  ~CONSOLE_LOGGER_RECORD();

  UINTN Signature = ExpectedSignature;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL LoggerConOut{};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* OldConOut = nullptr;
  EFI_HANDLE OldConsoleHandle = nullptr;
  UINTN ScreenCount = 0;
  ConsoleLog Log;
  bool LoggingEnabled = true;  // false refuses output: the user quit at a page break
  UINTN PageRowCount = 0;      // rows since the last page break
  InstalledProtocol Installed;
};

// The logger is the system table's console until the record is destroyed.
Result<Owned<CONSOLE_LOGGER_RECORD>> ConsoleLoggerStart(UINTN ScreenCountToKeep);

}  // namespace shell
