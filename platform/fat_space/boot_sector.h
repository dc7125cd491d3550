// The layout of a FAT volume, as its boot sector gives it (Microsoft's FAT specification). The boot sector
// comes from the disk and is checked once here: a layout that parses lies whole on its medium, and its
// allocation table has an entry for every cluster.
#pragma once

#include "base/memory.h"
#include "base/result.h"
#include "uefi/block_io.h"

namespace fat_space {

// The fields that the FAT12, FAT16 and FAT32 boot sectors share, and FAT32's next four.
struct [[gnu::packed]] BootSector {
  UINT8 Jump[3];
  CHAR8 MakerName[8];
  UINT16 BytesPerSector;
  UINT8 SectorsPerCluster;
  UINT16 ReservedSectors;
  UINT8 Tables;
  UINT16 RootEntries;
  UINT16 TotalSectors16;
  UINT8 MediaKind;
  UINT16 TableSectors16;
  UINT16 SectorsPerTrack;
  UINT16 Heads;
  UINT32 HiddenSectors;
  UINT32 TotalSectors32;
  UINT32 TableSectors32;
  UINT16 Flags32;
  UINT16 Version32;
  UINT32 RootCluster32;
};
static_assert(sizeof(BootSector) == 48 && offsetof(BootSector, BytesPerSector) == 11 &&
              offsetof(BootSector, TableSectors16) == 22 && offsetof(BootSector, TotalSectors32) == 32 &&
              offsetof(BootSector, Flags32) == 40 && offsetof(BootSector, RootCluster32) == 44);

enum class FatKind : UINT8 { Fat12, Fat16, Fat32 };

struct FatLayout {
  FatKind Kind;
  UINT32 BytesPerSector;
  UINT32 BytesPerCluster;
  UINT32 Clusters;     // numbered from 2 on
  EFI_LBA TableStart;  // the table that is in use
  UINT64 TableBytes;   // what the entries of the clusters and the two before them take
  // The start of the root directory: FAT12's and FAT16's whole, FAT32's first cluster. No bytes where FAT32's
  // root is not one of the volume's clusters.
  EFI_LBA RootStart;
  UINT64 RootBytes;
  // The sectors that the boot sector gives the volume, which may be fewer than its medium's.
  UINT64 VolumeBytes;

  // Anything that is not a FAT volume as big as the medium or smaller is EFI_VOLUME_CORRUPTED.
  static Result<FatLayout> Parse(ByteSpan Sector, const EFI_BLOCK_IO_MEDIA& Medium);

  // Reads the boot sector of the volume on Disk into the start of Room, which lies on a page, and parses it.
  // A medium whose sectors are not of 512 bytes to a page, or that wants an alignment above a page, is
  // EFI_UNSUPPORTED, and one that is not there EFI_NO_MEDIA.
  static Result<FatLayout> Read(EFI_BLOCK_IO_PROTOCOL& Disk, MutableByteSpan Room);
};

}  // namespace fat_space
