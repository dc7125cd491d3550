// Booting a load option.
#pragma once

#include "boot/load_option.h"

// Returns when the image does, or when it could not be started; the outcome is in Option.Status.
void EfiBootManagerLaunchBootOption(LOAD_OPTION_RECORD& Option);

// The number of a stored boot option that is the same as this one, or LoadOptionNumberNone.
UINTN BmFindStoredBootOption(const LOAD_OPTION_RECORD& Option);

// Whether the path names the setup application's own file in a firmware volume.
bool BmIsFixedFileInFv(DevicePathView Path);

// Whether the headers are those of an image that this processor can run, and of a driver for a driver
// option or else of an application.
bool BmIsLoadOptionImageValid(LOAD_OPTION_TYPE Type, ByteSpan Image);

// Tells the firmware, if it wants to know, that its logo has left the screen.
void ClearBootLogo();
