/*
 * Serves the file protocol for one open handle on a folder volume. Calls check their arguments,
 * ask BeginOperation whether the device and the entry still answer, and leave the work on mEntry
 * to the volume's FolderTree. The handle itself keeps its position, its place in a directory
 * listing and whether it may write; size, times and attributes belong to the entry, which other
 * handles may share.
 */
#include "host/devices/folder_file.h"

#include "host/devices/fat_rules.h"
#include "host/devices/folder_volume.h"

namespace host {
namespace {

constexpr UINT64 ReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
constexpr UINT64 EndOfFile = ~UINT64{0};

}  // namespace

// Sharing ownership of the entry keeps it in memory while the handle is open, so BeginOperation
// can still read IsGone after the file has disappeared.
FolderFile::FolderFile(FolderVolume& Volume, FolderEntry& Entry, bool IsWritable)
    : mVolume(Volume),
      mTree(Volume.mTree),
      mEntry(Entry.shared_from_this()),
      mIsWritable(IsWritable),
      mProtocol{{EFI_FILE_PROTOCOL_REVISION, Calls<&FolderFile::Open>, Calls<&FolderFile::Close>,
                 Calls<&FolderFile::Delete>, Calls<&FolderFile::Read>, Calls<&FolderFile::Write>,
                 Calls<&FolderFile::GetPosition>, Calls<&FolderFile::SetPosition>,
                 Calls<&FolderFile::GetInfo>, Calls<&FolderFile::SetInfo>, Calls<&FolderFile::Flush>},
                this} {}

EFI_STATUS FolderFile::BeginOperation() {
  return mVolume.mMachine.Faults().Fires(Fault::FileOperation) || mEntry->IsGone ? EFI_DEVICE_ERROR
                                                                                 : EFI_SUCCESS;
}

EFI_STATUS FolderFile::CheckWritable() const {
  if (mVolume.mOptions.ReadOnly) {
    return EFI_WRITE_PROTECTED;
  }
  return mIsWritable ? EFI_SUCCESS : EFI_ACCESS_DENIED;
}

std::time_t FolderFile::Now() const { return ToHostTime(mVolume.mMachine.Now()); }

Result<FolderFile::Place> FolderFile::FindPlace(FolderEntry& Start, std::u16string_view Path) {
  Path = Path.substr(0, Path.find_last_not_of(u'\\') + 1);
  const UINTN NameStart = Path.rfind(u'\\') + 1;
  const Place Found{TRY(mTree.Find(Start, Path.substr(0, NameStart))), TrimFatName(Path.substr(NameStart))};
  if (!Found.Directory->IsDirectory()) {
    return Failure(EFI_NOT_FOUND);
  }
  if (!IsFatName(Found.Name)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Found;
}

Result<FolderEntry*> FolderFile::FindOrCreate(std::u16string_view Path, UINT64 Attributes) {
  const Result<FolderEntry*> Found = mTree.Find(*mEntry, Path);
  // An entry that exists is returned as it is, and Attributes are ignored. Failures other than
  // EFI_NOT_FOUND are passed on, not answered with a new file.
  if (Found || Found.error() != EFI_NOT_FOUND) {
    return Found;
  }
  const Place Target = TRY(FindPlace(*mEntry, Path));
  // The read-only bit would take the new file away from the handle that is to fill it.
  if ((Attributes & (~EFI_FILE_VALID_ATTR | EFI_FILE_READ_ONLY)) != 0) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return mTree.Create(*Target.Directory, Target.Name, Attributes, Now());
}

EFI_STATUS FolderFile::Open(EFI_FILE_PROTOCOL** Opened, const CHAR16* Path, UINT64 Mode, UINT64 Attributes) {
  // Modes are compared whole, so just read, read-write and read-write-create are accepted; write
  // alone is an invalid parameter.
  const bool Creates = Mode == (ReadWrite | EFI_FILE_MODE_CREATE);
  const bool Writes = Creates || Mode == ReadWrite;
  if (Opened == nullptr || Path == nullptr || !(Writes || Mode == EFI_FILE_MODE_READ)) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(BeginOperation());
  if (Writes && mVolume.mOptions.ReadOnly) {
    return EFI_WRITE_PROTECTED;
  }
  FolderEntry& Entry = *TRY(Creates ? FindOrCreate(Path, Attributes) : mTree.Find(*mEntry, Path));
  TRY(mTree.Refresh(Entry));
  // Directories are exempt: the read-only bit on one does not stop it from being opened for
  // writing.
  if (Writes && !Entry.IsDirectory() && (Entry.Attributes & EFI_FILE_READ_ONLY) != 0) {
    return EFI_ACCESS_DENIED;
  }
  *Opened = mVolume.OpenHandle(Entry, Writes);
  return EFI_SUCCESS;
}

EFI_STATUS FolderFile::Close() {
  mVolume.CloseHandle(*this);
  return EFI_SUCCESS;
}

EFI_STATUS FolderFile::Remove() {
  TRY(BeginOperation());
  TRY(CheckWritable());
  if (mEntry->Parent == nullptr || (mEntry->Attributes & EFI_FILE_READ_ONLY) != 0) {
    return EFI_ACCESS_DENIED;
  }
  return mTree.Remove(*mEntry);
}

EFI_STATUS FolderFile::Delete() {
  // The handle is closed whether or not the removal worked, so the status is kept in a local and
  // no member is touched after CloseHandle.
  const EFI_STATUS Status = Remove();
  mVolume.CloseHandle(*this);
  return IsError(Status) ? EFI_WARN_DELETE_FAILURE : EFI_SUCCESS;
}

EFI_STATUS FolderFile::ReadEntry(UINTN& Size, void* Data) {
  if (mPosition == 0) {
    TRY(mTree.Refresh(*mEntry));
  }
  // Below the root, positions 0 and 1 are "." and ".."; the root has neither. A subdirectory with
  // one child thus takes four reads: ".", "..", the child, and a size of 0 for the end.
  if (mEntry->Parent != nullptr && mPosition < 2) {
    TRY(mPosition == 0 ? Describe(*mEntry, u".", Size, Data) : Describe(*mEntry->Parent, u"..", Size, Data));
  } else if (const auto Next = mEntry->Children.upper_bound(mLastListed); Next != mEntry->Children.end()) {
    // If the buffer is too small this returns before mLastListed and mPosition move, so the next
    // read gives the same entry.
    TRY(Describe(*Next->second, Next->second->Name, Size, Data));
    mLastListed = Next->first;
  } else {
    Size = 0;
    return EFI_SUCCESS;
  }
  ++mPosition;
  return EFI_SUCCESS;
}

EFI_STATUS FolderFile::Read(UINTN* Size, void* Data) {
  if (Size == nullptr || (Data == nullptr && *Size != 0)) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(BeginOperation());
  if (mEntry->IsDirectory()) {
    return ReadEntry(*Size, Data);
  }
  *Size = TRY(mTree.Read(*mEntry, mPosition, {static_cast<UINT8*>(Data), *Size}));
  mPosition += *Size;
  return EFI_SUCCESS;
}

EFI_STATUS FolderFile::WriteBytes(std::span<const UINT8> Bytes) {
  if (Bytes.empty()) {
    return EFI_SUCCESS;
  }
  // The position is tested by itself first, because SetPosition accepts huge values and the sum
  // could wrap: 3 bytes at 2^64 - 2 would seem to end at 1.
  TRY(mPosition > FatLargestFile ? EFI_VOLUME_FULL : mTree.CheckRoom(*mEntry, mPosition + Bytes.size()));
  TRY(mTree.Write(*mEntry, mPosition, Bytes));
  mPosition += Bytes.size();
  mEntry->Attributes |= EFI_FILE_ARCHIVE;
  return mTree.SetTimes(*mEntry, {mEntry->Times.Created, Now(), Now()});
}

EFI_STATUS FolderFile::Write(UINTN* Size, const void* Data) {
  if (Size == nullptr || (Data == nullptr && *Size != 0)) {
    return EFI_INVALID_PARAMETER;
  }
  // *Size is 0 from here on, so an early return reports nothing written. A request above
  // LongestWrite is cut short and still succeeds: 10000 bytes with a limit of 4096 gives 4096.
  const UINTN Wanted = std::min(std::exchange(*Size, 0), mVolume.mOptions.LongestWrite);
  if (mEntry->IsDirectory()) {
    return EFI_UNSUPPORTED;
  }
  TRY(CheckWritable());
  // A failing device gets half way, which is what is hardest on the caller.
  const EFI_STATUS Status = BeginOperation();
  // If the fault fires on a write of 100 bytes, 50 are stored, *Size becomes 50 and the device
  // error is returned.
  const UINTN Count = IsError(Status) ? Wanted / 2 : Wanted;
  TRY(WriteBytes({static_cast<const UINT8*>(Data), Count}));
  *Size = Count;
  return Status;
}

EFI_STATUS FolderFile::GetPosition(UINT64* Position) {
  if (mEntry->IsDirectory()) {
    return EFI_UNSUPPORTED;
  }
  TRY(BeginOperation());
  *Position = mPosition;
  return EFI_SUCCESS;
}

EFI_STATUS FolderFile::SetPosition(UINT64 Position) {
  if (mEntry->IsDirectory() && Position != 0) {
    return EFI_UNSUPPORTED;
  }
  TRY(BeginOperation());
  if (Position == EndOfFile) {
    TRY(mTree.Refresh(*mEntry));
    Position = mEntry->Size;
  }
  // This is not checked against the size, so a file's position may lie past its end.
  mPosition = Position;
  // A directory gets here with position 0 only, and the key has to go with it for the listing to
  // start over.
  mLastListed.clear();
  return EFI_SUCCESS;
}

EFI_STATUS FolderFile::Flush() {
  // Writes go to the tree at once, so there is nothing to send on; a handle opened for reading is
  // refused.
  TRY(BeginOperation());
  return CheckWritable();
}

}  // namespace host
