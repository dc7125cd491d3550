#include "shell/core/protocol/shell_protocol.h"

#include "base/event.h"
#include "base/file_handle.h"
#include "base/protocol.h"
#include "base/text.h"
#include "shell/core/help_page.h"
#include "shell/core/protocol/aliases.h"
#include "shell/core/protocol/control_keys.h"
#include "shell/core/protocol/execute.h"
#include "shell/core/protocol/file_access.h"
#include "shell/core/protocol/file_list.h"
#include "shell/core/protocol/file_search.h"
#include "shell/core/protocol/mappings.h"
#include "shell/core/protocol/names.h"
#include "shell/core/protocol/paths.h"
#include "shell/core/protocol/variables.h"
#include "shell/core/shell_info.h"
#include "shell/framework/script.h"

namespace shell {
namespace {

EFI_STATUS GetHelpText(const CHAR16* Command, const CHAR16* Sections, CHAR16** HelpText) {
  constexpr std::u16string_view ImageExtension = u".efi";
  if (Command == nullptr || HelpText == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *HelpText = nullptr;
  String Name = TRY(String::Copy(Command));
  const std::optional<ZStringView> ManFileName = ShellCommandManFileName(Name);
  if (!ManFileName && Name.size() > ImageExtension.size() && EndsWithIgnoreCase(Name, ImageExtension)) {
    Name.Truncate(Name.size() - ImageExtension.size());
  }
  const auto Wanted = Sections == nullptr ? std::nullopt : std::optional<std::u16string_view>(Sections);
  *HelpText = TRY(TRY(FindHelpPage(ManFileName.value_or(Name), Name, Wanted)).Release());
  return EFI_SUCCESS;
}

BOOLEAN BatchIsActive() { return ShellCommandCurrentScript() != nullptr; }
BOOLEAN IsRootShell() { return ShellInfoObject.RootShellInstance; }
void EnablePageBreak() { ShellInfoObject.PageBreakEnabled = true; }
void DisablePageBreak() { ShellInfoObject.PageBreakEnabled = false; }
BOOLEAN GetPageBreak() { return ShellInfoObject.PageBreakEnabled; }

constinit EFI_SHELL_PROTOCOL gShellProtocol{
    .Execute = Execute,
    .GetEnv = GetEnv,
    .SetEnv = SetEnv,
    .GetAlias = GetAlias,
    .SetAlias = SetAlias,
    .GetHelpText = GetHelpText,
    .GetDevicePathFromMap = GetDevicePathFromMap,
    .GetMapFromDevicePath = GetMapFromDevicePath,
    .GetDevicePathFromFilePath = GetDevicePathFromFilePath,
    .GetFilePathFromDevicePath = GetFilePathFromDevicePath,
    .SetMap = SetMap,
    .GetCurDir = GetCurDir,
    .SetCurDir = SetCurDir,
    .OpenFileList = OpenFileList,
    .FreeFileList = FreeFileList,
    .RemoveDupInFileList = RemoveDupInFileList,
    .BatchIsActive = BatchIsActive,
    .IsRootShell = IsRootShell,
    .EnablePageBreak = EnablePageBreak,
    .DisablePageBreak = DisablePageBreak,
    .GetPageBreak = GetPageBreak,
    .GetDeviceName = GetDeviceName,
    .GetFileInfo = FileHandleFetchInfo,
    .SetFileInfo = FileHandleStoreInfo,
    .OpenFileByName = OpenFileByName,
    .CloseFile = CloseFile,
    .CreateFile = CreateFile,
    .ReadFile = FileHandleReadData,
    .WriteFile = FileHandleWriteData,
    .DeleteFile = FileHandleDeleteFile,
    .DeleteFileByName = DeleteFileByName,
    .GetFilePosition = FileHandleTell,
    .SetFilePosition = FileHandleSeek,
    .FlushFile = FileHandleFlushData,
    .FindFiles = FindFiles,
    .FindFilesInDir = FindFilesInDir,
    .GetFileSize = FileHandleQuerySize,
    .OpenRoot = OpenRoot,
    .OpenRootByHandle = OpenRootByHandle,
    .ExecutionBreak = nullptr,
    .MajorVersion = SHELL_MAJOR_VERSION,
    .MinorVersion = SHELL_MINOR_VERSION,
    .RegisterGuidName = RegisterGuidName,
    .GetGuidName = GetGuidName,
    .GetGuidFromName = GetGuidFromName,
    .GetEnvEx = GetEnvEx,
};

// Another shell's instance, whose place this one has taken.
struct OLD_SHELL_RECORD {
  EFI_HANDLE Handle;
  EFI_SHELL_PROTOCOL* Interface;
};

constinit Vector<OLD_SHELL_RECORD> gOldShellList;
constinit InstalledProtocol gOnOwnHandle;

EFI_STATUS TakePlaceOfOtherShells() {
  const Result<Vector<EFI_HANDLE>> Handles = HandlesWith<EFI_SHELL_PROTOCOL>();
  if (StatusOf(Handles) == EFI_NOT_FOUND) {
    gOnOwnHandle = TRY(InstalledProtocol::Install(gImageHandle, gShellProtocol));
    return EFI_SUCCESS;
  }
  TRY(StatusOf(Handles));
  TRY(gOldShellList.Reserve(Handles->size()));
  for (const EFI_HANDLE Handle : *Handles) {
    EFI_SHELL_PROTOCOL* Old = TRY(ProtocolOn<EFI_SHELL_PROTOCOL>(Handle));
    TRY(gBS->ReinstallProtocolInterface(Handle, &EFI_SHELL_PROTOCOL::Guid, Old, &gShellProtocol));
    TRY(gOldShellList.Append({Handle, Old}));
  }
  return EFI_SUCCESS;
}

void UninstallShellProtocol() {
  gOnOwnHandle = {};
  for (const OLD_SHELL_RECORD& Old : std::exchange(gOldShellList, {})) {
    Ignore(gBS->ReinstallProtocolInterface(Old.Handle, &EFI_SHELL_PROTOCOL::Guid, &gShellProtocol,
                                           Old.Interface));
  }
  const Event Closing(std::exchange(gShellProtocol.ExecutionBreak, nullptr));
}

}  // namespace

Result<EFI_SHELL_PROTOCOL*> InstallShellProtocol() {
  gShellProtocol.ExecutionBreak = TRY(Event::Create()).Release();
  if (const EFI_STATUS Status = TakePlaceOfOtherShells(); IsError(Status)) {
    UninstallShellProtocol();
    return Failure(Status);
  }
  return &gShellProtocol;
}

EFI_STATUS RemoveShellProtocolAndKeys() {
  const EFI_STATUS Status = UnregisterKeyMonitors();
  UninstallShellProtocol();
  return Status;
}

}  // namespace shell
