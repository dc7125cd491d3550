#include "shell/core/protocol/file_access.h"

#include "base/file_handle.h"
#include "base/protocol.h"
#include "shell/core/environment.h"
#include "shell/core/files/console_files.h"
#include "shell/core/files/env_var_file.h"
#include "shell/core/files/file_wrapper.h"
#include "shell/core/protocol/mappings.h"
#include "shell/core/protocol/paths.h"
#include "shell/core/shell_info.h"
#include "shell/framework/nul_file.h"
#include "shell/framework/tracked_files.h"

namespace shell {
namespace {

constexpr std::u16string_view VariablePrefix = u">v";

constexpr bool Has(OpenMode Mode, UINT64 Bit) { return (std::to_underlying(Mode) & Bit) != 0; }

// A lack of memory is not a missing file: a caller may go on to create that.
template <typename T>
Result<T> OrNotFound(Result<T> Outcome) {
  if (!Outcome && Outcome.error() != EFI_OUT_OF_RESOURCES) {
    return Failure(EFI_NOT_FOUND);
  }
  return Outcome;
}

Result<File> OpenVariable(ZStringView Name, OpenMode Mode) {
  if (!TRY(EnvIsVolatileVariable(Name)) && Has(Mode, EFI_FILE_MODE_WRITE)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return CreateEnvVarFile(Name);
}

Result<File> OpenFileOrVariable(ZStringView Name, OpenMode Mode, UINT64 Attributes) {
  if (Name.starts_with(VariablePrefix)) {
    return OpenVariable(Name.After(VariablePrefix.size()), Mode);
  }
  const DevicePath Path = TRY(OrNotFound(DevicePathOfFile(Name)));
  return OpenFileAtDevicePath(Path, Mode, Attributes);
}

Result<File> OpenByName(ZStringView Name, OpenMode Mode) {
  if (Name == u">i") {
    if (Has(Mode, EFI_FILE_MODE_WRITE)) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    // The caller will close what it gets, but a pipe or a redirected file is the shell's to close.
    const SHELL_FILE_HANDLE StdIn = ShellInfoObject.NewShellParametersProtocol->StdIn;
    return StdIn == &ShellStdInFile ? File(StdIn) : CreateBorrowedFile(StdIn);
  }
  if (Name == u">o" || Name == u">e") {
    if (Has(Mode, EFI_FILE_MODE_READ)) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    return File(Name == u">o" ? &ShellStdOutFile : &ShellStdErrFile);
  }
  return IsNulFileName(Name) ? File(&ShellNulFile) : OpenFileOrVariable(Name, Mode, 0);
}

}  // namespace

Result<File> OpenFileAtDevicePath(DevicePathView Path, OpenMode Mode, UINT64 Attributes) {
  const LocatedDevice Volume = TRY(VolumeOf(Path));
  const auto WithoutCreate = static_cast<OpenMode>(std::to_underlying(Mode) & ~EFI_FILE_MODE_CREATE);
  File Current = TRY(File::OpenVolume(Volume.Handle));
  for (const DevicePathNode Node : Volume.Remainder) {
    if (HasEndDevicePathType(Node)) {
      break;
    }
    const String Name = TRY(FileNameIn(Node));
    const bool IsLast = HasEndDevicePathType(Volume.Remainder.After(Node).FirstNode());
    Result<File> Next = Current.Open(Name, IsLast ? Mode : WithoutCreate, Attributes);
    if (!Next && !IsLast && Mode != WithoutCreate) {
      Next = Current.Open(Name, Mode, Attributes);
    }
    Current = TRY(std::move(Next));
  }
  return Current;
}

EFI_STATUS OpenFileByName(const CHAR16* FileName, SHELL_FILE_HANDLE* FileHandle, UINT64 Mode) {
  if (FileName == nullptr || FileHandle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *FileHandle = nullptr;
  *FileHandle = TRY(OpenByName(FileName, static_cast<OpenMode>(Mode))).Release();
  return EFI_SUCCESS;
}

EFI_STATUS CreateFile(const CHAR16* FileName, UINT64 FileAttribs, SHELL_FILE_HANDLE* FileHandle) {
  if (FileName == nullptr || FileHandle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *FileHandle = nullptr;
  *FileHandle = TRY(OpenFileOrVariable(FileName, OpenMode::Create, FileAttribs)).Release();
  return EFI_SUCCESS;
}

EFI_STATUS DeleteFileByName(const CHAR16* FileName) {
  SHELL_FILE_HANDLE Handle = nullptr;
  TRY(CreateFile(FileName, 0, &Handle));
  return FileHandleDeleteFile(Handle);
}

EFI_STATUS CloseFile(SHELL_FILE_HANDLE FileHandle) {
  ShellCommandForgetFileHandle(FileHandle);
  return FileHandleCloseFile(FileHandle);
}

EFI_STATUS OpenRoot(const EFI_DEVICE_PATH_PROTOCOL* Path, SHELL_FILE_HANDLE* FileHandle) {
  if (FileHandle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  return OpenRootByHandle(TRY(VolumeOf(TRY(OrNotFound(DevicePathView::From(Path))))).Handle, FileHandle);
}

EFI_STATUS OpenRootByHandle(EFI_HANDLE DeviceHandle, SHELL_FILE_HANDLE* FileHandle) {
  if (FileHandle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *FileHandle = nullptr;
  const Result<DevicePathView> Device = DevicePathOfHandle(DeviceHandle);
  if (!Device || !HasProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(DeviceHandle)) {
    return EFI_NOT_FOUND;
  }
  File Root = TRY(File::OpenVolume(DeviceHandle));
  if (Result<String> Names = MappingNamesOf(*Device); StatusOf(Names) != EFI_NOT_FOUND) {
    TRY(StatusOf(Names));
    TRY(ShellCommandTrackFileHandle(Root, *Names));
  }
  *FileHandle = Root.Release();
  return EFI_SUCCESS;
}

}  // namespace shell
