// Files as the editors see them: named by the user, and read and written whole.
#pragma once

#include "base/file.h"
#include "shell/editors/common/status_message.h"

namespace shell::editor {

bool IsFileNameAcceptable(std::u16string_view Name);

// The first of NewFile0.EXTENSION, NewFile1.EXTENSION, ... that the current directory does not have.
Result<String> EditorMakeNewFileName(std::u16string_view Extension);

Result<FileInfo> InfoOfFile(ZStringView FileName);

struct WholeFile {
  enum class Kind { File, Directory, Missing };

  Kind Found;
  Buffer Bytes;
  bool ReadOnly = false;
};

// A file that opens and cannot be read gives EFI_LOAD_ERROR.
Result<WholeFile> LoadWholeFile(ZStringView FileName);

// Makes a missing file and removes it again, so that the user learns before typing that it cannot be saved.
EFI_STATUS ProveFileCanBeMade(ZStringView FileName);

enum class OldAttributes { Drop, Keep };

// Whatever fails, the volume holds the old contents under FileName, or the new ones beside it in a file
// named SavingN.tmp. A failure sets a message and gives EFI_LOAD_ERROR.
EFI_STATUS SaveWholeFile(ZStringView FileName, ByteSpan Contents, OldAttributes Attributes,
                         StatusMessage& Status);

void ReportLinesRead(StatusMessage& Status, UINTN Count);
void ReportLinesWritten(StatusMessage& Status, UINTN Count);

}  // namespace shell::editor
