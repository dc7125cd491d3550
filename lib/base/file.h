// Open files and directories. `File` closes its handle; `FileView` borrows one, and is what to take as a
// parameter. Errors of the file system pass through unchanged.
#pragma once

#include "base/string.h"
#include "uefi/file_system.h"

enum class OpenMode : UINT64 {
  Read = EFI_FILE_MODE_READ,
  ReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE,
  Create = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE,  // or open, if it exists
};

// Its name is always terminated.
using FileInfo = Owned<EFI_FILE_INFO>;

constexpr bool IsDirectory(const EFI_FILE_INFO& Info) { return (Info.Attribute & EFI_FILE_DIRECTORY) != 0; }

// Whether a directory entry is "." or "..".
bool IsDotEntry(const EFI_FILE_INFO& Info);

// A copy of the record under another name; storing it renames the file.
Result<FileInfo> CopyFileInfo(const EFI_FILE_INFO& Info, std::u16string_view Name);

// Whether a volume can take a file of NewSize bytes in place of one of OldSize. A volume whose information
// could not be read is given the benefit of the doubt.
bool HasRoomFor(const Result<Owned<EFI_FILE_SYSTEM_INFO>>& Volume, UINT64 NewSize, UINT64 OldSize);

class File;

class FileView {
public:
  static constexpr UINT64 EndPosition = UINT64_MAX;

  constexpr FileView(EFI_FILE_PROTOCOL* Handle = nullptr) : mHandle(Handle) {}

  EFI_FILE_PROTOCOL* Handle() const { return mHandle; }
  explicit operator bool() const { return mHandle != nullptr; }

  // Opens a path relative to this directory. Attributes are for a file that it creates.
  Result<File> Open(ZStringView Path, OpenMode Mode, UINT64 Attributes = 0) const;

  // Each gives the number of bytes that it moved; a read gives 0 at the end.
  Result<UINTN> Read(MutableByteSpan Bytes) const;
  Result<UINTN> Write(ByteSpan Bytes) const;

  // A short read is EFI_END_OF_FILE, and a short write EFI_DEVICE_ERROR.
  EFI_STATUS ReadExactly(MutableByteSpan Bytes) const;
  EFI_STATUS WriteExactly(ByteSpan Bytes) const;

  // The whole file, from its start.
  Result<Buffer> ReadAll() const;

  EFI_STATUS Seek(UINT64 Position) const { return mHandle->SetPosition(mHandle, Position); }
  Result<UINT64> Tell() const;
  EFI_STATUS Flush() const { return mHandle->Flush(mHandle); }

  Result<FileInfo> Info() const;
  EFI_STATUS SetInfo(const EFI_FILE_INFO& Info) const;
  Result<Owned<EFI_FILE_SYSTEM_INFO>> VolumeInfo() const;

  // Both give EFI_DEVICE_ERROR where the file's information cannot be read.
  Result<UINT64> Size() const;
  EFI_STATUS Resize(UINT64 Size) const;

  // The next entry of a directory, or a null one at its end. `Seek(0)` starts again.
  Result<FileInfo> NextEntry() const;

protected:
  EFI_FILE_PROTOCOL* mHandle;
};

class File : public FileView {
public:
  constexpr File() = default;
  constexpr explicit File(EFI_FILE_PROTOCOL* Handle) : FileView(Handle) {}
  File(File&& Other) : FileView(Other.Release()) {}
  File& operator=(File Other) {
    std::swap(mHandle, Other.mHandle);
    return *this;
  }
  ~File() { Ignore(Close()); }

  // The root directory of the volume on a handle.
  static Result<File> OpenVolume(EFI_HANDLE Device);

  // Closing writes what was held back, so whoever wrote should close, and look at the status.
  EFI_STATUS Close();

  // Closes the handle too. A file that stays gives EFI_WARN_DELETE_FAILURE, which `TRY` lets pass.
  EFI_STATUS Delete();

  [[nodiscard]] EFI_FILE_PROTOCOL* Release() { return std::exchange(mHandle, nullptr); }
};
