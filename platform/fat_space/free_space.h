// How much of a FAT volume is free, counted in its allocation table through the volume's block I/O.
//
// Only the table is trusted. FAT32 also keeps a count of free clusters in its information sector, but the
// FAT specification calls that count a hint that may be wrong, and a writer that does not keep it up to date
// leaves it stale: it is never read.
#pragma once

#include "fat_space/boot_sector.h"

namespace fat_space {

struct VolumeSpace {
  UINT64 TotalBytes;  // of the volume, as its boot sector gives it
  UINT64 FreeBytes;
  UINT32 BytesPerCluster;
};

// The whole table is read each time: what a file system writes reaches the disk by ways that nobody can
// watch, so a count kept from one call to the next could go stale.
Result<VolumeSpace> MeasureFreeSpace(EFI_BLOCK_IO_PROTOCOL& Disk);

}  // namespace fat_space
