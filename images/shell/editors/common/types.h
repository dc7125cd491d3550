// What the buffers of both editors have in common with their screens.
#pragma once

#include "uefi/types.h"

namespace shell::editor {

// A cell of the screen, or a place in a buffer. Both count from 1.
struct EDITOR_POSITION {
  UINTN Row = 1;
  UINTN Column = 1;
};

enum class EDITOR_FILE_TYPE : UINT32 {
  FileTypeAscii = 1,
  FileTypeUnicode = 2,
  FileTypeDiskBuffer = 3,
  FileTypeMemBuffer = 4,
  FileTypeFileBuffer = 5,
};
using enum EDITOR_FILE_TYPE;

}  // namespace shell::editor
