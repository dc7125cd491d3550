// The state that the parts of the shell's core share, and the values that it is built with.
#pragma once

#include "base/format.h"
#include "base/scope.h"
#include "device_path/device_path.h"
#include "hii/packages.h"
#include "shell/core/console/console_logger.h"
#include "shell/core/messages.h"
#include "uefi/shell.h"

namespace shell {

inline constexpr bool DefaultPageBreak = false;
inline constexpr bool DefaultInsertMode = true;
inline constexpr UINTN DefaultLogScreenCount = 3;
inline constexpr bool PromptLoopBelowLevel3 = false;
inline constexpr UINTN HistoryLimit = 32;
inline constexpr UINT32 MinimumSystemTableRevision = 0;

static_assert(DefaultLogScreenCount >= 3);

// The shell's own command line.
struct ShellOptions {
  static constexpr UINTN DefaultDelay = 5;

  bool Startup = false;
  bool NoStartup = false;
  bool NoConsoleOut = false;
  bool NoConsoleIn = false;
  bool NoInterrupt = false;
  bool NoMap = false;
  bool NoVersion = false;
  bool Exit = false;
  bool NoNest = false;
  UINTN Delay = DefaultDelay;  // in seconds
  String FileName;             // the script or program to run
  String FileOptions;          // its arguments, each behind a blank
};

// The two ends of the pipe stage that is running. Either may be null.
struct SPLIT_LIST {
  SHELL_FILE_HANDLE SplitStdOut = nullptr;
  SHELL_FILE_HANDLE SplitStdIn = nullptr;
};

struct ShellInfo {
  EFI_SHELL_PARAMETERS_PROTOCOL* NewShellParametersProtocol = nullptr;
  EFI_SHELL_PARAMETERS_PROTOCOL* ParentShellParameters = nullptr;
  EFI_SHELL_PROTOCOL* NewEfiShellProtocol = nullptr;
  bool RootShellInstance = false;
  bool PageBreakEnabled = DefaultPageBreak;
  bool InsertModeOn = DefaultInsertMode;
  volatile bool HaltOutput = false;  // set by the notification of Ctrl-S
  ShellOptions ShellInitSettings;
  Vector<String> BufferToFreeList;
  Vector<String> HistoryList;  // oldest first
  HiiPackageList ShellHiiHandle;
  DevicePath ShellImageDevicePath;
  DevicePath ShellImageFilePath;
  Owned<CONSOLE_LOGGER_RECORD> ConsoleInfo;
  SPLIT_LIST SplitList;
};

extern ShellInfo ShellInfoObject;

// Keeps a text alive until the running command ends, for the shell protocol's getters. Null on a failure.
const CHAR16* ListBufferForFree(Result<String> Text);

// Brackets a command: what is listed while this lives is freed with it.
class [[nodiscard]] FreeListScope : Pinned {
public:
  ~FreeListScope() { ShellInfoObject.BufferToFreeList.Truncate(mKept); }

private:
  UINTN mKept = ShellInfoObject.BufferToFreeList.size();
};

// A line that there is no memory for is dropped.
void AddToHistory(std::u16string_view Line);

// Prints one of `CoreMsg` at the cursor: `PrintCoreMessage(CoreMsg::InvalidMapping, {Name})`.
void PrintCoreMessage(StringId Id, FormatArgs Arguments = {});

}  // namespace shell
