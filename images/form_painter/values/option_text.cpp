#include "form_painter/values/option_text.h"

#include "base/text_builder.h"
#include "form_painter/values/clock_field.h"
#include "form_painter/values/options.h"
#include "hii/pop_up.h"

namespace painter {
namespace {

// An option's text may end in wide glyphs, which must not spread to what follows it.
void FpAppendWithNarrowMarker(TextBuilder& Text, std::u16string_view Piece) {
  Text.Append(NarrowGlyphMarker).Append(Piece);
}

EFI_STATUS AppendOption(TextBuilder& Text, const ShownForm& Form, const FORM_DISPLAY_OPTION& Option) {
  const String Name = TRY(TextOf(Form, Option));
  FpAppendWithNarrowMarker(Text, u"<");
  FpAppendWithNarrowMarker(Text, Name.View());
  FpAppendWithNarrowMarker(Text, u">");
  return EFI_SUCCESS;
}

Result<String> OneOfText(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  const FORM_DISPLAY_OPTION* Matching = TRY(ChosenOption(Form, Statement));
  TextBuilder Text;
  if (const FORM_DISPLAY_OPTION* Option = Matching != nullptr ? Matching : FirstOption(Statement)) {
    TRY(AppendOption(Text, Form, *Option));
  }
  return Text.Finish();
}

Result<String> OrderedListText(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement) {
  OrderedValue Value = TRY(OrderedValue::Of(Statement));
  Value.Complete();
  TextBuilder Text;
  for (UINTN Index = 0; Index < Value.size(); ++Index) {
    if (const FORM_DISPLAY_OPTION* Option = Value.OptionAt(Index)) {
      TRY(AppendOption(Text, Form, *Option));
      FpAppendWithNarrowMarker(Text, u"\r");
    }
  }
  return Text.Finish();
}

Result<String> StringText(const Layout& Columns, const FP_HII_VALUE& Value) {
  const PackedText Stored = PackedText::In(BufferOf(Value));
  if (Stored.empty()) {
    return String::Copy(u"_");
  }
  String Text = TRY(String::Copy(Stored));
  const UINTN ScreenfulOfColumn = (Columns.OptionColumnWidth + 1) * Columns.Area.BottomRow;
  Text.Truncate(ScreenfulOfColumn - 1);
  return Text;
}

}  // namespace

Result<String> BuildOptionString(const ShownForm& Form, FORM_DISPLAY_STATEMENT& Statement, UINTN Part) {
  switch (KindOf(Statement)) {
    case EFI_IFR_ONE_OF_OP: return OneOfText(Form, Statement);
    case EFI_IFR_ORDERED_LIST_OP: return OrderedListText(Form, Statement);
    case EFI_IFR_CHECKBOX_OP:
      return String::Copy(Statement.CurrentValue.Value.Boolean != 0 ? u"[X]" : u"[ ]");
    case EFI_IFR_NUMERIC_OP: return String::Copy(FpPrintNumericValue(Statement).View());
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP: return String::Copy(ClockField(Statement, Part).Text().View());
    case EFI_IFR_STRING_OP: return StringText(Form.Columns, Statement.CurrentValue);
    default: return String();
  }
}

}  // namespace painter
