// The times of a file as U-Boot's FAT should have given them. The U-Boot release that this project runs on
// reports the month of each of a file's three times twice over in a directory's records, January as 2,
// December as 24 and a stored 15 as 30; the year, the day and the time of day are right. Another firmware, or
// a U-Boot that reports months right, must be left alone, so whether the months come doubled is learnt from
// the firmware itself, once.
#pragma once

#include <optional>

#include "base/result.h"
#include "uefi/block_io.h"
#include "uefi/file_system.h"

namespace fat_times {

enum class MonthsReported : UINT8 { AsStored, Doubled };

// Looks at the entries of the root directory of the FAT volume on Disk, as the disk holds them, and compares
// the month of the last change of the first that has a month with the month that the firmware's file system
// lists for the same name in Root, the volume's root opened through that file system and not yet read. Empty
// when that tells nothing: no entry of the root's first page has a month other than 0, or the firmware does
// not list the first under its name, or lists it with a month that is neither. Errors are the disk's.
Result<std::optional<MonthsReported>> LearnMonthsReported(EFI_BLOCK_IO_PROTOCOL& Disk,
                                                          EFI_FILE_PROTOCOL& Root);

// Halves each month of the record that the doubling can have made, an even one from 2 to 30; a stored 13 to
// 15, which is no month, comes back as stored all the same. Any other month is left as given: halving it
// would make up a date that the volume never held.
void MendDoubledMonths(EFI_FILE_INFO& Info);

}  // namespace fat_times
