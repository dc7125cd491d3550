// U-Boot's LoadImage makes three copies of the image's path and frees none: the device's part, which it
// only looks at, and the file's part and the whole path, which the image's records hold and which stay when
// the image is deleted. Every start of a program from the shell would cost three pages. The platform frees
// the first at once, and the others when U-Boot has deleted the image.
#pragma once

#include "uefi/types.h"

namespace qemu {

EFI_STATUS FreeImagePaths();

}  // namespace qemu
