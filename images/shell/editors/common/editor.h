// What both editors are: a screen, a key loop that dispatches to tables of commands, and the dialogues that
// those commands hold. An editor derives from it, and adds a buffer and the way to paint that.
#pragma once

#include "base/protocol.h"
#include "base/scope.h"
#include "shell/editors/common/input_bar.h"
#include "shell/editors/common/messages.h"
#include "shell/editors/common/pointer.h"
#include "shell/editors/common/status_message.h"
#include "shell/editors/common/viewport.h"
#include "shell/framework/output.h"

namespace shell::editor {

class Editor;

using EDITOR_MENU_ACTION = EFI_STATUS (*)(Editor& Running);

// Makes a table entry of a command that takes its own kind of editor.
template <typename Derived, EFI_STATUS (*Command)(Derived&)>
EFI_STATUS ActionOf(Editor& Running) {
  return Command(static_cast<Derived&>(Running));
}

struct EDITOR_MENU_ITEM {
  StringId NameToken;
  StringId FunctionKeyToken;
  EDITOR_MENU_ACTION Function;
};

struct ControlKey {
  CHAR16 Letter;  // in upper case
  EDITOR_MENU_ACTION Function;
};

struct EditorMenu {
  std::span<const EDITOR_MENU_ITEM> MenuItems;  // F1, F2, and so on
  std::span<const ControlKey> ControlBasedMenuFunctions;
  std::span<const StringId> HelpLines;
};

struct SetUpMessages {
  StringId TitleBarFailed;
  StringId MainMenuFailed;
  StringId StatusBarFailed;
};

class Editor : Pinned {
public:
  // Takes over the console. A failure is printed, and gives EFI_LOAD_ERROR.
  EFI_STATUS Open(const SetUpMessages& Messages);
  void MainEditorCleanup() const { mDisplay.Close(); }

  // Runs until a command sets `EditorExit`, or memory or redirected input runs out.
  EFI_STATUS MainEditorKeyInput();

  // Escape makes each question fail with `Cancelled`, and so does the choice 'C'.

  Result<Answer> Ask(std::u16string_view Prompt, UINTN StringSize);
  Result<Answer> AskUntilAnswered(std::u16string_view Prompt, UINTN StringSize);
  Result<CHAR16> Choose(std::u16string_view Prompt, std::u16string_view Letters);
  // Yes, No or Cancel.
  Result<bool> Confirm(std::u16string_view Prompt);

  Result<Answer> AskNameToOpen();
  // An empty answer stands for the current name.
  Result<String> AskNameToSave(std::u16string_view CurrentName);
  // No counts as `Cancelled`.
  EFI_STATUS ConfirmOverwriting();

  EFI_STATUS DisplayHelp();

  StatusMessage Status;
  bool EditorExit = false;

protected:
  Editor(const MessagePrinter& Printer, const EditorMenu& Menu, Pointer::Span PointerColumns)
      : mPrinter(Printer), mPointer(PointerColumns), mMenu(Menu) {}
  ~Editor() = default;

  // Paints both bars and the blank work area between them. Gives the cursor's cell.
  virtual EDITOR_POSITION Paint() = 0;
  // A character, or a key of the cursor block.
  virtual EFI_STATUS HandleInput(EFI_INPUT_KEY Key) = 0;
  virtual void MainEditorHandleMouseInput(const EFI_SIMPLE_POINTER_STATE& State) = 0;
  virtual void AfterKey() {}

  // For a buffer that has just been read.
  void ResetView();

  MessagePrinter mPrinter;
  Screen mDisplay;
  Viewport mView;
  Pointer mPointer;

private:
  EDITOR_POSITION PaintAll();
  bool MenuBarDispatchControlHotKey(EFI_INPUT_KEY Key);
  EFI_STATUS MenuBarDispatchFunctionKey(EFI_INPUT_KEY Key);
  EFI_STATUS HandleKey(EFI_INPUT_KEY Key);

  const EditorMenu& mMenu;
  InstalledProtocol mCtrlSClaim;
};

}  // namespace shell::editor
