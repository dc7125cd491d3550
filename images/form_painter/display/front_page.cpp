#include "form_painter/display/front_page.h"

#include "form_painter/text/string_table.h"

namespace painter {
namespace {

constexpr EFI_GUID gFrontPageFormSetGuid = "9E0C30BC-3F06-4BA6-8288-09179B855DBE"_guid;
constexpr UINT16 FrontPageSubClass = 2;
constexpr UINTN BannerAlignments = IFR_BANNER_ALIGN_RIGHT + 1;

// A cell keeps its text until another form names one for it.
constinit std::array<std::array<StringId, BannerAlignments>, BannerHeight> gBannerData;

bool MarksFrontPage(OpCodeView OpCode) {
  if (const auto SubClass = OpCode.As<IFR_SUBCLASS>()) {
    return SubClass->Number == FrontPageSubClass;
  }
  return OpCode.Code() == EFI_IFR_FORM_SET_OP &&
         (OpCode.Padded<EFI_IFR_FORM_SET>().Guid == gFrontPageFormSetGuid ||
          OpCode.IsFormSetOfClass(gFrontPageFormSetGuid));
}

// Gives the class as it stands after this opcode. A banner counts only once the class is known.
FormSetClass CdlProcessExtendedOpcode(OpCodeView OpCode, FormSetClass Class) {
  if (Class == FORMSET_CLASS_NORMAL) {
    return MarksFrontPage(OpCode) ? FORMSET_CLASS_FRONT_PAGE : Class;
  }
  const auto Banner = OpCode.As<IFR_BANNER>();
  if (Banner && Banner->LineNumber < BannerHeight && Banner->Alignment < BannerAlignments) {
    gBannerData[Banner->LineNumber][Banner->Alignment] = StringId(Banner->Title);
  }
  return Class;
}

}  // namespace

FormSetClass CdlScanFormOpcodes(FORM_DISPLAY_FORM& Form) {
  FormSetClass Class = FORMSET_CLASS_NORMAL;
  for (const FORM_DISPLAY_STATEMENT& Statement : StatementList(Form.OutOfFormStatements)) {
    Class = CdlProcessExtendedOpcode(OpCodeOf(Statement), Class);
  }
  for (FORM_DISPLAY_STATEMENT& Statement : StatementList(Form.StatementList)) {
    Class = CdlProcessExtendedOpcode(OpCodeOf(Statement), Class);
    for (const FORM_DISPLAY_STATEMENT& Nested : StatementList(Statement.NestedStatements)) {
      Class = CdlProcessExtendedOpcode(OpCodeOf(Nested), Class);
    }
  }
  return Class;
}

EFI_STATUS CdlPrintBanner(const EFI_SCREEN_DESCRIPTOR& Screen, FormStrings& Strings) {
  CdlClearLines(Screen.LeftColumn, Screen.RightColumn, Screen.TopRow, Screen.TopRow + BannerHeight - 1,
                BannerColour);
  const std::array<UINTN, BannerAlignments> Indents{1, WidthOf(Screen) / 3, 2 * WidthOf(Screen) / 3};
  for (UINTN Line = 0; Line < BannerHeight; ++Line) {
    for (UINTN Alignment = 0; Alignment < BannerAlignments; ++Alignment) {
      if (const StringId Id = gBannerData[Line][Alignment]) {
        const String Text = TRY(Strings.Fetch(Id));
        CdlPrintStringAt(Screen.LeftColumn + Indents[Alignment], Screen.TopRow + Line, Text.View());
      }
    }
  }
  return EFI_SUCCESS;
}

}  // namespace painter
