// What makes one image differ from another, and the entry point that starts it.
#pragma once

#include <span>

#include "uefi/system_table.h"

using EntryRoutine = EFI_STATUS(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
using UnloadRoutine = EFI_STATUS(EFI_HANDLE ImageHandle);
using DestructorRoutine = void();

enum class ImageKind { Application, Driver };

struct ImageLibrary {
  EntryRoutine* Constructor;
  DestructorRoutine* Destructor;  // may be null
};

struct ImageDescription {
  const CHAR8* Name;
  ImageKind Kind;
  UINT8 PcdDebugFeatureMask;
  UINTN PcdConsolePrintBufferSize;  // in characters
  UINTN DebugUartBase;
  std::span<const ImageLibrary> Libraries;  // constructed in this order, destroyed in reverse
  EntryRoutine* Entry;
  UnloadRoutine* Unload;  // may be null

  // The runtime lies below the base library, and reports through these.
  void (*ReportAssertion)(const CHAR8* FileName, UINT32 LineNumber, const CHAR8* Description);
  void (*AssertStatus)(EFI_STATUS Status, const CHAR8* FileName, UINT32 LineNumber);
};

// Defined by the source that kestrane_image() writes.
extern const ImageDescription gImage;

// Runs the constructors and the image's own entry, then the destructors unless a driver stays resident.
extern "C" [[gnu::visibility("default")]] EntryRoutine ImageEntry;
