#include "fat_space/free_space.h"

#include <cstring>

#include "base/protocol.h"
#include "host/devices/memory_disk.h"
#include "support/machine_test.h"

namespace fat_space {
namespace {

constexpr UINT32 SectorSize = 512;

// A boot sector as a formatter writes it. Each test gives the fields that make its volume.
struct Geometry {
  UINT8 SectorsPerCluster = 1;
  UINT16 ReservedSectors = 1;
  UINT8 Tables = 2;
  UINT16 RootEntries = 0;
  UINT32 TotalSectors = 0;
  UINT32 TableSectors = 0;
  UINT32 EntryBits = 12;
  UINT16 Flags32 = 0;
  UINT16 BytesPerSector = SectorSize;
};

class FreeSpaceTest : public MachineTest {
protected:
  // A disk with room for the volume, whose sectors all read as zeros: every cluster free.
  void Format(const Geometry& Shape, UINT64 DiskSectors = 0) {
    mShape = Shape;
    mDisk = &Machine().Attach<host::MemoryDisk>(host::DiskOptions{
        .Blocks = DiskSectors != 0 ? DiskSectors : Shape.TotalSectors, .BlockSize = SectorSize});
    BootSector Boot{.Jump = {0xEB, 0x58, 0x90},
                    .BytesPerSector = Shape.BytesPerSector,
                    .SectorsPerCluster = Shape.SectorsPerCluster,
                    .ReservedSectors = Shape.ReservedSectors,
                    .Tables = Shape.Tables,
                    .RootEntries = Shape.RootEntries,
                    .MediaKind = 0xF8};
    if (Shape.EntryBits == 32) {
      Boot.TableSectors32 = Shape.TableSectors;
      Boot.Flags32 = Shape.Flags32;
    } else {
      Boot.TableSectors16 = static_cast<UINT16>(Shape.TableSectors);
    }
    if (Shape.EntryBits == 32 || Shape.TotalSectors > 0xFFFF) {
      Boot.TotalSectors32 = Shape.TotalSectors;
    } else {
      Boot.TotalSectors16 = static_cast<UINT16>(Shape.TotalSectors);
    }
    mDisk->Poke(0, {reinterpret_cast<const char*>(&Boot), sizeof(Boot)});
    mDisk->Poke(510, "\x55\xAA");
  }

  // Marks a cluster as taken in one table, the way the volume's kind packs its entries.
  void Take(UINT32 Cluster, UINT32 Value = 0x0FFF'FFFF, UINT8 Table = 0) {
    const UINT64 Start = (mShape.ReservedSectors + UINT64{Table} * mShape.TableSectors) * SectorSize;
    const UINT32 Bits = mShape.EntryBits;
    if (Bits == 12) {
      const UINT64 At = Start + Cluster + Cluster / 2;
      UINT16 Pair = 0;
      std::memcpy(&Pair, mDisk->Peek(At, 2).data(), 2);
      Pair = static_cast<UINT16>(Cluster % 2 != 0 ? (Pair & 0x000F) | (Value << 4)
                                                  : (Pair & 0xF000) | (Value & 0x0FFF));
      mDisk->Poke(At, {reinterpret_cast<const char*>(&Pair), 2});
    } else {
      mDisk->Poke(Start + UINT64{Cluster} * Bits / 8, {reinterpret_cast<const char*>(&Value), Bits / 8});
    }
  }

  Result<VolumeSpace> Measure() {
    return MeasureFreeSpace(*Must(ProtocolOn<EFI_BLOCK_IO_PROTOCOL>(mDisk->Handle())));
  }

  UINT64 FreeClusters() {
    const VolumeSpace Space = Must(Measure());
    EXPECT_EQ(Space.BytesPerCluster, SectorSize * mShape.SectorsPerCluster);
    return Space.FreeBytes / Space.BytesPerCluster;
  }

  host::MemoryDisk* mDisk = nullptr;
  Geometry mShape;
};

// A 1.44 MB floppy: 2847 clusters. Entries 0 and 1 and what lies past the last cluster are no clusters,
// and here read as zeros, which must not count.
constexpr Geometry Floppy{.RootEntries = 224, .TotalSectors = 2880, .TableSectors = 9};

TEST_F(FreeSpaceTest, Fat12EntriesAreTakenApartInPairs) {
  Format(Floppy);
  EXPECT_EQ(FreeClusters(), 2847);
  for (const UINT32 Cluster : {2, 3, 4, 2848}) {
    Take(Cluster, Cluster == 3 ? 0x004 : 0xFFF);
  }
  // Each of these has bits only in the byte that it shares with its neighbour, which stays free.
  Take(7, 0x001);
  Take(10, 0x800);
  EXPECT_EQ(FreeClusters(), 2847 - 6);
}

// 60,000 clusters, so the table does not fit in one piece of reading.
constexpr Geometry Fat16{.RootEntries = 512, .TotalSectors = 60503, .TableSectors = 235, .EntryBits = 16};

TEST_F(FreeSpaceTest, Fat16IsCountedAcrossPiecesOfTheTable) {
  Format(Fat16);
  EXPECT_EQ(FreeClusters(), 60000);
  for (const UINT32 Cluster : {2, 32767, 32768, 60001}) {
    Take(Cluster, 0xFFF8);
  }
  EXPECT_EQ(FreeClusters(), 60000 - 4);
}

constexpr Geometry Fat32{.SectorsPerCluster = 8,
                         .ReservedSectors = 32,
                         .TotalSectors = 32 + 2 * 547 + 8 * 70000,
                         .TableSectors = 547,
                         .EntryBits = 32};

TEST_F(FreeSpaceTest, Fat32IgnoresTheTopBitsAndReadsTheTableInUse) {
  Format(Fat32);
  Take(2);
  Take(16384, 0x0000'0003);
  Take(70001);
  Take(9, 0xF000'0000);  // reserved bits, and still free
  EXPECT_EQ(FreeClusters(), 70000 - 3);
  EXPECT_EQ(Must(Measure()).FreeBytes, UINT64{70000 - 3} * 4096);

  // Only the second table is kept, and the first one is stale.
  Geometry Mirrorless = Fat32;
  Mirrorless.Flags32 = 0x81;
  ReplaceMachine();
  Format(Mirrorless);
  Take(2, 0x0FFF'FFFF, 1);
  Take(3);
  Take(4);
  EXPECT_EQ(FreeClusters(), 70000 - 1);
}

// What a formatter asked for FAT32 writes on 64 MiB with clusters of eight sectors: 16,348 clusters, fewer
// than the FAT32 File System Specification's count gives to FAT32, which its boot sector says all the same.
constexpr Geometry SmallFat32{.SectorsPerCluster = 8,
                              .ReservedSectors = 32,
                              .TotalSectors = 131072,
                              .TableSectors = 128,
                              .EntryBits = 32};

TEST_F(FreeSpaceTest, AFat32BootSectorMakesFat32HoweverFewTheClusters) {
  Format(SmallFat32);
  EXPECT_EQ(FreeClusters(), 16348);
  Take(2);
  Take(3, 0x0FFF'FFF7);  // a bad cluster
  Take(16349);
  EXPECT_EQ(FreeClusters(), 16348 - 3);
}

// A volume formatted smaller than its disk, or its image written to a larger one, holds only its own sectors.
TEST_F(FreeSpaceTest, TheVolumesSizeIsItsBootSectorsNotItsDisks) {
  for (const UINT64 DiskSectors : {UINT64{0}, UINT64{2 * 2880}}) {
    ReplaceMachine();
    Format(Floppy, DiskSectors);
    const VolumeSpace Space = Must(Measure());
    EXPECT_EQ(Space.TotalBytes, 2880 * SectorSize) << DiskSectors;
    EXPECT_EQ(Space.FreeBytes, 2847 * SectorSize) << DiskSectors;
  }
}

TEST_F(FreeSpaceTest, ABootSectorThatDoesNotDescribeTheVolumeIsRefused) {
  const auto With = [](auto Change) {
    Geometry Shape = Floppy;
    Change(Shape);
    return Shape;
  };
  const std::pair<const char*, Geometry> Cases[] = {
      {"a sector of another size than the disk's", With([](Geometry& S) { S.BytesPerSector = 1024; })},
      {"clusters of three sectors", With([](Geometry& S) { S.SectorsPerCluster = 3; })},
      {"no table", With([](Geometry& S) { S.Tables = 0; })},
      {"no reserved sector", With([](Geometry& S) { S.ReservedSectors = 0; })},
      {"tables and root that fill the volume", With([](Geometry& S) { S.TableSectors = 1500; })},
      {"a table too short for its clusters", With([](Geometry& S) { S.TableSectors = 4; })},
      {"an older sector without a root directory", With([](Geometry& S) { S.RootEntries = 0; })},
      {"a FAT32 sector with a root directory of fixed size",
       [] {
         Geometry Shape = SmallFat32;
         Shape.RootEntries = 512;
         return Shape;
       }()},
      {"a FAT16 sector over more clusters than 16 bits number",
       [] {
         Geometry Shape = Fat16;
         Shape.TotalSectors = 1 + 2 * 300 + 32 + 70000;
         Shape.TableSectors = 300;
         return Shape;
       }()},
      {"a table in use that is not there",
       [] {
         Geometry Shape = Fat32;
         Shape.Flags32 = 0x82;
         return Shape;
       }()},
  };
  for (const auto& [What, Shape] : Cases) {
    ReplaceMachine();
    Format(Shape);
    EXPECT_EQ(StatusOf(Measure()), EFI_VOLUME_CORRUPTED) << What;
  }

  ReplaceMachine();
  Format(Floppy, Floppy.TotalSectors - 1);
  EXPECT_EQ(StatusOf(Measure()), EFI_VOLUME_CORRUPTED) << "a volume larger than its disk";
  ReplaceMachine();
  Format(Floppy);
  mDisk->Poke(510, std::string(2, '\0'));
  EXPECT_EQ(StatusOf(Measure()), EFI_VOLUME_CORRUPTED) << "no signature";
}

TEST_F(FreeSpaceTest, TheDisksFailuresArePassedOn) {
  Format(Fat16);
  Machine().Faults().FailNth(Fault::FileOperation, 3);
  EXPECT_EQ(StatusOf(Measure()), EFI_DEVICE_ERROR);
  mDisk->Media().MediaPresent = false;
  EXPECT_EQ(StatusOf(Measure()), EFI_NO_MEDIA);
}

}  // namespace
}  // namespace fat_space
