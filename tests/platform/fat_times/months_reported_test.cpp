/*
 * Checks how LearnMonthsReported finds out whether a firmware reports months doubled or as the
 * disk stores them. A listed 2 alone could be a February or a doubled January, so the answer takes
 * both sides: Format writes raw directory entries to a memory disk, and ListedRoot plays the
 * firmware's listing, with or without doubling. Both kinds of firmware are tried on each case, and
 * where no file can tell them apart the result must be empty.
 */
#include <cstring>
#include <string>
#include <vector>

#include "base/protocol.h"
#include "fat_space/boot_sector.h"
#include "fat_times/doubled_months.h"
#include "host/devices/binding.h"
#include "host/devices/memory_disk.h"
#include "support/machine_test.h"

namespace fat_times {
namespace {

using namespace std::literals;

constexpr UINT32 SectorSize = 512;

// A file of the root as the firmware lists it, with the month that the disk holds for its last change.
struct Listed {
  std::u16string Name;
  UINT8 StoredMonth;
};

// A firmware's root directory as its Read gives it, record by record, with the months doubled or as stored.
class ListedRoot {
public:
  ListedRoot(std::vector<Listed> Records, bool Doubles) : mRecords(std::move(Records)), mDoubles(Doubles) {}

  EFI_FILE_PROTOCOL& Protocol() { return mProtocol; }

private:
  EFI_STATUS Read(UINTN* Size, void* Data) {
    if (mNext == mRecords.size()) {
      *Size = 0;
      return EFI_SUCCESS;
    }
    const Listed& Next = mRecords[mNext];
    const UINTN NameSize = (Next.Name.size() + 1) * sizeof(CHAR16);
    const UINTN Needed = SIZE_OF_EFI_FILE_INFO + NameSize;
    // The record is not consumed here: the caller learns the size and gets the same record on its
    // next try.
    if (*Size < Needed) {
      *Size = Needed;
      return EFI_BUFFER_TOO_SMALL;
    }
    const UINT8 Month = mDoubles ? 2 * Next.StoredMonth : Next.StoredMonth;
    auto* Info = static_cast<EFI_FILE_INFO*>(Data);
    *Info = {.Size = Needed, .ModificationTime = {.Year = 2024, .Month = Month, .Day = 29}};
    // Must follow the assignment above, which writes the whole structure and with it the start of
    // the name.
    std::memcpy(Info->FileName, Next.Name.c_str(), NameSize);
    *Size = Needed;
    ++mNext;
    return EFI_SUCCESS;
  }

  std::vector<Listed> mRecords;
  bool mDoubles;
  // Moves on and never back, so a listing can be read once; the test builds a new ListedRoot for
  // each try.
  UINTN mNext = 0;
  host::Bound<EFI_FILE_PROTOCOL> mProtocol{{.Read = host::Calls<&ListedRoot::Read>}, this};
};

// A file's entry on the disk, changed on the 29th of a month of 2024.
std::string Entry(std::string_view ShortName, UINT8 Attributes, UINT8 Month) {
  std::string Bytes(32, '\0');
  // Eleven characters, eight of name and three of extension, padded with blanks and without a dot.
  Bytes.replace(0, 11, ShortName);
  Bytes[11] = static_cast<char>(Attributes);
  // Years since 1980 start at bit 9, the month at bit 5 and the day at bit 0: December gives 44 <<
  // 9 | 12 << 5 | 29 = 0x599D.
  const auto Date = static_cast<UINT16>((2024 - 1980) << 9 | Month << 5 | 29);
  std::memcpy(&Bytes[24], &Date, sizeof(Date));
  return Bytes;
}

// The parts of a long name, as they come before the entry of the short name whose checksum they carry.
std::string LongName(std::u16string_view Name, std::string_view ShortNameOfChecksum) {
  UINT8 Checksum = 0;
  for (const char Character : ShortNameOfChecksum) {
    // Rotates the eight bits right by one, then adds the next character; the cast drops the carry.
    Checksum = static_cast<UINT8>(((Checksum & 1) << 7) + (Checksum >> 1) + static_cast<UINT8>(Character));
  }
  std::u16string Padded(Name);
  Padded.push_back(u'\0');
  // Thirteen characters go to a part, rounded up: with its terminator Other.txt has 10 and takes
  // one part, filled up with 0xFFFF, while a name of 25 has 26 and fills two exactly.
  const UINTN Parts = (Padded.size() + 12) / 13;
  Padded.resize(Parts * 13, u'\xFFFF');
  constexpr UINTN Offsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  std::string Bytes;
  // The last part comes first and carries 0x40, so two parts are numbered 0x42 and 0x01.
  for (UINTN Order = Parts; Order >= 1; --Order) {
    std::string Part(32, '\0');
    Part[0] = static_cast<char>(Order | (Order == Parts ? 0x40 : 0));
    Part[11] = 0x0F;
    Part[13] = static_cast<char>(Checksum);
    for (UINTN Index = 0; Index < 13; ++Index) {
      std::memcpy(&Part[Offsets[Index]], &Padded[(Order - 1) * 13 + Index], sizeof(CHAR16));
    }
    Bytes += Part;
  }
  return Bytes;
}

struct Case {
  const char* What;
  bool IsFat32;
  std::string Root;  // the entries of the root directory on the disk
  std::vector<Listed> Listing;
  // False where the listing gives no evidence, as with a month of 0, which doubling leaves at 0.
  bool Tells;
};

const Case Cases[] = {
    {"a short name, after a label, a freed entry and a month of 0",
     false,
     Entry("KESTRANE   ", 0x08, 5) + Entry("\xE5OLD    TXT", 0x20, 7) + Entry("EMPTY      ", 0x20, 0) +
         Entry("A       TXT", 0x20, 1) + Entry("B       TXT", 0x20, 9),
     {{u"EMPTY", 0}, {u"a.txt", 1}, {u"B.TXT", 9}},
     true},
    {"a long name",
     false,
     LongName(u"Read me first, please.txt", "README~1TXT") + Entry("README~1TXT", 0x20, 2),
     {{u"Read me first, please.txt", 2}},
     true},
    {"a long name whose parts are another file's",
     false,
     LongName(u"Other.txt", "OTHER   TXT") + Entry("B       TXT", 0x20, 3),
     {{u"B.TXT", 3}},
     true},
    {"FAT32's root, which lies in a cluster of its own",
     true,
     Entry("EFI        ", 0x10, 12),
     {{u"EFI", 12}},
     true},
    {"only months of 0", false, Entry("A       TXT", 0x20, 0), {{u"A.TXT", 0}}, false},
    {"a file that the firmware does not list", false, Entry("GONE    TXT", 0x20, 4), {}, false},
};

class MonthsReportedTest : public MachineTest {
protected:
  // A floppy of 2,880 sectors, its root at sector 19; or 64 MiB of FAT32, its root in cluster 3 at sector
  // 296.
  void Format(const Case& Volume) {
    fat_space::BootSector Boot{
        .BytesPerSector = SectorSize, .ReservedSectors = 1, .Tables = 2, .MediaKind = 0xF8};
    // One reserved sector and two tables of nine come before the root: 1 + 2 * 9.
    UINT64 RootStart = 19;
    if (Volume.IsFat32) {
      Boot.SectorsPerCluster = 8;
      Boot.ReservedSectors = 32;
      Boot.TotalSectors32 = 131072;
      Boot.TableSectors32 = 128;
      Boot.RootCluster32 = 3;
      // The clusters begin at sector 288 with number 2, so cluster 3 is eight sectors further.
      RootStart = 32 + 2 * 128 + 8;
    } else {
      Boot.SectorsPerCluster = 1;
      Boot.RootEntries = 224;
      Boot.TotalSectors16 = 2880;
      Boot.TableSectors16 = 9;
    }
    mDisk = &Machine().Attach<host::MemoryDisk>(
        host::DiskOptions{.Blocks = Volume.IsFat32 ? 131072U : 2880U, .BlockSize = SectorSize});
    mDisk->Poke(0, {reinterpret_cast<const char*>(&Boot), sizeof(Boot)});
    mDisk->Poke(510, "\x55\xAA");
    mDisk->Poke(RootStart * SectorSize, Volume.Root);
  }

  Result<std::optional<MonthsReported>> Learn(ListedRoot& Root) {
    return LearnMonthsReported(*Must(ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(mDisk->Handle())), Root.Protocol());
  }

  host::MemoryDisk* mDisk = nullptr;
};

TEST_F(MonthsReportedTest, OneFileOfTheRootTellsAFirmwareThatDoublesFromOneThatDoesNot) {
  for (const Case& Each : Cases) {
    for (const bool Doubles : {true, false}) {
      // Comes before Format, which attaches a new disk to the new machine and points mDisk at it.
      ReplaceMachine();
      Format(Each);
      ListedRoot Root(Each.Listing, Doubles);
      const std::optional Expected =
          Each.Tells ? std::optional(Doubles ? MonthsReported::Doubled : MonthsReported::AsStored)
                     : std::nullopt;
      EXPECT_EQ(Must(Learn(Root)), Expected) << Each.What << (Doubles ? ", doubled" : ", as stored");
    }
  }
}

TEST_F(MonthsReportedTest, ADiskThatIsNoFatVolumeIsRefused) {
  Format(Cases[0]);
  mDisk->Poke(510, std::string(2, '\0'));
  // This listing would tell on a good volume, so the refusal comes from the missing signature.
  ListedRoot Root(Cases[0].Listing, true);
  EXPECT_EQ(StatusOf(Learn(Root)), EFI_VOLUME_CORRUPTED);
}

}  // namespace
}  // namespace fat_times
