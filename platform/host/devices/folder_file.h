// An open file or directory of a folder volume.
#pragma once

#include "host/devices/binding.h"
#include "host/devices/folder_tree.h"

namespace host {

class FolderVolume;

class FolderFile {
public:
  FolderFile(FolderVolume& Volume, FolderEntry& Entry, bool IsWritable);
  FolderFile(const FolderFile&) = delete;

  EFI_FILE_PROTOCOL* Protocol() { return &mProtocol; }

private:
  // Where a path says that a file is to be, whether or not it is there.
  struct Place {
    FolderEntry* Directory;
    std::u16string_view Name;
  };

  EFI_STATUS Open(EFI_FILE_PROTOCOL** Opened, const CHAR16* Path, UINT64 Mode, UINT64 Attributes);
  EFI_STATUS Close();
  EFI_STATUS Delete();
  EFI_STATUS Read(UINTN* Size, void* Data);
  EFI_STATUS Write(UINTN* Size, const void* Data);
  EFI_STATUS GetPosition(UINT64* Position);
  EFI_STATUS SetPosition(UINT64 Position);
  EFI_STATUS GetInfo(const EFI_GUID* Type, UINTN* Size, void* Data);
  EFI_STATUS SetInfo(const EFI_GUID* Type, UINTN Size, const void* Data);
  EFI_STATUS Flush();

  EFI_STATUS BeginOperation();
  EFI_STATUS CheckWritable() const;
  std::time_t Now() const;
  Result<Place> FindPlace(FolderEntry& Start, std::u16string_view Path);
  Result<FolderEntry*> FindOrCreate(std::u16string_view Path, UINT64 Attributes);
  EFI_STATUS Remove();
  EFI_STATUS ReadEntry(UINTN& Size, void* Data);
  EFI_STATUS WriteBytes(std::span<const UINT8> Bytes);

  EFI_STATUS Describe(FolderEntry& Entry, std::u16string_view Name, UINTN& Size, void* Data);
  EFI_STATUS DescribeVolume(UINTN& Size, void* Data);
  EFI_STATUS SetLabel(std::u16string_view Label);
  EFI_STATUS SetFileInfo(const EFI_FILE_INFO& Info, std::u16string_view Path);
  EFI_STATUS CheckMove(const Place& Target);
  EFI_STATUS CheckResize(UINT64 NewSize);

  FolderVolume& mVolume;
  FolderTree& mTree;
  std::shared_ptr<FolderEntry> mEntry;
  bool mIsWritable;
  // Bytes of a file; entries read of a directory.
  UINT64 mPosition = 0;
  // A listing goes on after this key, so that files may come and go meanwhile.
  std::u16string mLastListed;
  Bound<EFI_FILE_PROTOCOL> mProtocol;
};

}  // namespace host
