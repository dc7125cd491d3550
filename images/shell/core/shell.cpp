// The shell's life: start-up, the prompt loop, and shutdown.
#include "base/protocol.h"
#include "hii/string_package.h"
#include "shell/core/environment.h"
#include "shell/core/files/console_files.h"
#include "shell/core/nesting.h"
#include "shell/core/options.h"
#include "shell/core/parameters.h"
#include "shell/core/pipeline.h"
#include "shell/core/prompt.h"
#include "shell/core/protocol/aliases.h"
#include "shell/core/protocol/control_keys.h"
#include "shell/core/protocol/mappings.h"
#include "shell/core/protocol/shell_protocol.h"
#include "shell/core/redirection.h"
#include "shell/core/shell_info.h"
#include "shell/core/startup_script.h"
#include "shell/framework/binding.h"
#include "shell/framework/build_values.h"
#include "shell/framework/mappings.h"
#include "shell/framework/script.h"
#include "shell/framework/text.h"
#include "uefi/loaded_image.h"

namespace shell {
namespace {

constexpr EFI_GUID gShellPackageListGuid = "601059D1-F2D0-42B8-9236-63D198BC1BE0"_guid;
constexpr auto Strings = PackedStringPackages<EnglishOnly, CoreMsg::Table>();

constexpr UINT8 ScriptingLevel = 1;
constexpr UINT8 BasicLevel = 2;
constexpr UINT8 InteractiveLevel = 3;
static_assert(PcdShellSupportLevel <= InteractiveLevel);

UINT16 UefiMajorVersion() { return static_cast<UINT16>(gST->Hdr.Revision >> 16); }
UINT16 UefiMinorVersion() { return static_cast<UINT16>(gST->Hdr.Revision); }

Result<HiiPackageList> PublishStrings() {
  const Buffer Unpacked = TRY(UnpackStringPackages(Strings));
  return HiiPublishPackages(gShellPackageListGuid, gImageHandle, {Unpacked});
}

EFI_STATUS InstallServices() {
  Ignore(gBS->SetWatchdogTimer(0, 0, 0, nullptr));
  ShellInfoObject.ConsoleInfo = TRY(ConsoleLoggerStart(DefaultLogScreenCount));
  Ignore(gST->ConOut->EnableCursor(gST->ConOut, true));

  ShellInfoObject.ShellHiiHandle = OrEmpty(PublishStrings());
  if (!ShellInfoObject.ShellHiiHandle) {
    return EFI_NOT_STARTED;
  }
  TRY(InstallShellParameters());
  ShellInfoObject.NewEfiShellProtocol = TRY(InstallShellProtocol());
  TRY(ShellLibRebind());
  TRY(ShellCommandEnsureCollation());
  Ignore(EnvCacheInit());
  gWriteCwdVariable = [](ZStringView Value) { return EnvSetVariable(u"cwd", Value); };
  SetNestingLimit();
  return EFI_SUCCESS;
}

EFI_STATUS ReadOptions(ArgumentScope& Arguments) {
  const String Line = TRY(ReadShellCommandLine());
  const EFI_STATUS Status = Arguments.SwapInArguments(Line);
  if (Status == EFI_INVALID_PARAMETER) {
    PrintCoreMessage(CoreMsg::IncorrectArgument, {Line});
  }
  TRY(Status);
  ShellInfoObject.ShellInitSettings = TRY(ParseShellOptions(Line, Arguments.Arguments()));
  return EFI_SUCCESS;
}

// An image that was loaded from memory may have neither path.
EFI_STATUS GetImageDevicePaths() {
  const auto* Image = TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle));
  ShellInfoObject.ShellImageDevicePath =
      TRY(CloneDevicePath(OrEmpty(DevicePathOfHandle(Image->DeviceHandle))));
  ShellInfoObject.ShellImageFilePath = TRY(CloneDevicePath(OrEmpty(DevicePathView::From(Image->FilePath))));
  return EFI_SUCCESS;
}

void PrintBanner() {
  const EFI_SHELL_PROTOCOL& Shell = *ShellInfoObject.NewEfiShellProtocol;
  MoveToRowStart();
  PrintCoreMessage(CoreMsg::BannerShell, {SupportLevelName, Shell.MajorVersion, Shell.MinorVersion});
  PrintCoreMessage(CoreMsg::BannerSupplier, {SupplierText});
  PrintCoreMessage(CoreMsg::BannerFirmware,
                   {UefiMajorVersion(), UefiMinorVersion(), gST->FirmwareVendor, gST->FirmwareRevision});
}

void SetDefaultAliases() {
  for (const COMMAND_ALIAS& Entry : ShellCommandAliasList()) {
    Ignore(AliasVariableSet(Entry.CommandString, Entry.Alias, true));
  }
}

EFI_STATUS SetReadOnlyVariables() {
  using Version = ShortText<sizeof "4294967295.4294967295">;
  const EFI_SHELL_PROTOCOL& Shell = *ShellInfoObject.NewEfiShellProtocol;
  Ignore(EnvSetVariable(u"profiles", ShellCommandProfiles()));
  Ignore(EnvSetVariable(u"uefishellsupport", Version(u"%d", PcdShellSupportLevel).View()));
  Ignore(
      EnvSetVariable(u"uefishellversion", Version(u"%d.%d", Shell.MajorVersion, Shell.MinorVersion).View()));
  return EnvSetVariable(u"uefiversion", Version(u"%d.%d", UefiMajorVersion(), UefiMinorVersion()).View());
}

[[gnu::noinline]] EFI_STATUS SetUpEnvironment(const ShellOptions& Options) {
  if (PcdShellSupportLevel >= ScriptingLevel) {
    Ignore(ShellCommandBuildMappings());
  }
  if (!ShellInfoObject.RootShellInstance) {
    FollowCwdVariable();
  }
  Ignore(EnvSetVariable(u"nonesting", Options.NoNest ? u"True" : u"False"));
  TRY(GetImageDevicePaths());
  if (!Options.NoVersion) {
    PrintBanner();
  }
  if (PcdShellSupportLevel >= BasicLevel && !Options.NoMap) {
    Ignore(RunCommandLine(u"map"));
  }
  SetDefaultAliases();
  return SetReadOnlyVariables();
}

EFI_STATUS SetUpKeyboard(const ShellOptions& Options, ConsoleInputSwap& Input) {
  if (!Options.NoInterrupt) {
    TRY(RegisterCtrlCMonitor());
  }
  if (!Options.NoConsoleIn) {
    return RegisterCtrlSMonitor();
  }
  // A shell started from this one would prompt for ever, if it inherited a line editor that gets no keys.
  if (SHELL_FILE_HANDLE& StdIn = ShellInfoObject.NewShellParametersProtocol->StdIn; IsKeyboard(StdIn)) {
    StdIn = &ShellNulFile;
  }
  return Input.SwapIn(&ShellNulFile);
}

EFI_STATUS RunShell() {
  TRY(InstallServices());
  ArgumentScope Arguments(*ShellInfoObject.NewShellParametersProtocol);
  TRY(ReadOptions(Arguments));
  const ShellOptions& Options = ShellInfoObject.ShellInitSettings;
  TRY(SetUpEnvironment(Options));
  ConsoleInputSwap Input;
  TRY(SetUpKeyboard(Options, Input));

  if (PcdShellSupportLevel >= ScriptingLevel) {
    TRY(RunStartupScript());
  }
  const bool HasPrompt = PcdShellSupportLevel >= InteractiveLevel || PromptLoopBelowLevel3;
  if (HasPrompt && !Options.Exit && !Options.NoConsoleIn && !ShellCommandExitRequested()) {
    RunPromptLoop();
  }
  return EFI_SUCCESS;
}

// Start-up may have failed at any step.
void ShutDown() {
  if (ShellInfoObject.NewShellParametersProtocol != nullptr) {
    RemoveShellParameters();
  }
  if (ShellInfoObject.NewEfiShellProtocol != nullptr) {
    if (ShellInfoObject.RootShellInstance) {
      Ignore(EnvSetVariable(u"cwd", {}));
    }
    Ignore(RemoveShellProtocolAndKeys());
  }
  ShellInfoObject = {};
  EnvCacheFree();
  Scratch<String>::FreeSpares();
  Scratch<Vector<CHAR16*>>::FreeSpares();
}

}  // namespace
}  // namespace shell

EFI_STATUS ShellEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE* SystemTable) {
  if (SystemTable->Hdr.Revision < shell::MinimumSystemTableRevision) {
    return EFI_INCOMPATIBLE_VERSION;
  }
  TRY(gST->ConOut->ClearScreen(gST->ConOut));
  const EFI_STATUS Status = shell::RunShell();
  shell::ShutDown();
  return shell::ShellCommandExitRequested() ? EFI_STATUS{shell::ShellCommandExitValue()} : Status;
}
