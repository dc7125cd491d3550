// How the framework finds the running shell: through its two protocols or, failing those, the older pair.
#pragma once

#include "base/services.h"
#include "uefi/shell.h"

// The library's constructor and destructor.
EntryRoutine ShellLibClearProtocols;
DestructorRoutine ShellLibReleaseProtocols;

namespace shell {

struct SHELL_ENVIRONMENT2_PROTOCOL;
struct SHELL_INTERFACE_PROTOCOL;

// Each is null while it is not bound.
extern EFI_SHELL_PROTOCOL* gShellLibProtocol;
extern EFI_SHELL_PARAMETERS_PROTOCOL* gShellLibParameters;
extern SHELL_ENVIRONMENT2_PROTOCOL* gEfiShellEnvironment2;
extern SHELL_INTERFACE_PROTOCOL* gEfiShellInterface;

// The shell protocol's file members or, under an older shell, those of base/file_handle.h.
struct SHELL_FILE_FUNCTION_TABLE {
  decltype(EFI_SHELL_PROTOCOL::GetFileInfo) GetFileInfo;
  decltype(EFI_SHELL_PROTOCOL::SetFileInfo) SetFileInfo;
  decltype(EFI_SHELL_PROTOCOL::ReadFile) ReadFile;
  decltype(EFI_SHELL_PROTOCOL::WriteFile) WriteFile;
  decltype(EFI_SHELL_PROTOCOL::CloseFile) CloseFile;
  decltype(EFI_SHELL_PROTOCOL::DeleteFile) DeleteFile;
  decltype(EFI_SHELL_PROTOCOL::GetFilePosition) GetFilePosition;
  decltype(EFI_SHELL_PROTOCOL::SetFilePosition) SetFilePosition;
  decltype(EFI_SHELL_PROTOCOL::FlushFile) FlushFile;
  decltype(EFI_SHELL_PROTOCOL::GetFileSize) GetFileSize;
};

extern SHELL_FILE_FUNCTION_TABLE gFileFunctions;

// EFI_NOT_FOUND unless one of the two pairs is complete.
EFI_STATUS ShellLibBindProtocols(EFI_HANDLE ImageHandle);

// Runs before every command, which thereby sees the shell that runs it.
EFI_STATUS ShellLibRebind();

// The words of the command line being run, the command's name first.
std::span<const CHAR16* const> ShellLibCommandWords();

}  // namespace shell
