// Reading the browser's records.
#pragma once

#include "base/list.h"
#include "hii/opcode_view.h"
#include "uefi/form_painter.h"

namespace painter {

using StatementList = ListView<&FORM_DISPLAY_STATEMENT::Link>;
using OptionList = ListView<&FORM_DISPLAY_OPTION::Link>;
using HotKeyList = ListView<&FORM_DISPLAY_HOTKEY::Link>;

inline OpCodeView OpCodeOf(const FORM_DISPLAY_STATEMENT& Statement) {
  return OpCodeView::From(Statement.OpCode);
}
inline OpCodeView OpCodeOf(const FORM_DISPLAY_OPTION& Option) {
  return OpCodeView::From(Option.OptionOpCode);
}

inline UINT8 KindOf(const FORM_DISPLAY_STATEMENT& Statement) { return Statement.OpCode->OpCode; }

inline bool IsDateOrTime(const FORM_DISPLAY_STATEMENT& Statement) {
  return KindOf(Statement) == EFI_IFR_DATE_OP || KindOf(Statement) == EFI_IFR_TIME_OP;
}

// The byte behind the question header of a numeric, a date or a time.
inline UINT8 FlagsOf(const FORM_DISPLAY_STATEMENT& Statement) {
  return OpCodeOf(Statement).Padded<EFI_IFR_NUMERIC>().Flags;
}

inline UINT64 NumericStepOf(OpCodeView OpCode) { return OpCode.Limits().Step; }

// Whether "+" and "-" change its value.
inline bool CanBeStepped(const FORM_DISPLAY_STATEMENT& Statement) {
  return IsDateOrTime(Statement) ||
         (KindOf(Statement) == EFI_IFR_NUMERIC_OP && NumericStepOf(OpCodeOf(Statement)) != 0);
}

inline bool IsModal(const FORM_DISPLAY_FORM& Form) { return (Form.Attribute & FORM_DISPLAY_MODAL) != 0; }

inline ByteSpan BufferOf(const FP_HII_VALUE& Value) {
  return Value.Buffer != nullptr ? ByteSpan(Value.Buffer, Value.BufferLen) : ByteSpan();
}

}  // namespace painter
