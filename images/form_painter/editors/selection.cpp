#include "form_painter/editors/selection.h"

#include "form_painter/editors/pick_list.h"
#include "form_painter/values/hii_value.h"
#include "form_painter/values/options.h"

namespace painter {
namespace {

using Options = Vector<FORM_DISPLAY_OPTION*>;

Result<Options> LeadingOptions(FORM_DISPLAY_STATEMENT& Statement, UINTN Limit = SIZE_MAX) {
  Options Leading;
  for (FORM_DISPLAY_OPTION& Option : OptionList(Statement.Options)) {
    if (Leading.size() < Limit && IsWellFormed(Option)) {
      TRY(Leading.Append(&Option));
    }
  }
  return Leading;
}

// Exchanges an entry with the one above it.
void Raise(PickList& List, Options& Entries, UINTN Index) {
  OptionList::Remove(*Entries[Index]);
  OptionList::InsertBefore(*Entries[Index - 1], *Entries[Index]);
  std::swap(Entries[Index - 1], Entries[Index]);
  List.Exchange(Index - 1, Index);
}

// Gives the entry that the user ended on. Where they are Movable, "+" and "-" take the entry along.
Result<UINTN> Pick(const ShownForm& Form, Options& Entries, UINTN Highlight, bool Movable) {
  if (Entries.empty()) {
    return Failure(EFI_DEVICE_ERROR);
  }
  Vector<String> Texts;
  for (const FORM_DISPLAY_OPTION* Option : Entries) {
    TRY(Texts.Append(TRY(TextOf(Form, *Option))));
  }
  const SavedConsoleState Saved;
  for (PickList List(Form.Columns.Area, std::move(Texts), Highlight);;) {
    List.Draw();
    const EFI_INPUT_KEY Key = ReadKeyWaiting();
    if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
      return List.Highlight();
    }
    if (Key.ScanCode == SCAN_ESC) {
      return Failure(EFI_DEVICE_ERROR);
    }
    if (Key.ScanCode == SCAN_UP) {
      List.MoveUp();
    } else if (Key.ScanCode == SCAN_DOWN) {
      List.MoveDown();
    } else if (Movable && Key.UnicodeChar == u'+' && List.MoveUp()) {
      Raise(List, Entries, List.Highlight() + 1);
    } else if (Movable && Key.UnicodeChar == u'-' && List.MoveDown()) {
      Raise(List, Entries, List.Highlight());
    }
  }
}

EFI_STATUS ChooseOne(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  Options Entries = TRY(LeadingOptions(Statement));
  const auto Current = std::ranges::find(Entries, TRY(ChosenOption(Form, Statement)));
  const UINTN Picked =
      TRY(Pick(Form, Entries, Current != Entries.end() ? Current - Entries.begin() : 0, false));

  const FP_HII_VALUE Value = ValueOf(*Entries[Picked]);
  if (FpIsValuesEqual(Value, Statement.CurrentValue.Value)) {
    return EFI_DEVICE_ERROR;
  }
  FpSetValuesByType(Form.UserInput.InputValue, Value);
  return EFI_SUCCESS;
}

// The options that the value names come first, in its order; the rest keep theirs.
EFI_STATUS FpAdjustOptionOrder(FORM_DISPLAY_STATEMENT& Statement, const OrderedValue& Value) {
  OptionList List(Statement.Options);
  for (UINTN Index = Value.size(); Index-- > 0;) {
    FORM_DISPLAY_OPTION* Option = Value.OptionAt(Index);
    if (Option == nullptr) {
      return EFI_NOT_FOUND;
    }
    List.Remove(*Option);
    List.Prepend(*Option);
  }
  return EFI_SUCCESS;
}

EFI_STATUS Reorder(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  const OrderedValue Current = TRY(OrderedValue::Of(Statement));
  OrderedValue Changed = TRY(OrderedValue::EmptyFor(Statement));
  TRY(FpAdjustOptionOrder(Statement, Current));
  Options Entries = TRY(LeadingOptions(Statement, Current.size()));
  if (const Result<UINTN> Picked = Pick(Form, Entries, 0, true); !Picked) {
    TRY(FpAdjustOptionOrder(Statement, Current));
    return Picked.error();
  }
  Changed.Complete();
  if (SameBytes(Changed.Bytes(), Current.Bytes())) {
    return EFI_DEVICE_ERROR;
  }
  Form.HandOver(Changed.TakeBytes());
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS FpGetSelectionInputPopUp(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  return KindOf(Statement) == EFI_IFR_ORDERED_LIST_OP ? Reorder(Form, Statement) : ChooseOne(Form, Statement);
}

}  // namespace painter
