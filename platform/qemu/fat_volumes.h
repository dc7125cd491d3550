// U-Boot's FAT, mended where the images would be told what is not so.
//
// It answers success for changes of a file's information that it does not keep: attributes and times. So
// each change is read back, and one that did not take is EFI_UNSUPPORTED.
//
// It gives a volume's whole size as its free space, and a sector as its unit of allocation. So the file
// system's information carries what the volume's allocation table says instead.
//
// The release that this project runs on reports each month of a file's times twice over. Whether this U-Boot
// does is learnt once, from a file in the root of the first volume that has one with a month; its months are
// halved only if so.
#pragma once

#include "uefi/types.h"

namespace qemu {

// For the volumes that U-Boot has, and every file opened on them.
EFI_STATUS MendFatVolumes();

}  // namespace qemu
