#include "form_painter/values/number.h"

#include "form_painter/values/hii_value.h"

namespace painter {

// Both compare the step with the distance to the limit, since a sum could wrap.
UINT64 NumberRange::StepUp(UINT64 Value) const {
  if (Value == Maximum) {
    return Minimum;
  }
  return IsBelow(Maximum, Value) || Maximum - Value < Step ? Maximum : Value + Step;
}

UINT64 NumberRange::StepDown(UINT64 Value) const {
  if (Value == Minimum || IsBelow(Maximum, Value)) {
    return Maximum;
  }
  return IsBelow(Value, Minimum) || Value - Minimum < Step ? Minimum : Value - Step;
}

UINT64 WidenNumber(UINT64 Number, UINTN Width, bool IsSigned) {
  const UINT64 SignBit = IsSigned ? UINT64{1} << (8 * Width - 1) : 0;
  return (LowBytes(Number, Width) ^ SignBit) - SignBit;
}

NumberRange FpGetNumericLimits(const FORM_DISPLAY_STATEMENT& Statement) {
  const UINTN Width = IfrNumericWidth(FlagsOf(Statement));
  const bool IsSigned = (FlagsOf(Statement) & EFI_IFR_DISPLAY) == EFI_IFR_DISPLAY_INT_DEC;
  const NumericLimits Limits = OpCodeOf(Statement).Limits();

  // An unsigned number whose maximum is 0 may be whatever fits.
  const UINT64 Maximum = Limits.Maximum == 0 && !IsSigned ? UINT64_MAX : Limits.Maximum;
  return {WidenNumber(Limits.Minimum, Width, IsSigned), WidenNumber(Maximum, Width, IsSigned), Limits.Step,
          IsSigned};
}

NumberText FpPrintNumericValue(const FORM_DISPLAY_STATEMENT& Statement) {
  const FP_HII_VALUE& Current = Statement.CurrentValue;
  const UINT64 Value = Current.Value.U64;
  switch (FlagsOf(Statement) & EFI_IFR_DISPLAY) {
    case EFI_IFR_DISPLAY_UINT_DEC: return NumberText(u"[%lu]", Value);
    case EFI_IFR_DISPLAY_UINT_HEX: return NumberText(u"[%lx]", Value);
    case EFI_IFR_DISPLAY_INT_DEC: {
      const UINTN Width =
          Current.Type < EFI_IFR_TYPE_NUM_SIZE_64 ? IfrValueWidth(Current.Type) : sizeof(Value);
      return NumberText(u"[%ld]", WidenNumber(Value, Width, true));
    }
    default: return NumberText(u"[]");
  }
}

}  // namespace painter
