#include "fat_times/doubled_months.h"

#include <algorithm>
#include <array>

#include "base/byte_reader.h"
#include "base/file.h"
#include "base/pages.h"
#include "base/text.h"
#include "fat_space/boot_sector.h"

namespace fat_times {
namespace {

// What the four bits of a FAT date's month can hold.
constexpr UINT8 LargestStoredMonth = 15;

// The entries of a FAT directory (the FAT32 File System Specification): a file's own, and the parts of its
// long name, which come before it, the last part first.
struct [[gnu::packed]] DirectoryEntry {
  UINT8 Name[11];  // eight characters and three, each part filled with blanks
  UINT8 Attributes;
  UINT8 CaseFlags;
  UINT8 CreateTenths;
  UINT16 CreateTime;
  UINT16 CreateDate;
  UINT16 AccessDate;
  UINT16 FirstClusterHigh;
  UINT16 ChangeTime;
  UINT16 ChangeDate;
  UINT16 FirstClusterLow;
  UINT32 FileSize;
};
static_assert(sizeof(DirectoryEntry) == 32 && offsetof(DirectoryEntry, Attributes) == 11 &&
              offsetof(DirectoryEntry, ChangeDate) == 24);

// A part of a long name: its order at byte 0, from 1 up, with LastPart on the part that comes first; the
// checksum of the short name that it belongs to at byte 13; and 13 characters of UCS-2 here and there.
constexpr UINTN OrderOffset = 0;
constexpr UINTN ChecksumOffset = 13;
constexpr std::array<UINTN, 13> CharacterOffsets{1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

constexpr UINT8 EndOfEntries = 0x00;
constexpr UINT8 FreedEntry = 0xE5;
constexpr UINT8 VolumeLabel = 0x08;
constexpr UINT8 LongNamePart = 0x0F;  // read-only, hidden, system and volume label at once
constexpr UINT8 LastPart = 0x40;
constexpr UINT8 OrderMask = 0x3F;
constexpr UINTN MostParts = 20;  // for a name of 255 characters

constexpr UINT8 MonthOf(UINT16 Date) { return (Date >> 5) & 0x0F; }

constexpr UINT8 ChecksumOf(const UINT8 (&ShortName)[11]) {
  UINT8 Sum = 0;
  for (const UINT8 Character : ShortName) {
    Sum = static_cast<UINT8>(((Sum & 1) << 7) + (Sum >> 1) + Character);
  }
  return Sum;
}

// The name of a file as its directory's entries spell it: the long one, where its parts are whole and belong
// to the file, or else "NAME.EXT".
class EntryName {
public:
  void AddPart(ByteSpan Part) {
    const UINT8 Order = Part[OrderOffset] & OrderMask;
    if ((Part[OrderOffset] & LastPart) != 0) {
      mPartsLeft = Order <= MostParts ? Order : 0;
      mChecksum = Part[ChecksumOffset];
      mText.fill(0);
    }
    if (Order == 0 || Order != mPartsLeft || Part[ChecksumOffset] != mChecksum) {
      Forget();
      return;
    }
    CHAR16* At = &mText[(Order - 1) * CharacterOffsets.size()];
    for (const UINTN Offset : CharacterOffsets) {
      *At++ = LoadUnaligned<CHAR16>(&Part[Offset]);
    }
    --mPartsLeft;
  }

  // Of the file whose own entry this is; the parts seen so far are forgotten.
  std::u16string_view Finish(const DirectoryEntry& Entry) {
    const bool IsLong = mPartsLeft == 0 && mChecksum == ChecksumOf(Entry.Name);
    Forget();
    if (IsLong) {
      const std::u16string_view Text(mText.data(), mText.size() - 1);
      return Text.substr(0, std::min(Text.find(u'\0'), Text.find(u'\xFFFF')));
    }
    UINTN Length = 0;
    const auto Append = [&](std::span<const UINT8> Part) {
      while (!Part.empty() && Part.back() == ' ') {
        Part = Part.first(Part.size() - 1);
      }
      for (const UINT8 Character : Part) {
        mText[Length++] = Character;
      }
      return !Part.empty();
    };
    Append(std::span(Entry.Name).first(8));
    mText[Length++] = u'.';
    if (!Append(std::span(Entry.Name).subspan(8))) {
      --Length;
    }
    return {mText.data(), Length};
  }

private:
  void Forget() {
    mPartsLeft = 0;
    mChecksum = std::nullopt;
  }

  std::array<CHAR16, MostParts * CharacterOffsets.size() + 1> mText{};
  std::optional<UINT8> mChecksum;
  UINT8 mPartsLeft = 0;
};

// The first file of the root whose month of its last change tells anything, with that month as stored.
struct Witness {
  std::u16string_view Name;
  UINT8 StoredMonth;
};

std::optional<Witness> FirstWitness(ByteSpan Root, EntryName& Names) {
  for (ByteReader Entries(Root); !Entries.AtEnd();) {
    const ByteSpan Bytes = Entries.Take(sizeof(DirectoryEntry)).value_or(ByteSpan{});
    const auto Entry = ReadAt<DirectoryEntry>(Bytes);
    if (!Entry || Entry->Name[0] == EndOfEntries) {
      break;
    }
    if (Entry->Name[0] == FreedEntry) {
      continue;
    }
    if ((Entry->Attributes & LongNamePart) == LongNamePart) {
      Names.AddPart(Bytes);
      continue;
    }
    const std::u16string_view Name = Names.Finish(*Entry);
    if ((Entry->Attributes & VolumeLabel) == 0 && MonthOf(Entry->ChangeDate) != 0) {
      return Witness{Name, MonthOf(Entry->ChangeDate)};
    }
  }
  return std::nullopt;
}

// What the firmware makes of the witness's month, if the two can be told apart.
std::optional<MonthsReported> Compare(UINT8 Stored, UINT8 Reported) {
  if (Reported == Stored) {
    return MonthsReported::AsStored;
  }
  if (Reported == 2 * Stored) {
    return MonthsReported::Doubled;
  }
  return std::nullopt;
}

}  // namespace

Result<std::optional<MonthsReported>> LearnMonthsReported(EFI_BLOCK_IO_PROTOCOL& Disk,
                                                          EFI_FILE_PROTOCOL& Root) {
  const Pages Room = TRY(Pages::Allocate(1));
  const MutableByteSpan Piece = Room.Bytes();
  const fat_space::FatLayout Layout = TRY(fat_space::FatLayout::Read(Disk, Piece));
  // The first page of the root is enough: what formatters and copies put there comes first.
  const UINTN Size =
      std::min<UINT64>(Piece.size(), Layout.RootBytes) / Layout.BytesPerSector * Layout.BytesPerSector;
  if (Size == 0) {
    return std::nullopt;
  }
  TRY(Disk.ReadBlocks(&Disk, Disk.Media->MediaId, Layout.RootStart, Size, Piece.data()));
  EntryName Names;
  const std::optional<Witness> Found = FirstWitness(Piece.first(Size), Names);
  if (!Found) {
    return std::nullopt;
  }
  // Only a directory's records carry the times: U-Boot gives none for an open file.
  for (;;) {
    const FileInfo Record = TRY(FileView(&Root).NextEntry());
    if (!Record) {
      return std::nullopt;
    }
    if (EqualsIgnoreCase(Record->FileName, Found->Name)) {
      return Compare(Found->StoredMonth, Record->ModificationTime.Month);
    }
  }
}

void MendDoubledMonths(EFI_FILE_INFO& Info) {
  for (EFI_TIME* Time : {&Info.CreateTime, &Info.LastAccessTime, &Info.ModificationTime}) {
    if (Time->Month % 2 == 0 && Time->Month >= 2 && Time->Month <= 2 * LargestStoredMonth) {
      Time->Month /= 2;
    }
  }
}

}  // namespace fat_times
