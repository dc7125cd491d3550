// Reading the platform's dynamic settings, which PcdStore serves.
#pragma once

#include "uefi/pcd.h"

// Whether the firmware was signed with a test key.
inline constexpr UINTN PcdTestKeyUsedToken = 1;

// A platform without the database stops the image.
const PCD_DATABASE_PROTOCOL& LocatePcdProtocol();

inline bool PcdTokenGetBool(UINTN TokenNumber) { return LocatePcdProtocol().Read.GetBool(TokenNumber) != 0; }
