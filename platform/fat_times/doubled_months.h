// The times of a file as U-Boot's FAT should have given them. U-Boot reports the month of each time twice
// over, January as 2 and December as 24, for all three times of a file and in a directory's records alike;
// the year, the day and the time of day are right.
#pragma once

#include "uefi/file_system.h"

namespace fat_times {

// Halves each month of the record that the doubling can have made of a month, an even one from 2 to 24.
// Any other month is left as U-Boot gave it: halving it would make up a date that the volume never held.
void MendDoubledMonths(EFI_FILE_INFO& Info);

}  // namespace fat_times
