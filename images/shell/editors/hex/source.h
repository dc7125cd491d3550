// Where the hex editor's bytes come from and go back to: a file, blocks of a disk, or a range of memory.
#pragma once

#include "shell/editors/common/status_message.h"
#include "shell/editors/common/types.h"

namespace shell::editor::hex {

struct Source {
  EDITOR_FILE_TYPE BufferType = FileTypeFileBuffer;
  String Name;        // of a file, or of a disk's mapping
  UINT64 Offset = 0;  // the first block, or the first address
  UINT64 Size = 0;    // in blocks, or in bytes

  // Reading finds these out.
  UINTN Length = 0;  // in bytes
  bool ReadOnly = false;

  bool IsFile() const { return BufferType == FileTypeFileBuffer; }
};

// A missing file is empty. A failure sets a message.
Result<Buffer> ReadSource(Source& From, StatusMessage& Status);

// For a disk or memory, whose length is fixed: bytes beyond it are left out, and missing ones are zeros.
EFI_STATUS WriteDevice(const Source& To, ByteSpan Bytes);

}  // namespace shell::editor::hex
