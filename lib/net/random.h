// A seed for numbers that should differ from boot to boot. It is no secret.
#pragma once

#include "uefi/types.h"

UINT32 NetRandomSeed();
