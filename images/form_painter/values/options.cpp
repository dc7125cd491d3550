#include "form_painter/values/options.h"

#include "form_painter/pop_ups.h"
#include "form_painter/text/messages.h"
#include "form_painter/values/hii_value.h"

namespace painter {
namespace {

// Strings are compared by their texts, which takes memory. A lack of it must not pass for a mismatch.
Result<FORM_DISPLAY_OPTION*> FpValueToOption(FORM_DISPLAY_STATEMENT& Statement, const FP_HII_VALUE& Value,
                                             EFI_HII_HANDLE HiiHandle) {
  for (FORM_DISPLAY_OPTION& Option : OptionList(Statement.Options)) {
    if (!IsWellFormed(Option)) {
      continue;
    }
    const Result<INTN> Order = FpCompareHiiValue(Value, ValueOf(Option), HiiHandle);
    if (Order == 0) {
      return &Option;
    }
    if (StatusOf(Order) == EFI_OUT_OF_RESOURCES) {
      return Failure(Order.error());
    }
  }
  return nullptr;
}

// Whether a repair to the option holds. A question that holds a number keeps as many bytes of the option's
// as its own type has, and an option that it cannot match then would be repaired to at every drawing, with
// a message that comes back after each Enter.
bool CanHold(const FORM_DISPLAY_STATEMENT& Statement, const FORM_DISPLAY_OPTION& Option) {
  if (!IsHiiValueNumeric(Statement.CurrentValue)) {
    return true;
  }
  const FP_HII_VALUE Offered = ValueOf(Option);
  const UINT64 Number = HiiValueToU64(Offered);
  return IsHiiValueNumeric(Offered) && LowBytes(Number, IfrValueWidth(Statement.CurrentValue.Type)) == Number;
}

Result<bool> RepairOneOf(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  const FORM_DISPLAY_OPTION* First = FindIf(
      OptionList(Statement.Options),
      [&](const FORM_DISPLAY_OPTION& Option) { return IsWellFormed(Option) && CanHold(Statement, Option); });
  if (First == nullptr || TRY(ChosenOption(Form, Statement)) != nullptr) {
    return false;
  }
  FpSetValuesByType(Form.UserInput.InputValue, ValueOf(*First));
  return true;
}

Result<bool> RepairOrderedList(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  OrderedValue Current = TRY(OrderedValue::Of(Statement));
  bool HasStranger = false;
  for (UINTN Index = 0; Index < Current.size(); ++Index) {
    HasStranger |= Current.OptionAt(Index) == nullptr;
  }
  OrderedValue Repaired = HasStranger ? TRY(OrderedValue::EmptyFor(Statement)) : std::move(Current);
  if (!Repaired.Complete() && !HasStranger) {
    return false;
  }
  Form.HandOver(Repaired.TakeBytes());
  Form.UserInput.InputValue.Type = Statement.CurrentValue.Type;
  return true;
}

}  // namespace

FP_HII_VALUE ValueOf(const FORM_DISPLAY_OPTION& Option) {
  const OpCodeView OpCode = OpCodeOf(Option);
  return {.Type = OpCode.Padded<EFI_IFR_ONE_OF_OPTION>().Type, .Value = OpCode.OptionValue()};
}

Result<String> TextOf(const ShownForm& Form, const FORM_DISPLAY_OPTION& Option) {
  return Form.Fetch(OpCodeOf(Option).Padded<EFI_IFR_ONE_OF_OPTION>().Option);
}

FORM_DISPLAY_OPTION* FirstOption(FORM_DISPLAY_STATEMENT& Statement) {
  return FindIf(OptionList(Statement.Options), IsWellFormed);
}

Result<FORM_DISPLAY_OPTION*> ChosenOption(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  return FpValueToOption(Statement, Statement.CurrentValue, Form.FormData.HiiHandle);
}

OrderedValue::OrderedValue(FORM_DISPLAY_STATEMENT& Statement, Buffer Bytes)
    : mStatement(Statement), mBytes(std::move(Bytes)) {
  const FORM_DISPLAY_OPTION* First = FirstOption(Statement);
  if (First == nullptr || ValueOf(*First).Type > EFI_IFR_TYPE_NUM_SIZE_64) {
    return;
  }
  mWidth = IfrValueWidth(ValueOf(*First).Type);
  mCapacity = std::min<UINTN>(OpCodeOf(Statement).Padded<EFI_IFR_ORDERED_LIST>().MaxContainers,
                              mBytes.size() / mWidth);
  while (!IsFull() && ReadArrayElement(mCount) != 0) {
    ++mCount;
  }
}

Result<OrderedValue> OrderedValue::Of(FORM_DISPLAY_STATEMENT& Statement) {
  return OrderedValue(Statement, TRY(Buffer::CopyOf(BufferOf(Statement.CurrentValue))));
}

Result<OrderedValue> OrderedValue::EmptyFor(FORM_DISPLAY_STATEMENT& Statement) {
  return OrderedValue(Statement, TRY(Buffer::OfSize(BufferOf(Statement.CurrentValue).size())));
}

bool OrderedValue::Lacks(const FORM_DISPLAY_OPTION& Option) const {
  const UINT64 Element = ElementOf(Option);
  return Element != 0 && !FindArrayElement(Element) && OptionWith(Element) != nullptr;
}

bool OrderedValue::Complete() {
  const UINTN Before = mCount;
  for (const FORM_DISPLAY_OPTION& Option : OptionList(mStatement.Options)) {
    if (!IsFull() && Lacks(Option)) {
      SetArrayElement(mCount++, ElementOf(Option));
    }
  }
  // Whatever lay behind the old end must not become a part of the value.
  if (!IsFull()) {
    SetArrayElement(mCount, 0);
  }
  return mCount != Before;
}

UINT64 OrderedValue::ElementOf(const FORM_DISPLAY_OPTION& Option) const {
  return LowBytes(ValueOf(Option).Value.U64, mWidth);
}

FORM_DISPLAY_OPTION* OrderedValue::OptionWith(UINT64 Element) const {
  return OrEmpty(
      FpValueToOption(mStatement, {.Type = EFI_IFR_TYPE_NUM_SIZE_64, .Value = {.U64 = Element}}, nullptr));
}

UINT64 OrderedValue::ReadArrayElement(UINTN Index) const {
  UINT64 Element = 0;
  CopyBytes(MutableBytesOf(Element), Bytes().subspan(Index * mWidth, mWidth));
  return Element;
}

void OrderedValue::SetArrayElement(UINTN Index, UINT64 Element) {
  CopyBytes(MutableBytesOf(mBytes).subspan(Index * mWidth, mWidth), BytesOf(Element));
}

bool OrderedValue::FindArrayElement(UINT64 Element) const {
  for (UINTN Index = 0; Index < mCount; ++Index) {
    if (ReadArrayElement(Index) == Element) {
      return true;
    }
  }
  return false;
}

Result<bool> RepairValue(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  const bool Repaired = KindOf(Statement) == EFI_IFR_ORDERED_LIST_OP
                            ? TRY(RepairOrderedList(Form, Statement))
                            : KindOf(Statement) == EFI_IFR_ONE_OF_OP && TRY(RepairOneOf(Form, Statement));
  if (Repaired) {
    Form.UserInput.SelectedStatement = &Statement;
    ShowMessage(Msg::ValueMismatch);
  }
  return Repaired;
}

}  // namespace painter
