#include "fat_space/boot_sector.h"

#include <bit>

#include "base/arithmetic.h"
#include "base/byte_reader.h"
#include "base/pages.h"

namespace fat_space {
namespace {

constexpr UINT16 SectorSignature = 0xAA55;
constexpr UINTN SignatureOffset = 510;
constexpr UINT32 DirectoryEntrySize = 32;
constexpr UINT32 FirstCluster = 2;
// A FAT32 boot sector says what it is; between FAT12 and FAT16 the number of clusters decides.
constexpr UINT32 MostFat12Clusters = 4084;
constexpr UINT32 MostFat16Clusters = 65524;
constexpr UINT32 MostFat32Clusters = 0x0FFF'FFF5;
// FAT32 may keep one table up to date and leave the others be.
constexpr UINT16 OnlyOneTableUsed = 0x80;
constexpr UINT16 UsedTableMask = 0x0F;

Result<FatLayout> Refuse() { return Failure(EFI_VOLUME_CORRUPTED); }

constexpr UINT32 BitsPerEntry(FatKind Kind) {
  return Kind == FatKind::Fat12 ? 12 : Kind == FatKind::Fat16 ? 16 : 32;
}

constexpr UINT32 MostClustersOf(FatKind Kind) {
  return Kind == FatKind::Fat12   ? MostFat12Clusters
         : Kind == FatKind::Fat16 ? MostFat16Clusters
                                  : MostFat32Clusters;
}

// Linux and U-Boot read a FAT32 volume by its boot sector, however few its clusters: the formatters write
// such volumes, and the FAT32 File System Specification's minimum of 65,525 only keeps the kinds apart by
// count.
constexpr FatKind KindFor(const BootSector& Boot, UINT64 Clusters) {
  if (Boot.TableSectors16 == 0) {
    return FatKind::Fat32;
  }
  return Clusters <= MostFat12Clusters ? FatKind::Fat12 : FatKind::Fat16;
}

}  // namespace

Result<FatLayout> FatLayout::Parse(ByteSpan Sector, const EFI_BLOCK_IO_MEDIA& Medium) {
  const Result<BootSector> Read = ReadAt<BootSector>(Sector);
  const Result<UINT16> Signature = ReadAt<UINT16>(Sector, SignatureOffset);
  if (!Read || !Signature || *Signature != SectorSignature) {
    return Refuse();
  }
  const BootSector& Boot = *Read;
  if (Boot.BytesPerSector < 512 || Boot.BytesPerSector > 4096 || !std::has_single_bit(Boot.BytesPerSector) ||
      Boot.BytesPerSector != Medium.BlockSize || !std::has_single_bit(Boot.SectorsPerCluster) ||
      Boot.SectorsPerCluster > 128 || Boot.ReservedSectors == 0 || Boot.Tables == 0) {
    return Refuse();
  }
  const UINT64 TableSectors = Boot.TableSectors16 != 0 ? Boot.TableSectors16 : Boot.TableSectors32;
  const UINT64 TotalSectors = Boot.TotalSectors16 != 0 ? Boot.TotalSectors16 : Boot.TotalSectors32;
  const UINT64 RootSectors =
      DivideRoundingUp(UINT64{Boot.RootEntries} * DirectoryEntrySize, Boot.BytesPerSector);
  const UINT64 Overhead = Boot.ReservedSectors + Boot.Tables * TableSectors + RootSectors;
  if (TableSectors == 0 || TotalSectors == 0 || TotalSectors - 1 > Medium.LastBlock ||
      Overhead >= TotalSectors) {
    return Refuse();
  }
  const UINT64 ClusterCount = (TotalSectors - Overhead) / Boot.SectorsPerCluster;
  const FatKind VolumeKind = KindFor(Boot, ClusterCount);
  // A FAT32 boot sector has neither the older count of table sectors nor a root directory of fixed size;
  // the older kinds have both.
  if (ClusterCount == 0 || ClusterCount > MostClustersOf(VolumeKind) ||
      (VolumeKind == FatKind::Fat32) != (Boot.RootEntries == 0)) {
    return Refuse();
  }
  UINT64 UsedTable = 0;
  if (VolumeKind == FatKind::Fat32 && (Boot.Flags32 & OnlyOneTableUsed) != 0) {
    UsedTable = Boot.Flags32 & UsedTableMask;
  }
  const UINT64 BytesOfTable = DivideRoundingUp((ClusterCount + 2) * BitsPerEntry(VolumeKind), 8);
  if (UsedTable >= Boot.Tables || BytesOfTable > TableSectors * Boot.BytesPerSector) {
    return Refuse();
  }
  FatLayout Layout{.Kind = VolumeKind,
                   .BytesPerSector = Boot.BytesPerSector,
                   .BytesPerCluster = UINT32{Boot.BytesPerSector} * Boot.SectorsPerCluster,
                   .Clusters = static_cast<UINT32>(ClusterCount),
                   .TableStart = Boot.ReservedSectors + UsedTable * TableSectors,
                   .TableBytes = BytesOfTable,
                   .RootStart = Boot.ReservedSectors + Boot.Tables * TableSectors,
                   .RootBytes = UINT64{Boot.RootEntries} * DirectoryEntrySize,
                   .VolumeBytes = TotalSectors * Boot.BytesPerSector};
  if (VolumeKind == FatKind::Fat32 && Boot.RootCluster32 >= FirstCluster &&
      Boot.RootCluster32 - FirstCluster < ClusterCount) {
    Layout.RootStart = Overhead + UINT64{Boot.RootCluster32 - FirstCluster} * Boot.SectorsPerCluster;
    Layout.RootBytes = Layout.BytesPerCluster;
  }
  return Layout;
}

Result<FatLayout> FatLayout::Read(EFI_BLOCK_IO_PROTOCOL& Disk, MutableByteSpan Room) {
  const EFI_BLOCK_IO_MEDIA* Medium = Disk.Media;
  if (Medium == nullptr || !Medium->MediaPresent) {
    return Failure(EFI_NO_MEDIA);
  }
  if (Medium->BlockSize < 512 || Medium->BlockSize > EFI_PAGE_SIZE || Medium->IoAlign > EFI_PAGE_SIZE ||
      Room.size() < Medium->BlockSize) {
    return Failure(EFI_UNSUPPORTED);
  }
  TRY(Disk.ReadBlocks(&Disk, Medium->MediaId, 0, Medium->BlockSize, Room.data()));
  return Parse(Room.first(Medium->BlockSize), *Medium);
}

}  // namespace fat_space
