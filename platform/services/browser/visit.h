// The user's stay in one form set. Visits nest, by a goto into another set or by a SendForm from a callback,
// and each has its own values and its own way back.
#pragma once

#include "services/browser/form_records.h"

namespace services::browser {

class Visit : Pinned {
public:
  // Area is null for the whole console.
  Visit(FormSet Set, const EFI_SCREEN_DESCRIPTOR* Area);
  ~Visit();

  // Null while no form is shown.
  static Visit* Innermost();

  // Returns when the user leaves the set. Form 0 is the first; question 0 is none.
  EFI_STATUS Run(EFI_FORM_ID Form, EFI_QUESTION_ID Question);

  Values& CurrentValues() { return mValues; }
  bool NeedsReset() const { return mNeedsReset; }

private:
  // A form that is shown, or that Esc leads back to.
  struct Place {
    EFI_FORM_ID Form;
    std::optional<StatementKey> Highlight;
    bool IsOpen = false;  // the driver has been told
  };

  EFI_STATUS TakeTurn();
  EFI_STATUS Reread();
  EFI_STATUS PrepareValues();
  EFI_STATUS OpenForm(const Form& Page);
  EFI_STATUS ShowForm(const Form& Page);
  UINT32 ShowStatus(FORM_BROWSER_STATUS Status);

  EFI_STATUS DoActions(UINT32 Actions, const Form& Page);
  EFI_STATUS LoadDefaults(const Form& Page);
  EFI_STATUS Change(const Statement& Question, const FP_HII_VALUE& Input, const Form& Page);
  void Honour(EFI_BROWSER_ACTION_REQUEST Request, const Form& Page);
  bool Submit();

  EFI_STATUS FollowGoto(const Statement& Goto);
  EFI_STATUS Enter(EFI_FORM_ID Form, EFI_QUESTION_ID Question);
  EFI_STATUS EnterSet(FormSet Target, const EFI_IFR_REF& Goto);
  void LeaveForm();
  bool SettleChanges();
  void LeaveBrowser();

  FormDriver Driver() const { return FormDriver(mSet.Handle); }

  Visit* mOuter;
  FormSet mSet;
  const EFI_SCREEN_DESCRIPTOR* mArea;
  FORM_PAINTER_PROTOCOL mPainter{};
  Values mValues;
  // Whether mValues were prepared for mSet as it is. Stores and places for values are only ever added, so
  // preparing them again for the same forms would find nothing to do.
  bool mAreValuesPrepared = false;
  Vector<Place> mPath;  // empty once the visit is over
  UINTN mDepth;
  bool mHasSubmitted = false;  // here or in an inner visit
  bool mNeedsReset = false;
  bool mLeavesBrowser = false;
};

}  // namespace services::browser
