#include "shell/framework/file.h"

#include "base/file_handle.h"
#include "base/path.h"
#include "base/text.h"
#include "shell/framework/binding.h"
#include "shell/framework/nul_file.h"
#include "shell/framework/older_shell.h"
#include "shell/framework/session.h"
#include "shell/framework/tracked_files.h"
#include "uefi/device_path_nodes.h"

namespace shell {
namespace {

Result<ShellFile> OpenThroughShell(ZStringView FileName, OpenMode Mode) {
  EFI_FILE_PROTOCOL* Handle = nullptr;
  TRY(gShellLibProtocol->OpenFileByName(FileName.c_str(), &Handle, std::to_underlying(Mode)));
  return ShellFile(Handle);
}

Result<ShellFile> UnlessDirectory(ShellFile Opened) {
  if (FileHandleIsDir(Opened) == EFI_SUCCESS) {
    return Failure(EFI_ACCESS_DENIED);
  }
  return Opened;
}

Result<ShellFile> CreateNewFile(ZStringView FileName, UINT64 Attributes) {
  String Parent = TRY(String::Copy(FileName));
  NormalizePath(Parent);
  if (RemoveLastPathElement(Parent)) {
    Ignore(ShellLibMakeDirectory(Parent));
  }

  ShellFile Created = TRY(OpenThroughShell(FileName, OpenMode::Create));
  const FileInfo Info = OrEmpty(ShellLibFileGetInfo(Created));
  if (Info && IsDirectory(*Info)) {
    return Failure(EFI_ACCESS_DENIED);
  }
  if (Info && Info->Attribute != Attributes) {
    Info->Attribute = Attributes;
    TRY(ShellLibFileSetInfo(Created, *Info));
  }
  return Created;
}

Result<ShellFile> OpenOrCreateFile(ZStringView FileName, UINT64 Attributes) {
  Result<ShellFile> Existing = OpenThroughShell(FileName, OpenMode::ReadWrite);
  if (StatusOf(Existing) == EFI_NOT_FOUND) {
    return CreateNewFile(FileName, Attributes);
  }
  return UnlessDirectory(TRY(std::move(Existing)));
}

Result<ShellFile> OpenThroughOlderShell(ZStringView FileName, OpenMode Mode, UINT64 Attributes) {
  if (gEfiShellEnvironment2 == nullptr) {
    return Failure(EFI_UNSUPPORTED);
  }
  const Result<DevicePath> Path = DevicePath::Adopt(gEfiShellEnvironment2->PathOfName(FileName.c_str()));
  if (!Path) {
    return Failure(EFI_DEVICE_ERROR);
  }
  return ShellLibOpenByDevicePath(*Path, Mode, Attributes);
}

Result<File> OpenNode(FileView Directory, DevicePathNode Node, OpenMode Mode, UINT64 Attributes) {
  if (Node.Kind() != FILEPATH_DEVICE_PATH::Kind) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const String Name = TRY(String::Copy(PackedText::In(Node.Payload())));
  if (Mode != OpenMode::Create) {
    return Directory.Open(Name, Mode);
  }
  Result<File> Existing = Directory.Open(Name, OpenMode::ReadWrite);
  return Existing ? std::move(Existing) : Directory.Open(Name, Mode, Attributes);
}

// The root of a mapping counts as a directory even when it cannot be opened.
bool NamesRoot(ZStringView Name) {
  if (gShellLibProtocol == nullptr) {
    return !Name.empty() && Name.find(u'\\') == Name.size() - 1;
  }
  if (!(Name.ends_with(u":\\") || Name.ends_with(u":/")) || Name.find(u':') != Name.size() - 2) {
    return false;
  }
  const Result<String> Mapping = String::Copy(Name.substr(0, Name.size() - 1));
  return Mapping && ShellLibDevicePathOfMapping(*Mapping);
}

Result<String> FileNamed(std::initializer_list<std::u16string_view> Pieces) {
  String Name = TRY(String::Join(Pieces));

  // Lack of memory ends a search, which might otherwise find another file of that name further on.
  if (const EFI_STATUS Status = ShellLibPathIsFile(Name); Status != EFI_SUCCESS) {
    return Failure(Status == EFI_OUT_OF_RESOURCES ? Status : EFI_NOT_FOUND);
  }
  return Name;
}

bool GoesOn(const Result<String>& Search) { return StatusOf(Search) == EFI_NOT_FOUND; }

// The shell's own streams have no information, and are no directories.
Result<bool> IsOpenDirectory(FileView Opened) {
  const Result<FileInfo> Info = Opened.Info();
  if (StatusOf(Info) == EFI_OUT_OF_RESOURCES) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  return Info && IsDirectory(**Info);
}

}  // namespace

bool IsOnVolume(ZStringView FileName) { return !FileName.starts_with(u'>') && !IsNulFileName(FileName); }

EFI_STATUS ShellFile::Close() { return *this ? gFileFunctions.CloseFile(Release()) : EFI_SUCCESS; }

EFI_STATUS ShellFile::Delete() {
  // The protocol's DeleteFile, unlike its CloseFile, leaves the remembered path behind.
  ShellCommandForgetFileHandle(*this);
  return gFileFunctions.DeleteFile(Release());
}

Result<ShellFile> ShellLibOpenByName(ZStringView FileName, OpenMode Mode, UINT64 Attributes) {
  if (gShellLibProtocol == nullptr) {
    return OpenThroughOlderShell(FileName, Mode, Attributes);
  }
  if (Mode == OpenMode::Create && (Attributes & EFI_FILE_DIRECTORY) != 0) {
    return ShellLibMakeDirectory(FileName);
  }
  if (Mode == OpenMode::Create && IsOnVolume(FileName)) {
    return OpenOrCreateFile(FileName, Attributes);
  }
  return OpenThroughShell(FileName, Mode);
}

Result<ShellFile> ShellLibOpenByDevicePath(DevicePathView Path, OpenMode Mode, UINT64 Attributes) {
  if (gShellLibProtocol != nullptr) {
    const Result<String> Name = ShellLibFileOfDevicePath(Path);
    if (!Name) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    return ShellLibOpenByName(*Name, Mode, Attributes);
  }
  const LocatedDevice Volume = TRY(LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Path));
  File Reached = TRY(File::OpenVolume(Volume.Handle));
  for (const DevicePathNode Node : Volume.Remainder) {
    Reached = TRY(OpenNode(Reached, Node, Mode, Attributes));
  }
  return ShellFile(Reached.Release());
}

Result<ShellFile> ShellLibMakeDirectory(ZStringView DirectoryName) {
  if (gShellLibProtocol == nullptr) {
    return OpenThroughOlderShell(DirectoryName, OpenMode::Create, EFI_FILE_DIRECTORY);
  }
  EFI_FILE_PROTOCOL* Handle = nullptr;
  TRY(gShellLibProtocol->CreateFile(DirectoryName.c_str(), EFI_FILE_DIRECTORY, &Handle));
  return ShellFile(Handle);
}

EFI_STATUS ShellLibDeleteByName(ZStringView FileName) {
  ShellFile Opened = TRY(ShellLibOpenByName(FileName, OpenMode::ReadWrite));

  // Not knowing what it is must not cost a directory.
  if (IsOnVolume(FileName) && IsDirectory(*TRY(Opened.Info()))) {
    return EFI_ACCESS_DENIED;
  }
  return Opened.Delete();
}

EFI_STATUS ShellLibPathIsDirectory(ZStringView Name) {
  const Result<ShellFile> Opened = ShellLibOpenByName(Name, OpenMode::Read);
  if (!Opened) {
    return NamesRoot(Name) ? EFI_SUCCESS : Opened.error();
  }
  return TRY(IsOpenDirectory(*Opened)) ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS ShellLibPathIsFile(ZStringView Name) {
  const ShellFile Opened = TRY(ShellLibOpenByName(Name, OpenMode::Read));
  return TRY(IsOpenDirectory(Opened)) ? EFI_NOT_FOUND : EFI_SUCCESS;
}

EFI_STATUS ShellLibPathIsFileInSearchPath(ZStringView Name) { return StatusOf(ShellLibFindInPath(Name)); }

Result<String> ShellLibFindInPath(ZStringView FileName) {
  Result<String> Found = FileNamed({FileName});
  if (const auto Current = ShellLibGetEnv(u"cwd"); Current && GoesOn(Found)) {
    Found = FileNamed({*Current, u"\\", FileName});
  }
  std::u16string_view Relative = FileName;
  ConsumePrefix(Relative, u"\\");
  for (const auto Directory : Split(ShellLibGetEnv(u"path").value_or(u""), u';')) {
    if (GoesOn(Found)) {
      Found = FileNamed({Directory, Directory.ends_with(u'\\') ? u"" : u"\\", Relative});
    }
  }
  return Found;
}

Result<String> ShellLibFindInPathWithExtensions(ZStringView FileName, std::u16string_view Extensions) {
  Result<String> Found = ShellLibFindInPath(FileName);
  for (const auto Extension : Split(Extensions, u';')) {
    if (GoesOn(Found)) {
      Found = ShellLibFindInPath(TRY(String::Join({FileName, Extension})));
    }
  }
  return Found;
}

Result<FileInfo> ShellLibFileGetInfo(FileView Handle) {
  FileInfo Info(gFileFunctions.GetFileInfo(Handle.Handle()));
  if (!Info) {
    return Failure(EFI_DEVICE_ERROR);
  }
  return Info;
}

EFI_STATUS ShellLibFileSetInfo(FileView Handle, const EFI_FILE_INFO& Info) {
  return gFileFunctions.SetFileInfo(Handle.Handle(), &Info);
}

Result<UINTN> ShellLibFileRead(FileView Handle, MutableByteSpan Bytes) {
  UINTN Size = Bytes.size();
  TRY(gFileFunctions.ReadFile(Handle.Handle(), &Size, Bytes.data()));
  return Size;
}

Result<UINTN> ShellLibFileWrite(FileView Handle, ByteSpan Bytes) {
  UINTN Size = Bytes.size();
  TRY(gFileFunctions.WriteFile(Handle.Handle(), &Size, Bytes.data()));
  return Size;
}

Result<UINT64> ShellLibFileGetPosition(FileView Handle) {
  UINT64 Position = 0;
  TRY(gFileFunctions.GetFilePosition(Handle.Handle(), &Position));
  return Position;
}

EFI_STATUS ShellLibFileSetPosition(FileView Handle, UINT64 Position) {
  return gFileFunctions.SetFilePosition(Handle.Handle(), Position);
}

Result<UINT64> ShellLibFileGetSize(FileView Handle) {
  UINT64 Size = 0;
  TRY(gFileFunctions.GetFileSize(Handle.Handle(), &Size));
  return Size;
}

bool ShellCommandFileAtEnd(FileView Handle) {
  const Result<UINT64> Position = ShellLibFileGetPosition(Handle);
  if (!Position) {
    return false;
  }
  const Result<UINT64> Size = ShellLibFileGetSize(Handle);

  // Some file systems move the position to find the size.
  Ignore(ShellLibFileSetPosition(Handle, *Position));
  return Size && *Position >= *Size;
}

}  // namespace shell
