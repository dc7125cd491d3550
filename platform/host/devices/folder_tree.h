// A Linux folder seen as a FAT directory tree. It is the only code that touches the folder, and it goes
// from the root down one checked name at a time without following links, so it never leaves the folder.
// Links, special files and names that FAT cannot hold are not shown. Of the attributes only a file's
// read-only bit, and of the times only the modification time, outlast the machine.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "host/devices/descriptor.h"
#include "uefi/file_system.h"

namespace host {

struct FileTimes {
  std::time_t Created;
  std::time_t Accessed;
  std::time_t Modified;

  friend bool operator==(const FileTimes&, const FileTimes&) = default;
};

// A file or a directory. Open handles share it, so they follow a rename and notice a deletion.
struct FolderEntry : std::enable_shared_from_this<FolderEntry> {
  bool IsDirectory() const { return (Attributes & EFI_FILE_DIRECTORY) != 0; }

  FolderEntry* Parent = nullptr;
  std::u16string Name;
  UINT64 Attributes = 0;
  FileTimes Times{};
  UINT64 Size = 0;
  bool IsGone = false;

  // By upper-case name, which is also the order of a listing. Read again when the directory has changed.
  std::map<std::u16string, std::shared_ptr<FolderEntry>> Children;
  timespec ChangeTime{};
  UINTN Generation = 0;
};

struct VolumeSpace {
  UINT64 Size;
  UINT64 Free;
};

class FolderTree {
public:
  // Without a capacity, the space is that of the folder's file system. Throws if the folder is missing.
  FolderTree(const std::filesystem::path& Folder, std::optional<UINT64> Capacity);

  FolderEntry& Root() { return *mRoot; }
  // False on a file system mounted read-only, or for a folder that this process may not write.
  bool IsWritable() const;
  VolumeSpace Space();
  // Drops all that is remembered of the folder's contents.
  void Rescan();

  // Follows a path, absolute or relative to Start. ".." also leads from a file to its directory.
  Result<FolderEntry*> Find(FolderEntry& Start, std::u16string_view Path);
  // Brings a directory's children, or a file's size, time and read-only bit, up to date.
  EFI_STATUS Refresh(FolderEntry& Entry);

  Result<FolderEntry*> Create(FolderEntry& Directory, std::u16string_view Name, UINT64 Attributes,
                              std::time_t Now);
  EFI_STATUS Remove(FolderEntry& Entry);
  EFI_STATUS Move(FolderEntry& Entry, FolderEntry& Directory, std::u16string_view Name);
  EFI_STATUS SetAttributes(FolderEntry& Entry, UINT64 Attributes);
  EFI_STATUS SetTimes(FolderEntry& Entry, const FileTimes& Times);

  EFI_STATUS CheckRoom(const FolderEntry& File, UINT64 NewSize);
  EFI_STATUS Resize(FolderEntry& File, UINT64 NewSize);
  Result<UINTN> Read(FolderEntry& File, UINT64 Position, std::span<UINT8> Bytes);
  EFI_STATUS Write(FolderEntry& File, UINT64 Position, std::span<const UINT8> Bytes);

private:
  Result<Descriptor> Open(const FolderEntry& Entry, int Flags);
  Result<struct stat> StatusOf(const FolderEntry& Entry);
  Result<FolderEntry*> Step(FolderEntry& From, std::u16string_view Name);
  EFI_STATUS Scan(FolderEntry& Directory, const Descriptor& Opened);
  void NoteOwnChange(FolderEntry& Directory, const Descriptor& Opened);
  void NoteSize(FolderEntry& File, UINT64 NewSize);
  UINT64 SpaceUsedBy(FolderEntry& Entry);

  Descriptor mFolder;
  std::shared_ptr<FolderEntry> mRoot = std::make_shared<FolderEntry>();
  std::optional<UINT64> mCapacity;
  std::optional<UINT64> mUsed;
  UINTN mGeneration = 1;
};

}  // namespace host
