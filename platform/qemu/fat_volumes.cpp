#include "qemu/fat_volumes.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/file.h"
#include "base/path.h"
#include "base/protocol.h"
#include "base/text.h"
#include "base/vector.h"
#include "fat_space/free_space.h"
#include "fat_times/doubled_months.h"
#include "uefi/block_io.h"

namespace qemu {
namespace {

// U-Boot gives every volume and every file the same members.
constinit decltype(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::OpenVolume) gOpenVolume = nullptr;
constinit decltype(EFI_FILE_PROTOCOL::Open) gOpen = nullptr;
constinit decltype(EFI_FILE_PROTOCOL::Close) gClose = nullptr;
constinit decltype(EFI_FILE_PROTOCOL::Delete) gDelete = nullptr;
constinit decltype(EFI_FILE_PROTOCOL::Read) gRead = nullptr;
constinit decltype(EFI_FILE_PROTOCOL::GetInfo) gGetInfo = nullptr;
constinit decltype(EFI_FILE_PROTOCOL::SetInfo) gSetInfo = nullptr;

struct Volume {
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* FileSystem;
  EFI_HANDLE Handle;  // which has the volume's block I/O
};
constinit Vector<Volume> gVolumes;

// Whether U-Boot reports each month twice over, as the first volume that tells says.
constinit bool gMonthsDoubled = false;

// What U-Boot does not tell of a file: the volume that it lies on, whether opening it made it, and its
// attributes, which U-Boot gives only in the listing of the file's directory; its path leads there.
struct OpenFile {
  EFI_FILE_PROTOCOL* Handle;
  const Volume* On;
  String Path;  // "\" for the root
  bool IsNew;
  std::optional<bool> IsDirectory;  // asked before the first read, since a directory's reads give records
};
constinit Vector<OpenFile> gOpenFiles;

OpenFile* Find(const EFI_FILE_PROTOCOL* Handle) {
  const auto Found = std::ranges::find(gOpenFiles, Handle, &OpenFile::Handle);
  return Found != gOpenFiles.end() ? &*Found : nullptr;
}

void Forget(const EFI_FILE_PROTOCOL* Handle) {
  gOpenFiles.EraseIf([Handle](const OpenFile& Open) { return Open.Handle == Handle; });
}

// The attributes in the file's directory entry; the root has none, and a name that U-Boot found by its short
// form is not in the listing, so for those the attributes that U-Boot gives stand.
Result<UINT64> AttributesOf(const OpenFile& Known, const EFI_FILE_INFO& Given) {
  const std::u16string_view Path = Known.Path.View();
  const UINTN Cut = Path.rfind(u'\\');
  if (Cut == std::u16string_view::npos || Cut + 1 == Path.size()) {
    return Given.Attribute;
  }
  EFI_FILE_PROTOCOL* Root = nullptr;
  TRY(gOpenVolume(Known.On->FileSystem, &Root));
  const File OwnedRoot(Root);
  const String Parent = TRY(String::Copy(Path.substr(0, std::max<UINTN>(Cut, 1))));
  EFI_FILE_PROTOCOL* Opened = nullptr;
  TRY(gOpen(Root, &Opened, Parent.c_str(), EFI_FILE_MODE_READ, 0));
  const File Directory(Opened);
  const std::u16string_view Name = Path.substr(Cut + 1);
  for (;;) {
    const FileInfo Entry = TRY(Directory.NextEntry());
    if (!Entry) {
      return Given.Attribute;
    }
    if (EqualsIgnoreCase(Entry->FileName, Name)) {
      return Entry->Attribute;
    }
  }
}

Result<FileInfo> InfoOf(const OpenFile& Known) {
  FileInfo Info = TRY(FileView(Known.Handle).Info());
  Info->Attribute = TRY(AttributesOf(Known, *Info));
  return Info;
}

// FAT keeps the times of creation and change to two seconds, and of the last access only the day.
bool SameDay(const EFI_TIME& One, const EFI_TIME& Other) {
  return One.Year == Other.Year && One.Month == Other.Month && One.Day == Other.Day;
}
bool SameTwoSeconds(const EFI_TIME& One, const EFI_TIME& Other) {
  return SameDay(One, Other) && One.Hour == Other.Hour && One.Minute == Other.Minute &&
         One.Second / 2 == Other.Second / 2;
}

// A field that was asked to change must read as asked.
template <typename Field, typename Comparison>
bool Took(const Field& Asked, const Field& Before, const Field& After, Comparison Same) {
  return Same(Asked, Before) || Same(Asked, After);
}

// The name is left out: U-Boot refuses a rename, and the new name may be a path from the root.
bool AllTook(const EFI_FILE_INFO& Asked, const EFI_FILE_INFO& Before, const EFI_FILE_INFO& After,
             bool IsNewFile) {
  // FAT marks a file for archiving at every write. A file is made with the mark, and cleared of it before
  // anything is written, which the first write would undo anyway; only then may the mark stay.
  const UINT64 Archive = IsNewFile ? Asked.Attribute & EFI_FILE_ARCHIVE : EFI_FILE_ARCHIVE;
  const UINT64 Checked = EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN | EFI_FILE_SYSTEM | Archive;
  const auto SameAttributes = [Checked](UINT64 One, UINT64 Other) { return ((One ^ Other) & Checked) == 0; };
  return Took(Asked.FileSize, Before.FileSize, After.FileSize, std::equal_to{}) &&
         Took(Asked.Attribute, Before.Attribute, After.Attribute, SameAttributes) &&
         Took(Asked.CreateTime, Before.CreateTime, After.CreateTime, SameTwoSeconds) &&
         Took(Asked.ModificationTime, Before.ModificationTime, After.ModificationTime, SameTwoSeconds) &&
         Took(Asked.LastAccessTime, Before.LastAccessTime, After.LastAccessTime, SameDay);
}

// What did take stays: U-Boot could not shrink a file again that it let grow.
EFI_STATUS SetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* Type, UINTN Size, const void* Data) {
  const OpenFile* Known = Find(This);
  if (Known == nullptr || Type == nullptr || !IsSameGuid(Type, &EFI_FILE_INFO::Guid) || Data == nullptr ||
      Size < sizeof(EFI_FILE_INFO)) {
    return gSetInfo(This, Type, Size, Data);
  }
  const FileInfo Before = TRY(InfoOf(*Known));
  TRY(gSetInfo(This, Type, Size, Data));
  const FileInfo After = TRY(InfoOf(*Known));
  return AllTook(*static_cast<const EFI_FILE_INFO*>(Data), *Before, *After, Known->IsNew) ? EFI_SUCCESS
                                                                                          : EFI_UNSUPPORTED;
}

Result<fat_space::VolumeSpace> SpaceOn(const Volume& On) {
  auto* Disk = TRY(ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(On.Handle));
  return fat_space::MeasureFreeSpace(*Disk);
}

// U-Boot's own record: a file's with the months of its times set right, and a volume's with the size, the
// free space and the cluster size that the volume's boot sector and allocation table give, where the table
// can be counted. U-Boot's size is its medium's, which a volume formatted smaller than its disk or partition
// does not fill.
EFI_STATUS GetInfo(EFI_FILE_PROTOCOL* This, const EFI_GUID* Type, UINTN* Size, void* Buffer) {
  TRY(gGetInfo(This, Type, Size, Buffer));
  if (gMonthsDoubled && Type != nullptr && IsSameGuid(Type, &EFI_FILE_INFO::Guid) &&
      *Size >= SIZE_OF_EFI_FILE_INFO) {
    fat_times::MendDoubledMonths(*static_cast<EFI_FILE_INFO*>(Buffer));
  }
  if (Type == nullptr || !IsSameGuid(Type, &EFI_FILE_SYSTEM_INFO::Guid)) {
    return EFI_SUCCESS;
  }
  const OpenFile* Known = Find(This);
  if (Known == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  // The rest of the record is good whatever the table says, so a table that cannot be counted leaves
  // U-Boot's figures as they are rather than failing the call.
  if (const Result<fat_space::VolumeSpace> Space = SpaceOn(*Known->On)) {
    auto* Info = static_cast<EFI_FILE_SYSTEM_INFO*>(Buffer);
    Info->VolumeSize = Space->TotalBytes;
    Info->FreeSpace = Space->FreeBytes;
    Info->BlockSize = Space->BytesPerCluster;
  }
  return EFI_SUCCESS;
}

// A directory's records, with the months of their times set right. Whether the file is a directory is asked
// before its first read, so that a failure to learn it costs nothing that was read.
EFI_STATUS Read(EFI_FILE_PROTOCOL* This, UINTN* Size, void* Buffer) {
  OpenFile* Known = gMonthsDoubled ? Find(This) : nullptr;
  if (Known != nullptr && !Known->IsDirectory.has_value()) {
    const FileInfo Info = TRY(FileView(This).Info());
    Known->IsDirectory = (Info->Attribute & EFI_FILE_DIRECTORY) != 0;
  }
  TRY(gRead(This, Size, Buffer));
  if (Known != nullptr && *Known->IsDirectory && *Size >= SIZE_OF_EFI_FILE_INFO) {
    fat_times::MendDoubledMonths(*static_cast<EFI_FILE_INFO*>(Buffer));
  }
  return EFI_SUCCESS;
}

EFI_STATUS Close(EFI_FILE_PROTOCOL* This) {
  Forget(This);
  return gClose(This);
}

EFI_STATUS Delete(EFI_FILE_PROTOCOL* This) {
  Forget(This);
  return gDelete(This);
}

// Whether opening Name with the create bit will make it: U-Boot does not tell afterwards.
bool WillMake(EFI_FILE_PROTOCOL* Directory, const CHAR16* Name, UINT64 Mode) {
  if ((Mode & EFI_FILE_MODE_CREATE) == 0) {
    return false;
  }
  EFI_FILE_PROTOCOL* Existing = nullptr;
  const EFI_STATUS Status = gOpen(Directory, &Existing, Name, EFI_FILE_MODE_READ, 0);
  const File Found(IsError(Status) ? nullptr : Existing);
  return Status == EFI_NOT_FOUND;
}

EFI_STATUS Open(EFI_FILE_PROTOCOL*, EFI_FILE_PROTOCOL**, const CHAR16*, UINT64, UINT64);

// A file that cannot be watched is closed again, so that no change to it goes unchecked.
EFI_STATUS Watch(EFI_FILE_PROTOCOL* Opened, const Volume* On, Result<String> Path, bool IsNew) {
  if (gOpen == nullptr) {
    gOpen = Opened->Open;
    gClose = Opened->Close;
    gDelete = Opened->Delete;
    gRead = Opened->Read;
    gGetInfo = Opened->GetInfo;
    gSetInfo = Opened->SetInfo;
  }
  if (Opened->Open != gOpen || Opened->Close != gClose || Opened->Delete != gDelete ||
      Opened->Read != gRead || Opened->GetInfo != gGetInfo || Opened->SetInfo != gSetInfo) {
    return EFI_SUCCESS;
  }
  if (!Path || IsError(gOpenFiles.Append({Opened, On, std::move(*Path), IsNew, std::nullopt}))) {
    Ignore(gClose(Opened));
    return EFI_OUT_OF_RESOURCES;
  }
  Opened->Open = Open;
  Opened->Close = Close;
  Opened->Delete = Delete;
  Opened->Read = Read;
  Opened->GetInfo = GetInfo;
  Opened->SetInfo = SetInfo;
  return EFI_SUCCESS;
}

Result<String> PathFrom(const OpenFile& Directory, std::u16string_view Name) {
  String Path =
      TRY(Name.starts_with(u'\\') ? String::Copy(Name) : String::Join({Directory.Path.View(), u"\\", Name}));
  NormalizePath(Path);
  return Path;
}

EFI_STATUS Open(EFI_FILE_PROTOCOL* This, EFI_FILE_PROTOCOL** Opened, const CHAR16* Name, UINT64 Mode,
                UINT64 Attributes) {
  const OpenFile* Directory = Find(This);
  if (Directory == nullptr || Name == nullptr) {
    return gOpen(This, Opened, Name, Mode, Attributes);
  }
  const bool IsNew = WillMake(This, Name, Mode);
  const EFI_STATUS Status = gOpen(This, Opened, Name, Mode, Attributes);
  if (IsError(Status)) {
    return Status;
  }
  TRY(Watch(*Opened, Directory->On, PathFrom(*Directory, Name), IsNew));
  return Status;
}

EFI_STATUS OpenVolume(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** Root) {
  const auto On = std::ranges::find(gVolumes, This, &Volume::FileSystem);
  const EFI_STATUS Status = gOpenVolume(This, Root);
  if (IsError(Status) || On == gVolumes.end()) {
    return Status;
  }
  TRY(Watch(*Root, &*On, String::Copy(u"\\"), false));
  return Status;
}

// Asks the volumes in turn, through U-Boot's own members, until one tells; if none does, the months are left
// as U-Boot gives them.
bool LearnIfMonthsDoubled() {
  for (const Volume& Each : gVolumes) {
    EFI_FILE_PROTOCOL* Root = nullptr;
    if (IsError(gOpenVolume(Each.FileSystem, &Root))) {
      continue;
    }
    const File OwnedRoot(Root);
    const auto Disk = ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(Each.Handle);
    if (!Disk) {
      continue;
    }
    if (const auto Told = fat_times::LearnMonthsReported(**Disk, *Root); Told && *Told) {
      return **Told == fat_times::MonthsReported::Doubled;
    }
  }
  return false;
}

}  // namespace

EFI_STATUS MendFatVolumes() {
  Result<Vector<EFI_HANDLE>> Volumes = HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  if (StatusOf(Volumes) == EFI_NOT_FOUND) {
    return EFI_SUCCESS;
  }
  const Vector<EFI_HANDLE> Handles = TRY(std::move(Volumes));
  TRY(gVolumes.Reserve(Handles.size()));
  for (const EFI_HANDLE Handle : Handles) {
    auto* FileSystem = TRY(ProtocolOn<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Handle));
    if (gOpenVolume == nullptr) {
      gOpenVolume = FileSystem->OpenVolume;
    }
    if (FileSystem->OpenVolume == gOpenVolume) {
      FileSystem->OpenVolume = OpenVolume;
      TRY(gVolumes.Append({FileSystem, Handle}));
    }
  }
  gMonthsDoubled = LearnIfMonthsDoubled();
  return EFI_SUCCESS;
}

}  // namespace qemu
