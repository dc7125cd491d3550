#include "form_painter/editors/string_editor.h"

#include "form_painter/display/dialog.h"
#include "form_painter/pop_ups.h"
#include "form_painter/text/messages.h"

namespace painter {
namespace {

// In characters.
struct StringLimits {
  UINTN Minimum;
  UINTN Maximum;
};

StringLimits FpGetStringLimits(OpCodeView OpCode) {
  if (OpCode.Code() == EFI_IFR_PASSWORD_OP) {
    const auto Password = OpCode.Padded<EFI_IFR_PASSWORD>();
    return {Password.MinSize, Password.MaxSize};
  }
  const auto Text = OpCode.Padded<EFI_IFR_STRING>();
  return {Text.MinSize, Text.MaxSize};
}

class EntryField {
public:
  EntryField(const Box& Frame, TypedText& Text, UINTN Maximum, bool IsPassword)
      : mColumn(Frame.Left + 1),
        mRow(Frame.Top + RowInBox),
        mWidth(Frame.InnerWidth()),
        mText(Text),
        mMaximum(Maximum),
        mIsPassword(IsPassword),
        mCursor(Text.size()) {}

  // Tells whether the user ended with Enter, rather than Esc.
  bool Run() {
    SetColour(TypedTextColour);
    ShowCursor(true);
    if (mText.size() != 0) {
      Draw();
      PlaceCursor();
    }
    for (;;) {
      const EFI_INPUT_KEY Key = ReadKeyWaiting();
      if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
        return true;
      }
      if (Key.UnicodeChar != CHAR_NULL) {
        OnCharacter(Key.UnicodeChar);
      } else if (Key.ScanCode == SCAN_ESC) {
        return false;
      } else {
        OnScanCode(Key.ScanCode);
      }
      PlaceCursor();
    }
  }

private:
  static constexpr UINTN RowInBox = 3;

  void OnCharacter(CHAR16 Character) {
    if (Character != CHAR_BACKSPACE) {
      if (mText.size() < mMaximum) {
        mText.Insert(mCursor++, Character);
      }
      Draw();
    } else if (mCursor > 0) {
      mText.Erase(--mCursor);
      Draw();
    }
  }

  void OnScanCode(UINT16 ScanCode) {
    if (ScanCode == SCAN_LEFT && mCursor > 0) {
      --mCursor;
    } else if (ScanCode == SCAN_RIGHT && mCursor < mText.size()) {
      ++mCursor;
    } else if (ScanCode == SCAN_DELETE && mCursor < mText.size()) {
      mText.Erase(mCursor);
      Draw();
    }
  }

  // Of a text that is too long, the end is shown.
  UINTN HiddenCount() const { return Excess(mText.size(), mWidth); }

  void Draw() const {
    const std::u16string_view Visible = mText.View().After(HiddenCount());
    SetColour(TypedTextColour);
    PrintBlanks(mColumn, mRow, mWidth);
    if (mIsPassword) {
      CdlPrintCharAt(mColumn, mRow, u'*', Visible.size());
    } else {
      CdlPrintStringAt(mColumn, mRow, Visible);
    }
  }

  void PlaceCursor() const {
    SetColour(PlainColour);
    MoveCursor(mColumn + Excess(mCursor, HiddenCount()), mRow);
  }

  UINTN mColumn;
  UINTN mRow;
  UINTN mWidth;
  TypedText& mText;
  UINTN mMaximum;
  bool mIsPassword;
  UINTN mCursor;
};

}  // namespace

Result<TypedText> TypedText::Create(UINTN Capacity, PackedText Initial) {
  TypedText Text;
  TRY(Text.mCharacters.Resize(std::max(Capacity, Initial.size()) + 1));
  CopyBytes(MutableBytesOf(Text.mCharacters), Initial.Bytes());
  Text.mLength = Initial.size();
  return Text;
}

void TypedText::Insert(UINTN Index, CHAR16 Character) {
  std::shift_right(&mCharacters[Index], &mCharacters[++mLength], 1);
  mCharacters[Index] = Character;
}

void TypedText::Erase(UINTN Index) {
  std::shift_left(&mCharacters[Index], &mCharacters[mLength], 1);
  mCharacters[--mLength] = CHAR_NULL;
}

Result<TypedText> FpReadString(const ShownForm& Form, const FORM_DISPLAY_STATEMENT& Statement,
                               StringId Prompt, PackedText Initial) {
  const StringLimits Limits = FpGetStringLimits(OpCodeOf(Statement));
  TypedText Text = TRY(TypedText::Create(Limits.Maximum, Initial));

  const SavedConsoleState Saved;
  const ZStringView Heading = DisplayString(Prompt);
  const Box Frame = DrawMultiLinePopUp(Form.Columns.Area, std::max(ColumnsOf(Heading), Limits.Maximum) + 1,
                                       {{}, Heading, u" ", {}});
  if (!EntryField(Frame, Text, Limits.Maximum, KindOf(Statement) == EFI_IFR_PASSWORD_OP).Run()) {
    return Failure(EFI_DEVICE_ERROR);
  }
  if (Text.size() < Limits.Minimum) {
    ShowMessage(Msg::TooFewCharacters);
    return Failure(EFI_DEVICE_ERROR);
  }
  return Text;
}

EFI_STATUS HandOverText(const ShownForm& Form, const FORM_DISPLAY_STATEMENT& Statement, ZStringView Text) {
  FP_HII_VALUE& Input = Form.UserInput.InputValue;
  Buffer Bytes = TRY(Buffer::OfSize(Statement.CurrentValue.BufferLen));
  Input.Value.String =
      TRY(HiiUpdateString(Form.FormData.HiiHandle, StringId(Input.Value.String), Text)).Value;
  Input.Type = Statement.CurrentValue.Type;
  CopyBytes(Bytes, BytesOf(Text));
  Form.HandOver(std::move(Bytes));
  return EFI_SUCCESS;
}

}  // namespace painter
