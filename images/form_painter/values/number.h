// The numbers of a numeric question: their limits, stepping between them, and their text.
#pragma once

#include "base/format.h"
#include "form_painter/records.h"

namespace painter {

// Signed numbers are held sign-extended to 64 bits.
struct NumberRange {
  UINT64 Minimum;
  UINT64 Maximum;
  UINT64 Step;
  bool IsSigned;

  bool IsBelow(UINT64 First, UINT64 Second) const {
    return IsSigned ? static_cast<INT64>(First) < static_cast<INT64>(Second) : First < Second;
  }
  bool Holds(UINT64 Value) const { return !IsBelow(Value, Minimum) && !IsBelow(Maximum, Value); }

  // A step stops at the limit, and from there goes round to the other one.
  UINT64 StepUp(UINT64 Value) const;
  UINT64 StepDown(UINT64 Value) const;
};

// The low Width bytes of Number.
UINT64 WidenNumber(UINT64 Number, UINTN Width, bool IsSigned);

NumberRange FpGetNumericLimits(const FORM_DISPLAY_STATEMENT& Statement);

// Room for the longest number and its brackets.
using NumberText = ShortText<24>;

// The current value in brackets, which are empty if the display flags are none that we know.
NumberText FpPrintNumericValue(const FORM_DISPLAY_STATEMENT& Statement);

}  // namespace painter
