// The entry box for strings and passwords.
#pragma once

#include "form_painter/shown_form.h"

namespace painter {

// What the user types. It may be a password, so it never moves in memory, and is wiped at its end.
class TypedText {
public:
  static Result<TypedText> Create(UINTN Capacity, PackedText Initial);
  TypedText(TypedText&&) = default;
  ~TypedText() { WipeBytes(MutableBytesOf(mCharacters)); }

  ZStringView View() const { return {mCharacters.data(), mLength}; }
  UINTN size() const { return mLength; }

  // The caller sees to it that there is room, or a character to erase.
  void Insert(UINTN Index, CHAR16 Character);
  void Erase(UINTN Index);

private:
  TypedText() = default;

  Vector<CHAR16> mCharacters;
  UINTN mLength = 0;
};

// EFI_DEVICE_ERROR for Esc, and for fewer characters than the question asks for.
Result<TypedText> FpReadString(const ShownForm& Form, const FORM_DISPLAY_STATEMENT& Statement,
                               StringId Prompt, PackedText Initial = {});

// Makes the text the outcome of the form, both as bytes and as a string of the form's package.
EFI_STATUS HandOverText(const ShownForm& Form, const FORM_DISPLAY_STATEMENT& Statement, ZStringView Text);

}  // namespace painter
