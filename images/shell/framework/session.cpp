#include "shell/framework/session.h"

#include "base/text.h"
#include "shell/framework/binding.h"
#include "shell/framework/older_shell.h"
#include "shell/framework/shortage.h"

namespace shell {
namespace {

// For the services that an older shell does not have.
Result<EFI_SHELL_PROTOCOL*> Shell() {
  if (gShellLibProtocol == nullptr) {
    return Failure(EFI_UNSUPPORTED);
  }
  return gShellLibProtocol;
}

std::optional<ZStringView> TextIfAny(const CHAR16* Text) {
  return Text == nullptr ? std::nullopt : std::optional<ZStringView>(Text);
}

const CHAR16* NullIfEmpty(ZStringView Text) { return Text.empty() ? nullptr : Text.c_str(); }

}  // namespace

bool ShellLibBreakRequested() {
  if (gShellLibProtocol != nullptr) {
    return gBS->CheckEvent(gShellLibProtocol->ExecutionBreak) == EFI_SUCCESS;
  }
  return gEfiShellEnvironment2 != nullptr && gEfiShellEnvironment2->BreakRequested();
}

void ShellLibSetPageBreak(bool Enabled) {
  constexpr INT32 StartRow = 1;
  if (gShellLibProtocol != nullptr) {
    Enabled ? gShellLibProtocol->EnablePageBreak() : gShellLibProtocol->DisablePageBreak();
  } else if (gEfiShellEnvironment2 != nullptr) {
    Enabled ? gEfiShellEnvironment2->EnablePageBreak(StartRow, false)
            : gEfiShellEnvironment2->DisablePageBreak();
  }
}

bool ShellLibBatchIsActive() { return gShellLibProtocol != nullptr && gShellLibProtocol->BatchIsActive(); }

EFI_STATUS ShellLibExecute(ZStringView CommandLine) {
  EFI_STATUS Ended = EFI_SUCCESS;
  TRY(TRY(Shell())->Execute(&gImageHandle, CommandLine.c_str(), nullptr, &Ended));
  return Ended;
}

std::optional<ZStringView> ShellLibGetEnv(ZStringView Name) {
  if (gShellLibProtocol != nullptr) {
    return TextIfAny(gShellLibProtocol->GetEnv(Name.c_str()));
  }
  return TextIfAny(gEfiShellEnvironment2 == nullptr ? nullptr
                                                    : gEfiShellEnvironment2->GetVariable(Name.c_str()));
}

std::optional<ShellValue> ShellLibGetEnvEx(ZStringView Name) {
  UINT32 Attributes = 0;
  const CHAR16* Value = Shell() ? gShellLibProtocol->GetEnvEx(Name.c_str(), &Attributes) : nullptr;
  if (Value == nullptr) {
    return std::nullopt;
  }
  return ShellValue{Value, (Attributes & EFI_VARIABLE_NON_VOLATILE) == 0};
}

EFI_STATUS ShellLibSetEnv(ZStringView Name, ZStringView Value, bool Volatile) {
  return TRY(Shell())->SetEnv(Name.c_str(), Value.c_str(), Volatile);
}

Result<Vector<ZStringView>> ShellLibEnvNames() {
  // The names follow one another, and an empty one ends them.
  Vector<ZStringView> Names;
  for (ZStringView Name = TRY(Shell())->GetEnv(nullptr); !Name.empty();
       Name = Name.c_str() + Name.size() + 1) {
    TRY(Names.Append(Name));
  }
  return Names;
}

std::optional<ShellValue> ShellLibGetAlias(ZStringView Alias) {
  BOOLEAN Volatile = false;
  const CHAR16* Command = Shell() ? gShellLibProtocol->GetAlias(Alias.c_str(), &Volatile) : nullptr;
  if (Command == nullptr) {
    return std::nullopt;
  }
  return ShellValue{Command, Volatile != 0};
}

EFI_STATUS ShellLibSetAlias(ZStringView Alias, ShellValue Command, bool Replace) {
  return TRY(Shell())->SetAlias(Command.Text.c_str(), Alias.c_str(), Replace, Command.Volatile);
}

EFI_STATUS ShellLibDeleteAlias(ZStringView Alias) {
  return TRY(Shell())->SetAlias(Alias.c_str(), nullptr, true, false);
}

Result<Vector<String>> ShellLibAliasNames() {
  const ZStringView Joined = TRY(Shell())->GetAlias(nullptr, nullptr);
  Vector<String> Names;
  for (const auto Name : Split(Joined, u';')) {
    TRY(Names.Append(TRY(String::Copy(Name))));
  }
  return Names;
}

std::optional<ZStringView> ShellLibCurrentDir(ZStringView Mapping) {
  if (gShellLibProtocol != nullptr) {
    return TextIfAny(gShellLibProtocol->GetCurDir(NullIfEmpty(Mapping)));
  }
  return TextIfAny(gEfiShellEnvironment2 == nullptr
                       ? nullptr
                       : gEfiShellEnvironment2->CurrentDirectory(NullIfEmpty(Mapping)));
}

EFI_STATUS ShellLibSetCurrentDir(ZStringView Directory, ZStringView Mapping) {
  return TRY(Shell())->SetCurDir(NullIfEmpty(Mapping), Directory.c_str());
}

Result<DevicePathView> ShellLibDevicePathOfMapping(ZStringView Mapping) {
  const EFI_DEVICE_PATH_PROTOCOL* Device = TRY(Shell())->GetDevicePathFromMap(Mapping.c_str());
  if (Device == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return DevicePathView::From(Device);
}

std::optional<ZStringView> ShellLibMappingsOf(DevicePathView Device) {
  const EFI_DEVICE_PATH_PROTOCOL* Path = Device.Raw();
  return TextIfAny(Shell() ? gShellLibProtocol->GetMapFromDevicePath(&Path) : nullptr);
}

EFI_STATUS ShellLibSetMapping(ZStringView Mapping, DevicePathView Device) {
  return TRY(Shell())->SetMap(Device.Raw(), Mapping.c_str());
}

EFI_STATUS ShellLibDeleteMapping(ZStringView Mapping) {
  return TRY(Shell())->SetMap(nullptr, Mapping.c_str());
}

Result<DevicePath> ShellLibDevicePathOfFile(ZStringView FileName) {
  EFI_DEVICE_PATH_PROTOCOL* Path = TRY(Shell())->GetDevicePathFromFilePath(FileName.c_str());
  if (Path == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return DevicePath::Adopt(Path);
}

Result<String> ShellLibFileOfDevicePath(DevicePathView Path) {
  CHAR16* Name = TRY(Shell())->GetFilePathFromDevicePath(Path.Raw());
  if (Name == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  return String::Adopt(Name);
}

Result<String> ShellLibDeviceName(EFI_HANDLE Device, EFI_SHELL_DEVICE_NAME_FLAGS Flags,
                                  AsciiZStringView Language) {
  CHAR16* Name = nullptr;
  const CHAR8* Wanted = Language.empty() ? nullptr : Language.c_str();
  TRY(NoteShortage(TRY(Shell())->GetDeviceName(Device, Flags, Wanted, &Name)));
  return String::Adopt(Name);
}

Result<String> ShellLibHelpText(ZStringView Command, ZStringView Sections) {
  CHAR16* Text = nullptr;
  TRY(TRY(Shell())->GetHelpText(Command.c_str(), NullIfEmpty(Sections), &Text));
  return String::Adopt(Text);
}

}  // namespace shell
