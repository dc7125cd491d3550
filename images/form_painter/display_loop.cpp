#include "form_painter/display_loop.h"

#include "base/event.h"
#include "form_painter/display/key_help.h"
#include "form_painter/display/page.h"
#include "form_painter/editors/editors.h"
#include "form_painter/editors/numeric_editor.h"
#include "form_painter/menu/help_pane.h"
#include "form_painter/menu/saved_position.h"
#include "form_painter/menu/window.h"
#include "form_painter/pop_ups.h"
#include "form_painter/text/messages.h"

namespace painter {
namespace {

struct FormSetIdentity {
  EFI_HII_HANDLE HiiHandle;
  EFI_GUID FormSetGuid;

  friend bool operator==(const FormSetIdentity&, const FormSetIdentity&) = default;
};

// All that the engine remembers from one form to the next.
constinit FormSetIdentity gPreviousForm{};
constinit SavedPosition gHighligthMenuInfo;

enum class Wakening { Key, Refresh, TimeOut };

Result<Wakening> FpWaitForEvents(const FORM_DISPLAY_FORM& Form) {
  std::array<EFI_EVENT, 3> Events{gST->ConIn->WaitForKey};
  UINTN Count = 1;
  if (Form.RefreshEvent != nullptr) {
    Events[Count++] = Form.RefreshEvent;
  }
  Event Timer;
  if (const UINT64 TimeOut = CdlFormExitTimeout(Form); TimeOut != 0) {
    Timer = TRY(Event::Timer(TimerRelative, TimeOut));
    Events[Count++] = Timer.Handle();
  }
  const UINTN Index = TRY(WaitForAny(std::span(Events).first(Count)));
  if (Index == 0) {
    return Wakening::Key;
  }
  return Events[Index] == Form.RefreshEvent ? Wakening::Refresh : Wakening::TimeOut;
}

const FORM_DISPLAY_HOTKEY* FpFindHotKey(FORM_DISPLAY_FORM& Form, UINT16 ScanCode) {
  return FindIf(HotKeyList(Form.HotKeyList), [ScanCode](const FORM_DISPLAY_HOTKEY& HotKey) {
    return HotKey.KeyData->ScanCode == ScanCode;
  });
}

class DisplayLoop {
public:
  DisplayLoop(const ShownForm& Form, Menu& Options, bool Cleared)
      : mForm(Form),
        mFormData(Form.FormData),
        mOptions(Options),
        mView(Form, Options),
        mWindow(Form, Options, Cleared),
        mHelp(Form) {}

  EFI_STATUS Run() {
    gHighligthMenuInfo.FpFindTopAndHighlight(mFormData, mOptions, mView);
    ShowCursor(false);
    while (!mIsOver) {
      RecordPosition();
      TRY(DrawMenu());
      if (!mIsOver) {
        TRY(DrawHelp());
        TRY(AwaitInput());
      }
    }
    SetColour(PlainColour);
    return EFI_SUCCESS;
  }

private:
  // Null in an empty menu.
  const FP_MENU_OPTION* Highlighted() const {
    return mOptions.empty() ? nullptr : &mOptions[mView.Position().Highlight];
  }
  FORM_DISPLAY_STATEMENT* HighlightedStatement() const {
    return mOptions.empty() ? nullptr : Highlighted()->Statement;
  }

  void RecordPosition() {
    gHighligthMenuInfo.FpUpdateHighlightMenuInfo(mFormData, mOptions, mView.Position());
    mForm.UserInput.SelectedStatement = HighlightedStatement();
  }

  // Drawing

  // Every key that draws anything but the highlight asks for a repaint, which refreshes the footer too.
  EFI_STATUS DrawMenu() {
    if (std::exchange(mRepaint, false)) {
      TRY(RepaintWindow());
      CdlRefreshKeyHelp(mFormData, HighlightedStatement(), false);
    } else if (mWindow.MoveHighlight(mView.Position().Highlight)) {
      CdlMoveKeyHelp(mFormData, mKeyHelpOf, HighlightedStatement());
    } else {
      return EFI_SUCCESS;
    }
    mKeyHelpOf = HighlightedStatement();
    return EFI_SUCCESS;
  }

  EFI_STATUS RepaintWindow() {
    do {
      if (TRY(mWindow.Repaint(mView.Position())) == MenuWindow::Outcome::ValueRepaired) {
        gHighligthMenuInfo.RestoreNextTime();
        mIsOver = true;
      }
    } while (!mIsOver && ScrollToLostHighlight());
    return EFI_SUCCESS;
  }

  // Options may turn out taller than was estimated, or have been added since the position was saved.
  bool ScrollToLostHighlight() {
    const MenuPosition Before = mView.Position();
    if (mOptions.empty() || mWindow.Shows(Before.Highlight)) {
      return false;
    }
    mView.ShowOption(Before.Highlight);
    RecordPosition();
    return mView.Position() != Before;
  }

  EFI_STATUS DrawHelp() {
    if (IsModal(mFormData)) {
      return EFI_SUCCESS;
    }
    if (std::exchange(mUpdateHelp, false)) {
      TRY(mHelp.Explain(Highlighted()));
    }
    return mHelp.Draw(std::exchange(mHelpIsIntact, true));
  }

  // Moves and scrolls leave the help pane alone; editors and pop-ups may not.
  void RedrawEverything() {
    mRepaint = mUpdateHelp = true;
    mHelpIsIntact = false;
  }

  // Input

  EFI_STATUS AwaitInput() {
    for (;;) {
      const Result<EFI_INPUT_KEY> Key = ReadKey();
      if (Key) {
        Key->UnicodeChar != CHAR_NULL ? OnCharacter(Key->UnicodeChar) : OnScanCode(Key->ScanCode);
        return EFI_SUCCESS;
      }
      const Wakening Cause = Key.error() == EFI_NOT_READY ? TRY(FpWaitForEvents(mFormData)) : Wakening::Key;
      if (Cause == Wakening::Refresh) {
        gHighligthMenuInfo.RestoreNextTime();
      }
      if (Cause != Wakening::Key) {
        EndWith(Cause == Wakening::Refresh ? FORM_ACTION_NONE : FORM_ACTION_LEAVE_FORM);
        return EFI_SUCCESS;
      }
    }
  }

  void OnCharacter(CHAR16 Character) {
    switch (Character) {
      case CHAR_CARRIAGE_RETURN: return Select();
      case u' ': return ToggleCheckBox();
      case u'+': return Step(Adjustment::Up);
      case u'-': return Step(Adjustment::Down);
      case u'D':
      case u'd': return mHelp.NextPage();
      case u'U':
      case u'u': return mHelp.PreviousPage();
      case u'V':
      case u'v': return Move(&Viewport::Down);
      case u'^': return Move(&Viewport::Up);
      default: return;
    }
  }

  void OnScanCode(UINT16 ScanCode) {
    switch (ScanCode) {
      case SCAN_UP: return Move(&Viewport::Up);
      case SCAN_DOWN: return Move(&Viewport::Down);
      case SCAN_PAGE_UP: return Move(&Viewport::PageUp);
      case SCAN_PAGE_DOWN: return Move(&Viewport::PageDown);
      case SCAN_LEFT:
      case SCAN_RIGHT: return MoveSideways(ScanCode);
      default:
        // A modal form must be answered: there is no other way out of it.
        if (!IsModal(mFormData)) {
          ScanCode == SCAN_ESC ? Escape() : PressHotKey(ScanCode);
        }
    }
  }

  // What the keys do

  void Move(MoveOutcome (Viewport::*Motion)()) {
    if (mOptions.empty()) {
      return;
    }
    const MoveOutcome Outcome = (mView.*Motion)();
    mRepaint = Outcome.Repaint;
    mUpdateHelp = true;
    if (Outcome.ErasesInputError) {
      CdlUpdateStatusBar(StatusMessage::InputError, false);
    }
  }

  void MoveSideways(UINT16 ScanCode) {
    if (!mOptions.empty()) {
      ScanCode == SCAN_LEFT ? mView.Left() : mView.Right();
    }
  }

  bool CanChangeHighlighted() const { return !mOptions.empty() && !Highlighted()->IsLocked(); }

  void Select() {
    if (!CanChangeHighlighted()) {
      return;
    }
    switch (KindOf(*HighlightedStatement())) {
      case EFI_IFR_TEXT_OP: return;
      case EFI_IFR_ACTION_OP:
      case EFI_IFR_RESET_BUTTON_OP:
      case EFI_IFR_REF_OP: mIsOver = true; return;
      default:
        CdlRefreshKeyHelp(mFormData, HighlightedStatement(), true);
        return AfterEditor(EditValue(mForm, *Highlighted()));
    }
  }

  void ToggleCheckBox() {
    if (CanChangeHighlighted() && KindOf(*HighlightedStatement()) == EFI_IFR_CHECKBOX_OP) {
      Select();
    }
  }

  void Step(Adjustment Way) {
    if (CanChangeHighlighted() && CanBeStepped(*HighlightedStatement())) {
      AfterEditor(FpGetNumericInput(mForm, *Highlighted(), Way));
    }
  }

  void AfterEditor(EFI_STATUS Status) {
    // The form stays, with the other edits that it holds, but the user must know that this one was not taken.
    if (Status == EFI_OUT_OF_RESOURCES) {
      ShowMessage(Msg::BrowserError);
    }
    mIsOver = !IsError(Status);
    RedrawEverything();
  }

  void Escape() { CdlFormExitPolicy() ? EndWith(FORM_ACTION_LEAVE_FORM) : RedrawEverything(); }

  void PressHotKey(UINT16 ScanCode) {
    const FORM_DISPLAY_HOTKEY* HotKey = FpFindHotKey(mFormData, ScanCode);
    if (HotKey == nullptr) {
      return;
    }
    if (!FpConfirmHotKeyAction(HotKey->Action)) {
      return RedrawEverything();
    }
    if ((HotKey->Action & FORM_ACTION_LOAD_DEFAULTS) != 0) {
      mForm.UserInput.DefaultId = HotKey->DefaultId;
    }
    EndWith(HotKey->Action);
  }

  void EndWith(UINT32 Action) {
    mForm.UserInput.Action = Action;
    mIsOver = true;
  }

  const ShownForm& mForm;
  FORM_DISPLAY_FORM& mFormData;
  Menu& mOptions;
  Viewport mView;
  MenuWindow mWindow;
  HelpPane mHelp;
  const FORM_DISPLAY_STATEMENT* mKeyHelpOf = nullptr;  // the statement whose footer was printed last
  bool mRepaint = true;
  bool mUpdateHelp = true;
  bool mHelpIsIntact = false;
  bool mIsOver = false;
};

}  // namespace

EFI_STATUS FpDisplayForm(const ShownForm& Form) {
  Menu Options = TRY(FpConvertStatementsToMenu(Form));

  const FormSetIdentity FormSet{Form.FormData.HiiHandle, Form.FormData.FormSetGuid};
  const bool IsNewFormSet = std::exchange(gPreviousForm, FormSet) != FormSet;
  if (IsNewFormSet) {
    const EFI_SCREEN_DESCRIPTOR& Area = Form.Columns.Area;
    CdlClearLines(Area.LeftColumn, Area.RightColumn, Area.TopRow, Area.BottomRow - 1, CdlFieldColour);
  }
  return DisplayLoop(Form, Options, IsNewFormSet).Run();
}

}  // namespace painter
