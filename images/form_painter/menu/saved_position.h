// Where the user was in the last form. The browser makes its records anew for every call, so this must
// recognise statements by what they are, and not by where they lie.
#pragma once

#include "form_painter/menu/viewport.h"

namespace painter {

// By its question id, or else by its opcode and the number of equal ones before it.
class StatementIdentity {
public:
  constexpr StatementIdentity() = default;
  StatementIdentity(const Menu& Options, UINTN Index);

  bool Matches(const Menu& Options, UINTN Index) const;

  // The first option that matches.
  std::optional<UINTN> FindIn(const Menu& Options) const;

private:
  ByteSpan OpCode() const { return ByteSpan(mOpCode).first(mLength); }

  EFI_QUESTION_ID mQuestionId = 0;
  std::array<UINT8, EFI_IFR_OP_HEADER::MaxLength> mOpCode{};
  UINTN mLength = 0;  // 0 matches nothing
  UINTN mEqualsBefore = 0;
};

class SavedPosition {
public:
  // Chooses where a form is shown: as it was left, or at the statement that the browser names, or at its
  // start.
  void FpFindTopAndHighlight(const FORM_DISPLAY_FORM& Form, const Menu& Options, Viewport& View);

  void FpUpdateHighlightMenuInfo(const FORM_DISPLAY_FORM& Form, const Menu& Options, const MenuPosition& At);

  // The form is ending only to be shown again at once, so the browser's choice of highlight will not count.
  void RestoreNextTime() { mRestorePosition = true; }

private:
  void Restore(const Menu& Options, UINTN Highlight, Viewport& View) const;

  EFI_HII_HANDLE mHiiHandle = nullptr;
  EFI_FORM_ID mFormId = 0;
  StatementIdentity mHighlight;
  UINTN mHighlightPart = 0;
  StatementIdentity mTopOfScreen;
  UINTN mSkipValue = 0;
  bool mRestorePosition = false;
};

}  // namespace painter
