// Files by their shell names: relative to the current directory, or beginning with a mapping.
#pragma once

#include "base/file.h"
#include "device_path/view.h"

namespace shell {

// A file that the shell opened, and so must close. It is read and written like any `FileView`.
class ShellFile : public FileView {
public:
  constexpr ShellFile() = default;
  constexpr explicit ShellFile(EFI_FILE_PROTOCOL* Handle) : FileView(Handle) {}
  ShellFile(ShellFile&& Other) : FileView(Other.Release()) {}
  ShellFile& operator=(ShellFile Other) {
    std::swap(mHandle, Other.mHandle);
    return *this;
  }
  ~ShellFile() { Ignore(Close()); }

  // Closing writes what was held back, so whoever wrote should close, and look at the status.
  EFI_STATUS Close();

  // Closes the handle too. A file that stays gives EFI_WARN_DELETE_FAILURE, which `TRY` lets pass.
  EFI_STATUS Delete();

  [[nodiscard]] EFI_FILE_PROTOCOL* Release() { return std::exchange(mHandle, nullptr); }
};

// The shell's own streams and variable files are not: they have no parent, attributes or size.
bool IsOnVolume(ZStringView FileName);

// `OpenMode::Create` also makes a missing parent directory, and gives Attributes to a file that is new.
// It refuses an existing directory (EFI_ACCESS_DENIED) unless Attributes ask for one.
Result<ShellFile> ShellLibOpenByName(ZStringView FileName, OpenMode Mode, UINT64 Attributes = 0);
Result<ShellFile> ShellLibOpenByDevicePath(DevicePathView Path, OpenMode Mode, UINT64 Attributes = 0);

// Opens the directory, which is made if it is missing. Its parent must exist.
Result<ShellFile> ShellLibMakeDirectory(ZStringView DirectoryName);

// The name is no pattern. A directory is refused with EFI_ACCESS_DENIED.
EFI_STATUS ShellLibDeleteByName(ZStringView FileName);

// These answer EFI_SUCCESS for yes, EFI_NOT_FOUND for the other kind of entry, or the error of the open.
EFI_STATUS ShellLibPathIsDirectory(ZStringView Name);
EFI_STATUS ShellLibPathIsFile(ZStringView Name);
EFI_STATUS ShellLibPathIsFileInSearchPath(ZStringView Name);

// The name under which a file is found: as given, in the current directory, or along the variable "path".
Result<String> ShellLibFindInPath(ZStringView FileName);

// The same, and then with each of Extensions (such as ".NSH;.EFI") behind the name.
Result<String> ShellLibFindInPathWithExtensions(ZStringView FileName, std::u16string_view Extensions);

// What the bound shell does to a handle. For this shell's handles `FileView` does the same.
Result<FileInfo> ShellLibFileGetInfo(FileView Handle);
EFI_STATUS ShellLibFileSetInfo(FileView Handle, const EFI_FILE_INFO& Info);
Result<UINTN> ShellLibFileRead(FileView Handle, MutableByteSpan Bytes);
Result<UINTN> ShellLibFileWrite(FileView Handle, ByteSpan Bytes);
Result<UINT64> ShellLibFileGetPosition(FileView Handle);
EFI_STATUS ShellLibFileSetPosition(FileView Handle, UINT64 Position);
Result<UINT64> ShellLibFileGetSize(FileView Handle);

// Whether the position is at or beyond the size. False where there is no telling.
bool ShellCommandFileAtEnd(FileView Handle);

}  // namespace shell
