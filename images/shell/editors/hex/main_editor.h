// The hex editor: how its buffer is read, saved and painted, and what keys and the pointer do to it.
#pragma once

#include "shell/editors/common/editor.h"
#include "shell/editors/hex/buffer_image.h"
#include "shell/editors/hex/source.h"

namespace shell::editor::hex {

// The commands, with their keys and their help.
extern const EditorMenu MainMenu;

class HEX_MAIN_EDITOR final : public Editor {
public:
  explicit HEX_MAIN_EDITOR(const MessagePrinter& Printer);

  // A failure leaves the buffer and its source as they were.
  EFI_STATUS HBufferImageRead(Source Wanted);
  // Drops the edits. The selection and the status message stay.
  EFI_STATUS ReadAgain();

  // Both fail with EFI_LOAD_ERROR alone, which does not end the editor.
  EFI_STATUS HFileImageSave(ZStringView FileName);
  EFI_STATUS SaveToDevice(std::u16string_view MessageOnFailure);

  HEX_BUFFER_IMAGE BufferImage;
  Source Origin;
  Buffer ClipBoard;

private:
  enum class Button { Up, Pressed, Dragging };

  EDITOR_POSITION Paint() override;
  EFI_STATUS HandleInput(EFI_INPUT_KEY Key) override;
  void MainEditorHandleMouseInput(const EFI_SIMPLE_POINTER_STATE& State) override;
  void AfterKey() override;

  EDITOR_POSITION FollowCursor();
  void HBufferImagePrintLine(UINTN Row, UINTN Offset);
  EFI_STATUS HBufferImageDoCharInput(CHAR16 Char);
  void MoveCursorToPointer();
  void ExtendSelection();

  Button mButton = Button::Up;
  UINTN mPressPosition = 0;
  bool mLengthChange = false;
};

}  // namespace shell::editor::hex
