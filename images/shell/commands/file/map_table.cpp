#include "shell/commands/file/map_table.h"

#include "base/protocol.h"
#include "base/text_builder.h"
#include "device_path/text.h"
#include "shell/commands/file/messages.h"
#include "shell/framework/handle_index.h"
#include "shell/framework/session.h"
#include "shell/framework/shortage.h"
#include "shell/framework/text.h"
#include "uefi/block_io.h"
#include "uefi/console.h"
#include "uefi/device_path_nodes.h"
#include "uefi/file_system.h"

namespace shell::file {
namespace {

// In the order in which one is preferred as a device's own name.
constexpr const CHAR16* ConsistentPatterns[] = {u"HD*", u"CD*", u"FP*", u"F*"};
constexpr const CHAR16* TypePatterns[] = {u"cd*", u"hd*", u"fp*"};

// Null for a type that is not known.
const CHAR16* PatternOfType(std::u16string_view Type) {
  const auto* Found = FindIf(
      TypePatterns, [&](std::u16string_view Pattern) { return Type.starts_with(TrimEnd(Pattern, u"*")); });
  return Found == nullptr ? nullptr : *Found;
}

const String* ConsistentNameIn(std::span<const String> Names) {
  for (const ZStringView Pattern : ConsistentPatterns) {
    if (const String* Name = MapSearchList(Names, Pattern)) {
      return Name;
    }
  }
  return nullptr;
}

bool IsNormalName(const String& Name) {
  const std::u16string_view Stem = TrimEnd(Name, u"0123456789:");
  return Stem == u"FS" || Stem == u"BLK";
}

Result<bool> MapListHasType(std::span<const String> Names, const MapQuery& Query) {
  if (Query.Type && MapSearchList(Names, PatternOfType(*Query.Type)) != nullptr) {
    return true;
  }
  if (Query.Specific) {
    return MapSearchList(Names, TRY(WithColon(*Query.Specific))) != nullptr;
  }
  return (Query.Consist && ConsistentNameIn(Names) != nullptr) ||
         (Query.Normal && std::ranges::any_of(Names, IsNormalName));
}

StringId MapMediaTypeText(DevicePathView Path) {
  constexpr UINT32 FloppyProduct = 0x0604;
  for (const DevicePathNode Node : Path) {
    if (Node.Kind() == HARDDRIVE_DEVICE_PATH::Kind) {
      return Msg::HardDisk;
    }
    if (Node.Kind() == CDROM_DEVICE_PATH::Kind) {
      return Msg::CdRom;
    }
    if (Node.Type() == ACPI_DEVICE_PATH && Node.Payload().size() >= sizeof(UINT32) &&
        LoadUnaligned<UINT32>(Node.Payload().data()) >> 16 == FloppyProduct) {
      return Msg::Floppy;
    }
  }
  return Msg::UnknownMedium;
}

bool MapIsRemovableDevice(DevicePathView Path) {
  for (const DevicePathNode Node : Path) {
    if (Node.Type() == MESSAGING_DEVICE_PATH) {
      return Node.SubType() == MSG_SCSI_DP || Node.SubType() == MSG_USB_DP;
    }
  }
  return false;
}

Result<String> AliasesOf(const String& Shown, std::span<const String> Names) {
  TextBuilder Aliases;
  for (const String& Name : Names) {
    if (&Name != &Shown) {
      Aliases.Append(Aliases.empty() ? u"" : u";").Append(Name);
    }
  }
  return Aliases.Finish();
}

// Tells whether the device was shown.
Result<bool> MapDisplayOne(Invocation& Call, const MapQuery& Query, EFI_HANDLE Device) {
  const Vector<String> Names = TRY(MapNamesOf(Device));
  if (!TRY(MapListHasType(Names, Query))) {
    return false;
  }
  const String* Consistent =
      Query.Consist && !Query.Normal ? ConsistentNameIn(std::span(Names).subspan(1)) : nullptr;
  const String& Name = Consistent != nullptr ? *Consistent : Names.front();
  const String Aliases = TRY(AliasesOf(Name, Names));
  const DevicePathView Path = TRY(DevicePathOfHandle(Device));
  const String PathText = TRY(DevicePathToText(Path, {.DisplayOnly = true}));
  if (Call.Has(u"-sfo")) {
    Call.PrintRecord(Msg::MappingRecord, Name, PathText, Query.Consist ? ZStringView() : Aliases.View());
    return true;
  }
  Call.Print(Msg::Mapping, Name, Aliases, PathText);
  if (Query.Verbose && !Query.Type) {
    const String Medium = TRY(Call.Text(MapMediaTypeText(Path)));
    Call.Print(Msg::MappingDetails, HandleParsingHandleToIndex(Device), Medium,
               MapIsRemovableDevice(Path) ? u"Yes" : u"No", ShellLibCurrentDir(Name).value_or(u""));
  }
  return true;
}

// The volumes, then the block devices that are none.
Result<Vector<EFI_HANDLE>> MappableDevices() {
  Vector<EFI_HANDLE> Devices = OrEmptyNoted(HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>());
  for (const EFI_HANDLE Disk : OrEmptyNoted(HandlesWith<EFI_BLOCK_IO_PROTOCOL>())) {
    if (!HasProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Disk)) {
      TRY(Devices.Append(Disk));
    }
  }
  return Devices;
}

// It is written over the header.
void ReportNothingFound(Invocation& Call, const MapQuery& Query) {
  const ScreenPosition Above{gST->ConOut->Mode->CursorColumn, gST->ConOut->Mode->CursorRow - 1};
  if (Query.Specific) {
    Call.PrintAt(Above, Msg::NoSuchMapping, Call.Name(), *Query.Specific);
  } else {
    Call.PrintAt(Above, Msg::NoMapping, Call.Name());
  }
}

}  // namespace

SHELL_STATUS MapDisplay(Invocation& Call, const MapQuery& Query) {
  if (Query.Type && PatternOfType(*Query.Type) == nullptr) {
    return Call.Refuse(Msg::InvalidArgument, *Query.Type);
  }
  if (Query.Header && Call.Has(u"-sfo")) {
    Call.PrintSfoHeader();
  } else if (Query.Header) {
    Call.Print(Msg::MappingTable);
  }
  bool Found = false;
  for (const EFI_HANDLE Device : TRY(MappableDevices())) {
    Found |= TRY(MapDisplayOne(Call, Query, Device));
  }
  if (!Found) {
    ReportNothingFound(Call, Query);
  }
  return SHELL_SUCCESS;
}

Result<Vector<String>> MapNamesOf(EFI_HANDLE Device) {
  Vector<String> Names;
  if (const Result<DevicePathView> Path = DevicePathOfHandle(Device)) {
    for (const auto Name : Split(ShellLibMappingsOf(*Path).value_or(u""), u';')) {
      TRY(Names.Append(TRY(String::Copy(Name))));
    }
  }
  return Names;
}

const String* MapSearchList(std::span<const String> Names, ZStringView Pattern) {
  return FindIf(Names, [&](const String& Name) { return MatchesPattern(Name, Pattern); });
}

Result<String> WithColon(std::u16string_view Name) {
  return String::Join({Name, Name.ends_with(u':') ? u"" : u":"});
}

}  // namespace shell::file
