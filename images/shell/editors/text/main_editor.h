// The text editor: how its buffer is painted, and what keys and the pointer do to it.
#pragma once

#include "shell/editors/common/editor.h"
#include "shell/editors/text/file_buffer.h"

namespace shell::editor::text {

// The commands, with their keys and their help.
extern const EditorMenu MainMenu;

class MAIN_EDITOR final : public Editor {
public:
  explicit MAIN_EDITOR(const MessagePrinter& Printer) : Editor(Printer, MainMenu, {}) {}

  // Without an acceptable FileName, the buffer gets the name of a new file.
  EFI_STATUS MainEditorInit(std::u16string_view FileName);

  EFI_STATUS Read(ZStringView FileName, bool Recover = false);

  // If not, the status bar says why.
  bool MayModify();

  EDITOR_FILE_BUFFER FileBuffer;
  std::optional<EDITOR_LINE> CutLine;

private:
  EDITOR_POSITION Paint() override;
  EFI_STATUS HandleInput(EFI_INPUT_KEY Key) override;
  void MainEditorHandleMouseInput(const EFI_SIMPLE_POINTER_STATE& State) override;

  EFI_STATUS FileBufferDoCharInput(CHAR16 Char);
};

}  // namespace shell::editor::text
