#include "setup_app/file_explorer/listing.h"

#include "base/file.h"
#include "base/protocol.h"
#include "base/text.h"
#include "base/text_builder.h"
#include "setup_app/common/path_text.h"
#include "uefi/device_path_nodes.h"
#include "uefi/load_file.h"

namespace setup {
namespace {

constexpr std::u16string_view Root = u"\\";

using DeviceText = ShortText<240>;

Result<String> ReadVolumeLabel(FileView Volume) {
  UINTN Size = 0;
  const auto Fetch = [&](CHAR16* Text) {
    return Volume.Handle()->GetInfo(Volume.Handle(), &EFI_FILE_SYSTEM_VOLUME_LABEL_ID, &Size, Text);
  };
  if (Fetch(nullptr) != EFI_BUFFER_TOO_SMALL) {
    return Failure(EFI_UNSUPPORTED);
  }
  String Label;
  TRY(Label.Resize(Size / sizeof(CHAR16) + 1));
  TRY(Fetch(Label.data()));
  Label.TruncateAtTerminator();
  return Label;
}

Result<FILE_MENU_ENTRY> VolumeEntry(EFI_HANDLE Device, FileView Volume) {
  const Result<String> Label = ReadVolumeLabel(Volume);
  if (StatusOf(Label) == EFI_OUT_OF_RESOURCES) {
    return Failure(EFI_OUT_OF_RESOURCES);
  }
  const ZStringView Name = !Label           ? u"NO FILE SYSTEM INFO"
                           : Label->empty() ? u"NO VOLUME LABEL"
                                            : Label->View();
  const DeviceText Text(u"%s, [%s]", Name, TRY(DisplayTextOf(OrEmpty(DevicePathOfHandle(Device)))));
  return FILE_MENU_ENTRY{TRY(String::Copy(Text.View())), Device, TRY(String::Copy(Root)), true};
}

Result<FILE_MENU_ENTRY> LoadFileEntry(EFI_HANDLE Device, DevicePathView Path) {
  const DeviceText Text(u"Load File [%s]", TRY(DisplayTextOf(Path)));
  return FILE_MENU_ENTRY{TRY(String::Copy(Text.View())), Device};
}

// With its dot. A dot that begins the name begins no extension.
std::u16string_view FeFileExtension(std::u16string_view Name) {
  const UINTN Dot = Name.rfind(u'.');
  return Dot == std::u16string_view::npos || Dot == 0 ? std::u16string_view() : Name.substr(Dot);
}

bool FeFileTypeMatches(std::u16string_view Name, std::u16string_view FileType) {
  const std::u16string_view Extension = FeFileExtension(Name);
  for (; !FileType.empty(); FileType.remove_prefix(1)) {
    if (StartsWithIgnoreCase(FileType, Extension)) {
      return true;
    }
  }
  return Extension.empty();
}

Result<FILE_MENU_ENTRY> DirectoryEntry(EFI_HANDLE Device, ZStringView DirName, const EFI_FILE_INFO& Info) {
  const ZStringView Name = Info.FileName;
  String Text = TRY(IsDirectory(Info) ? FormatString(u"<%s>", Name) : String::Copy(Name));
  return FILE_MENU_ENTRY{std::move(Text), Device, TRY(FeAppendFileName(DirName, Name)), IsDirectory(Info)};
}

// A directory that cannot be read to its end is listed as far as it goes.
Result<FileInfo> NextReadableEntry(FileView Directory) {
  Result<FileInfo> Info = Directory.NextEntry();
  return Info || Info.error() == EFI_OUT_OF_RESOURCES ? std::move(Info) : FileInfo();
}

}  // namespace

Result<DevicePath> FILE_MENU_ENTRY::Path() const {
  return FileName.empty() ? CloneDevicePath(TRY(DevicePathOfHandle(DeviceHandle)))
                          : BuildFileDevicePath(DeviceHandle, FileName.View());
}

Result<FILE_MENU> FeListVolumes() {
  FILE_MENU Entries;
  for (const EFI_HANDLE Device : OrEmpty(HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>())) {
    if (const Result<File> Volume = File::OpenVolume(Device)) {
      TRY(Entries.Append(TRY(VolumeEntry(Device, *Volume))));
    }
  }
  for (const EFI_HANDLE Device : OrEmpty(HandlesWith<EFI_LOAD_FILE_PROTOCOL>())) {
    if (const Result<DevicePathView> Path = DevicePathOfHandle(Device)) {
      TRY(Entries.Append(TRY(LoadFileEntry(Device, *Path))));
    }
  }
  Entries.Truncate(MaxFileEntries);
  return Entries;
}

Result<FILE_MENU> FeFindFiles(EFI_HANDLE Device, ZStringView DirName,
                              std::optional<std::u16string_view> FileType) {
  const File Volume = TRY(File::OpenVolume(Device));
  const File Directory = TRY(Volume.Open(DirName, OpenMode::Read));
  FILE_MENU Entries;
  for (const bool WantsDirectories : {true, false}) {
    Ignore(Directory.Seek(0));
    while (Entries.size() < MaxFileEntries) {
      const FileInfo Info = TRY(NextReadableEntry(Directory));
      if (!Info) {
        break;
      }
      if (IsDirectory(*Info) == WantsDirectories &&
          (WantsDirectories || !FileType || FeFileTypeMatches(Info->FileName, *FileType))) {
        TRY(Entries.Append(TRY(DirectoryEntry(Device, DirName, *Info))));
      }
    }
  }
  return Entries;
}

Result<FILE_MENU> FeFindFiles(DevicePathView Directory, std::optional<std::u16string_view> FileType) {
  const LocatedDevice Volume = TRY(LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Directory));
  String DirName;
  for (const DevicePathNode Node : Volume.Remainder) {
    if (!Node.Is<FILEPATH_DEVICE_PATH>()) {
      return Failure(EFI_UNSUPPORTED);
    }
    String Name = TRY(String::Copy(PackedText::In(Node.Payload())));
    DirName = DirName.empty() ? std::move(Name) : TRY(FeAppendFileName(DirName.View(), Name.View()));
  }
  return FeFindFiles(Volume.Handle, DirName.empty() ? u"\\" : DirName.View(), FileType);
}

Result<String> FeAppendFileName(std::u16string_view Path, std::u16string_view Name) {
  constexpr std::u16string_view Parent = u"\\..\\";
  constexpr std::u16string_view Same = u"\\.\\";

  String Joined = TRY(String::Join({Path, Path == Root ? u"" : Root, Name}));
  for (UINTN Position = 0, LastSeparator = 0; Position < Joined.size(); ++Position) {
    const std::u16string_view Rest = Joined.View().After(Position);
    if (Rest.starts_with(Parent)) {
      Joined.Erase(LastSeparator, Position + Parent.size() - 1 - LastSeparator);
      Position = LastSeparator;
    } else if (Rest.starts_with(Same)) {
      Joined.Erase(Position, Same.size() - 1);
      Position = LastSeparator;
    } else if (Rest.starts_with(Root)) {
      LastSeparator = Position;
    }
  }
  return Joined;
}

}  // namespace setup
