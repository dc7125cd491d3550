#include "shell/core/startup_script.h"

#include "base/path.h"
#include "base/text.h"
#include "shell/core/pipeline.h"
#include "shell/core/prompt.h"
#include "shell/core/protocol/file_access.h"
#include "shell/core/script_engine.h"
#include "shell/core/shell_info.h"
#include "shell/framework/file.h"
#include "shell/framework/script.h"
#include "uefi/device_path_nodes.h"

namespace shell {
namespace {

constexpr ZStringView StartupScriptName = u"startup.nsh";
constexpr UINTN MicrosecondsPerSecond = 1'000'000;

EFI_STATUS RunNamedFile(const ShellOptions& Options) {
  const String Line = TRY(String::Join({Options.FileName, u" ", Options.FileOptions}));
  EFI_STATUS CommandStatus = EFI_SUCCESS;
  const EFI_STATUS Status = ExecuteCommandLine(Line, &CommandStatus);
  if (Options.Exit) {
    const bool DidNotRun = IsError(Status) && CommandStatus == EFI_SUCCESS;
    ShellCommandRequestExit(false, static_cast<UINT64>(DidNotRun ? Status : CommandStatus));
  }
  return Status;
}

// Any key ends the countdown. Tells whether it was Esc.
bool UserSkipsScript(const ShellOptions& Options) {
  EFI_INPUT_KEY Key{};
  bool HasKey = false;
  Ignore(gST->ConOut->EnableCursor(gST->ConOut, false));
  for (UINTN Seconds = Options.Delay; Seconds != 0 && !HasKey; --Seconds) {
    MoveToRowStart();
    PrintCoreMessage(CoreMsg::Countdown, {Seconds});
    Ignore(gBS->Stall(MicrosecondsPerSecond));
    HasKey = !Options.NoConsoleIn && !IsError(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));
  }
  PrintCoreMessage(CoreMsg::NewLine);
  Ignore(gST->ConOut->EnableCursor(gST->ConOut, true));
  return HasKey && Key.UnicodeChar == 0 && Key.ScanCode == SCAN_ESC;
}

Result<ShellFile> OpenBesideImage() {
  const EFI_DEVICE_PATH_PROTOCOL* Device = ShellInfoObject.ShellImageDevicePath.Raw();
  std::u16string_view MapNames =
      ZStringView(ShellInfoObject.NewEfiShellProtocol->GetMapFromDevicePath(&Device));
  const DevicePathNode FileNode = ShellInfoObject.ShellImageFilePath.View().FirstNode();
  if (MapNames.empty() || FileNode.Kind() != FILEPATH_DEVICE_PATH::Kind) {
    return Failure(EFI_NOT_FOUND);
  }
  String Path = TRY(String::Copy(PackedText::In(FileNode.Payload())));
  TRY(Path.Insert(0, TakeUntil(MapNames, u';')));
  RemoveLastPathElement(Path);
  TRY(Path.Append(StartupScriptName));
  return ShellLibOpenByName(Path, OpenMode::Read);
}

EFI_STATUS FindAndRunStartupScript() {
  Result<ShellFile> Script = OpenBesideImage();
  if (!Script) {
    Script = OpenOnShellDevice(StartupScriptName);
  }
  if (Script) {
    return RunScriptFromHandle(std::move(*Script), StartupScriptName, {});
  }
  const auto FullName = ShellLibFindInPath(StartupScriptName);
  return FullName ? RunScript(*FullName, {}) : EFI_SUCCESS;
}

}  // namespace

EFI_STATUS RunStartupScript() {
  const ShellOptions& Options = ShellInfoObject.ShellInitSettings;
  if (!Options.Startup && !Options.FileName.empty()) {
    return RunNamedFile(Options);
  }
  if ((Options.NoStartup && !Options.Startup) || UserSkipsScript(Options)) {
    return EFI_SUCCESS;
  }
  return FindAndRunStartupScript();
}

Result<ShellFile> OpenOnShellDevice(std::u16string_view FileName) {
  const DevicePath FileNode = TRY(BuildFileDevicePath(nullptr, FileName));
  const DevicePath Path = TRY(JoinDevicePaths(ShellInfoObject.ShellImageDevicePath, FileNode));
  return ShellFile(TRY(OpenFileAtDevicePath(Path, OpenMode::Read)).Release());
}

}  // namespace shell
