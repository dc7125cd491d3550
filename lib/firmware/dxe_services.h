// The firmware's DXE services table.
#pragma once

#include "runtime/image.h"
#include "uefi/dxe_services.h"

extern EFI_DXE_SERVICES* gDS;

// A platform without the table stops the image.
EntryRoutine DxeServicesTableConstructor;
