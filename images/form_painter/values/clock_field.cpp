#include "form_painter/values/clock_field.h"

namespace painter {

struct ClockField::Description {
  UINT8 Offset;
  UINT8 Size;
  UINT16 Minimum;
  UINT16 Maximum;
  UINT8 SuppressFlag;
  CHAR16 Closer;
};

namespace {

enum DatePart : UINTN { Month, Day, Year };

using Fields = std::array<ClockField::Description, ClockField::PartCount>;

constexpr Fields DateFields{{
    {offsetof(EFI_HII_DATE, Month), 1, 1, 12, EFI_QF_DATE_MONTH_SUPPRESS, u'/'},
    {offsetof(EFI_HII_DATE, Day), 1, 1, 31, EFI_QF_DATE_DAY_SUPPRESS, u'/'},
    {offsetof(EFI_HII_DATE, Year), 2, 1, UINT16_MAX, EFI_QF_DATE_YEAR_SUPPRESS, u']'},
}};

constexpr Fields TimeFields{{
    {offsetof(EFI_HII_TIME, Hour), 1, 0, 23, EFI_QF_TIME_HOUR_SUPPRESS, u':'},
    {offsetof(EFI_HII_TIME, Minute), 1, 0, 59, EFI_QF_TIME_MINUTE_SUPPRESS, u':'},
    {offsetof(EFI_HII_TIME, Second), 1, 0, 59, EFI_QF_TIME_SECOND_SUPPRESS, u']'},
}};

constexpr std::array<UINT8, ClockField::PartCount> Indents{0, 4, 7};
constexpr UINT64 UnreadableValue = 0xFF;
constexpr UINTN MostDigits = 4;

UINT8 DaysInMonth(const EFI_HII_DATE& Date) {
  switch (Date.Month) {
    case 2: return Date.Year % 4 == 0 && (Date.Year % 100 != 0 || Date.Year % 400 == 0) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
  }
}

void FpAdjustDay(EFI_HII_DATE& Date, UINTN ChangedPart) {
  if (ChangedPart != Day && Date.Day > DaysInMonth(Date)) {
    Date.Day = ChangedPart == Month ? DaysInMonth(Date) : 1;
  }
}

}  // namespace

ClockField::ClockField(const FORM_DISPLAY_STATEMENT& Statement, UINTN Part)
    : mStatement(Statement),
      mPart(Part),
      mField((KindOf(Statement) == EFI_IFR_DATE_OP ? DateFields : TimeFields)[Part]) {}

UINT64 ClockField::Value() const {
  UINT64 Number = 0;
  CopyMem(&Number, &mStatement.CurrentValue.Value.Bytes[mField.Offset], mField.Size);
  return Number;
}

NumberRange ClockField::Range() const {
  const bool IsDay = &mField == &DateFields[Day];
  const UINT64 Maximum = IsDay ? DaysInMonth(mStatement.CurrentValue.Value.Date) : mField.Maximum;
  return {mField.Minimum, Maximum, 1, false};
}

UINTN ClockField::Digits() const { return 2 * mField.Size; }

bool ClockField::IsUnreadable() const { return Value() == UnreadableValue; }

FP_HII_VALUE ClockField::With(UINT64 NewValue) const {
  FP_HII_VALUE Changed = mStatement.CurrentValue;
  CopyMem(&Changed.Value.Bytes[mField.Offset], &NewValue, mField.Size);
  if (KindOf(mStatement) == EFI_IFR_DATE_OP) {
    FpAdjustDay(Changed.Value.Date, mPart);
  }
  return Changed;
}

UINTN ClockField::Indent() const { return Indents[mPart]; }

NumberText ClockField::Text() const {
  if ((FlagsOf(mStatement) & mField.SuppressFlag) != 0) {
    return FilledWith(u' ');
  }
  return IsUnreadable() ? FilledWith(u'?') : TextOf(Value());
}

NumberText ClockField::TextOf(UINT64 Number) const {
  return Punctuated(NumberText(u"%0*d", Digits(), Number).View());
}

NumberText ClockField::FilledWith(CHAR16 Character) const {
  std::array<CHAR16, MostDigits> Filling;
  Filling.fill(Character);
  return Punctuated({Filling.data(), Digits()});
}

NumberText ClockField::Punctuated(std::u16string_view Number) const {
  return NumberText(mPart == 0 ? u"[%s%c" : u"%s%c", Number, mField.Closer);
}

}  // namespace painter
