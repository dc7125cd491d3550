// One of the three numbers of a date ("[12/31/2025]") or a time ("[23:59:59]"). Each is highlighted and
// edited on its own.
#pragma once

#include "form_painter/values/number.h"

namespace painter {

class ClockField {
public:
  static constexpr UINTN PartCount = 3;

  ClockField(const FORM_DISPLAY_STATEMENT& Statement, UINTN Part);

  UINT64 Value() const;
  NumberRange Range() const;
  UINTN Digits() const;

  // Whether the clock could not be read.
  bool IsUnreadable() const;

  // The question's value with this field changed, and the day put right if it no longer exists.
  FP_HII_VALUE With(UINT64 NewValue) const;

  // Where its text starts within that of the whole question.
  UINTN Indent() const;

  // Each comes with the bracket or the separator that belongs to the field.
  NumberText Text() const;
  NumberText TextOf(UINT64 Number) const;
  NumberText FilledWith(CHAR16 Character) const;

  struct Description;

private:
  NumberText Punctuated(std::u16string_view Number) const;

  const FORM_DISPLAY_STATEMENT& mStatement;
  UINTN mPart;
  const Description& mField;
};

}  // namespace painter
