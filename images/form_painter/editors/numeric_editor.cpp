#include "form_painter/editors/numeric_editor.h"

#include "base/arithmetic.h"
#include "base/text.h"
#include "form_painter/display/page.h"
#include "form_painter/values/clock_field.h"

namespace painter {
namespace {

// Of the largest 64-bit number.
constexpr UINTN MostDigits = 20;

void ShowInputError(bool Shown) { CdlUpdateStatusBar(StatusMessage::InputError, Shown); }

// What is being edited: a numeric question's number, or a field of a date or a time.
class EditedNumber {
public:
  EditedNumber(const Layout& Columns, const FP_MENU_OPTION& Option)
      : mOption(Option), mStatement(*Option.Statement), mOptionWidth(Columns.OptionColumnWidth) {
    if (IsDateOrTime(mStatement)) {
      mClock.emplace(mStatement, Option.Part);
    }
  }

  NumberRange Range() const { return mClock ? mClock->Range() : FpGetNumericLimits(mStatement); }

  UINT64 Value() const {
    return mClock ? mClock->Value()
                  : WidenNumber(mStatement.CurrentValue.Value.U64, StorageWidth(), Range().IsSigned);
  }

  bool IsHexadecimal() const {
    return !mClock && (FlagsOf(mStatement) & EFI_IFR_DISPLAY) == EFI_IFR_DISPLAY_UINT_HEX;
  }

  UINTN InputWidth() const {
    if (mClock) {
      return mClock->Digits();
    }
    if (IsHexadecimal()) {
      return 2 * StorageWidth();
    }
    constexpr std::array<UINT8, 4> DecimalDigits{3, 5, 10, MostDigits};
    return DecimalDigits[FlagsOf(mStatement) & EFI_IFR_NUMERIC_SIZE] + (Range().IsSigned ? 1 : 0);
  }

  void DrawEmptyField() const {
    const NumberText Field = mClock ? mClock->FilledWith(u' ') : NumberText(u"[%*s]", InputWidth(), u"");
    Print(0, Field.View());
  }

  // Offset counts from the place of the first digit.
  void DrawTyped(UINTN Offset, CHAR16 Character) const {
    Print(Offset + (mOption.Part == 0 ? 1 : 0), {&Character, 1});
  }

  void ShowStep(UINT64 NewValue) const {
    if (!mClock) {
      mStatement.CurrentValue.Value.U64 = NewValue;
    }
    SetColour(CdlFieldColour);
    PrintBlanks(mOption.OptionCol, mOption.Row,
                mClock ? mClock->FilledWith(u' ').View().size() : mOptionWidth);
    Print(0, (mClock ? mClock->TextOf(NewValue) : FpPrintNumericValue(mStatement)).View());
  }

  FP_HII_VALUE With(UINT64 NewValue) const {
    if (mClock) {
      return mClock->With(NewValue);
    }
    FP_HII_VALUE Changed = mStatement.CurrentValue;
    Changed.Value.U64 = NewValue;
    return Changed;
  }

private:
  UINTN StorageWidth() const { return IfrNumericWidth(FlagsOf(mStatement)); }

  void Print(UINTN Indent, std::u16string_view Text) const {
    SetColour(CdlHighlightColour);
    CdlPrintStringAt(mOption.OptionCol + Indent, mOption.Row, Text);
  }

  const FP_MENU_OPTION& mOption;
  FORM_DISPLAY_STATEMENT& mStatement;
  UINTN mOptionWidth;
  std::optional<ClockField> mClock;
};

class NumericEditor {
public:
  explicit NumericEditor(const EditedNumber& Number)
      : mNumber(Number),
        mRange(Number.Range()),
        mRadix(Number.IsHexadecimal() ? 16 : 10),
        mValue(Number.Value()) {}

  // Gives the accepted value, or nothing for Esc.
  std::optional<UINT64> Run(Adjustment FirstStep) {
    mIsTyping = FirstStep == Adjustment::None;
    if (mIsTyping) {
      mNumber.DrawEmptyField();
    }
    const EFI_INPUT_KEY StepKey{FirstStep == Adjustment::Up ? SCAN_RIGHT : SCAN_LEFT, CHAR_NULL};
    for (EFI_INPUT_KEY Key = mIsTyping ? ReadKeyWaiting() : StepKey; Key.ScanCode != SCAN_ESC;
         Key = ReadKeyWaiting()) {
      const bool WantsCommit =
          Key.UnicodeChar != CHAR_NULL ? OnCharacter(Key.UnicodeChar) : OnScanCode(Key.ScanCode);
      if (WantsCommit) {
        ShowInputError(!mRange.Holds(mValue));
        if (mRange.Holds(mValue)) {
          return mValue;
        }
      }
    }
    return std::nullopt;
  }

private:
  // Both tell whether the key ends the entry.
  bool OnScanCode(UINT16 ScanCode) {
    const bool IsSideways = ScanCode == SCAN_RIGHT || ScanCode == SCAN_LEFT;
    if (IsSideways && !mIsTyping) {
      mValue = ScanCode == SCAN_RIGHT ? mRange.StepUp(mValue) : mRange.StepDown(mValue);
      mNumber.ShowStep(mValue);
    }
    return IsSideways || ScanCode == SCAN_UP || ScanCode == SCAN_DOWN;
  }

  bool OnCharacter(CHAR16 Character) {
    if (Character == CHAR_CARRIAGE_RETURN) {
      return true;
    }
    const bool IsSign = Character == u'+' || Character == u'-';
    if (IsSign && !(mIsTyping && mRange.IsSigned)) {
      return OnScanCode(Character == u'+' ? SCAN_RIGHT : SCAN_LEFT);
    }
    if (!mIsTyping) {
      return false;
    }
    if (Character == CHAR_BACKSPACE) {
      TakeBack();
    } else if (!IsSign) {
      TypeDigit(Character);
    } else if (Character == u'-' && TypedCount() == 0) {
      mNumber.DrawTyped(0, Character);
      mIsNegative = true;
    }
    return false;
  }

  void TypeDigit(CHAR16 Character) {
    if (!IsHexDigitChar(Character) || InternalHexCharToUintn(Character) >= mRadix) {
      ShowInputError(true);
      return;
    }
    if (mDigits == std::min(mNumber.InputWidth(), MostDigits)) {
      return;
    }
    const std::optional<UINT64> Shifted = CheckedMultiply(mMagnitude, mRadix);
    const auto Magnitude = Shifted ? CheckedAdd(*Shifted, InternalHexCharToUintn(Character)) : std::nullopt;
    const bool Fits = Magnitude && StaysWithinLimit(*Magnitude);
    ShowInputError(!Fits);
    if (Fits) {
      mNumber.DrawTyped(TypedCount(), Character);
      ++mDigits;
    }
    SetMagnitude(Fits ? *Magnitude : mMagnitude);
  }

  // Only the limit that more digits lead towards: the other may yet be reached.
  bool StaysWithinLimit(UINT64 Magnitude) const {
    if (mIsNegative) {
      return !mRange.IsBelow(0, mRange.Minimum) && Magnitude <= -mRange.Minimum;
    }
    return !mRange.IsBelow(mRange.Maximum, 0) && Magnitude <= mRange.Maximum;
  }

  void TakeBack() {
    if (mDigits != 0) {
      --mDigits;
      SetMagnitude(mMagnitude / mRadix);
      ShowInputError(false);
    } else if (!std::exchange(mIsNegative, false)) {
      return;
    }
    mNumber.DrawTyped(TypedCount(), u' ');
  }

  void SetMagnitude(UINT64 Magnitude) {
    mMagnitude = Magnitude;
    mValue = mIsNegative ? -Magnitude : Magnitude;
  }

  UINTN TypedCount() const { return mDigits + (mIsNegative ? 1 : 0); }

  const EditedNumber& mNumber;
  const NumberRange mRange;
  const UINT64 mRadix;
  UINT64 mValue;  // the question's own, until a digit is typed
  bool mIsTyping = true;
  bool mIsNegative = false;
  UINTN mDigits = 0;
  UINT64 mMagnitude = 0;
};

}  // namespace

EFI_STATUS FpGetNumericInput(const ShownForm& Form, const FP_MENU_OPTION& Option, Adjustment FirstStep) {
  const EditedNumber Number(Form.Columns, Option);
  const std::optional<UINT64> Accepted = NumericEditor(Number).Run(FirstStep);
  if (!Accepted) {
    return EFI_DEVICE_ERROR;
  }
  Form.UserInput.InputValue = Number.With(*Accepted);
  return EFI_SUCCESS;
}

}  // namespace painter
