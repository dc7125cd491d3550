// The options of a one-of or an ordered list, and the array that is an ordered list's value.
#pragma once

#include "form_painter/shown_form.h"

namespace painter {

// An opcode that is too short to name a type is no option.
inline bool IsWellFormed(const FORM_DISPLAY_OPTION& Option) {
  return OpCodeOf(Option).Bytes().size() >= sizeof(EFI_IFR_ONE_OF_OPTION);
}

FP_HII_VALUE ValueOf(const FORM_DISPLAY_OPTION& Option);
Result<String> TextOf(const ShownForm& Form, const FORM_DISPLAY_OPTION& Option);

// Each gives null if there is none.
FORM_DISPLAY_OPTION* FirstOption(FORM_DISPLAY_STATEMENT& Statement);
Result<FORM_DISPLAY_OPTION*> ChosenOption(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement);

// The value of an ordered list: packed numbers of its first option's type, up to a zero. However many
// containers the opcode claims, it holds no more than fit into the question's buffer.
class OrderedValue {
public:
  // A copy of the question's value, and one of the same size that holds nothing yet.
  static Result<OrderedValue> Of(FORM_DISPLAY_STATEMENT& Statement);
  static Result<OrderedValue> EmptyFor(FORM_DISPLAY_STATEMENT& Statement);

  UINTN size() const { return mCount; }
  bool IsFull() const { return mCount == mCapacity; }

  // Null where the element is no option's value.
  FORM_DISPLAY_OPTION* OptionAt(UINTN Index) const { return OptionWith(ReadArrayElement(Index)); }

  // Whether the option could be an element but is none. One whose value is 0 could not.
  bool Lacks(const FORM_DISPLAY_OPTION& Option) const;

  // Adds the options that it lacks, in their order, while there is room. Tells whether there were any.
  bool Complete();

  ByteSpan Bytes() const { return mBytes; }
  Buffer TakeBytes() { return std::move(mBytes); }

private:
  OrderedValue(FORM_DISPLAY_STATEMENT& Statement, Buffer Bytes);

  UINT64 ElementOf(const FORM_DISPLAY_OPTION& Option) const;
  FORM_DISPLAY_OPTION* OptionWith(UINT64 Element) const;
  UINT64 ReadArrayElement(UINTN Index) const;
  void SetArrayElement(UINTN Index, UINT64 Element);
  bool FindArrayElement(UINT64 Element) const;

  FORM_DISPLAY_STATEMENT& mStatement;
  Buffer mBytes;
  UINTN mWidth = 0;
  UINTN mCapacity = 0;
  UINTN mCount = 0;
};

// If the value of a one-of or an ordered list does not agree with its options, tells the user, makes a
// value that does the outcome of the form, and gives true.
Result<bool> RepairValue(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement);

}  // namespace painter
