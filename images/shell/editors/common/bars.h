// The title bar on the first row of the screen, and the status bar on the last.
#pragma once

#include <optional>

#include "shell/editors/common/screen.h"

namespace shell::editor {

// What is being edited.
struct TitleBarSubject {
  std::u16string_view FileName;  // without one, the bar shows the title alone
  EDITOR_FILE_TYPE FileType;
  bool ReadOnly = false;
  bool FileModified = false;
  UINT64 Offset = 0;
  UINT64 Size = 0;
};

void MainTitleBarRefresh(Screen& Display, std::u16string_view Title, const TitleBarSubject& Subject);

void StatusBarRefresh(Screen& Display, std::u16string_view Message,
                      std::optional<EDITOR_POSITION> FilePosition, bool InsertMode);

}  // namespace shell::editor
