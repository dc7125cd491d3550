#include "setup_app/maintenance/forms.h"

#include "hii/static_form.h"
#include "hii/string_package.h"

namespace setup {
namespace {

using namespace ifr;
namespace Msg = BmmMsg;

constexpr UINT8 LongestOptionalData = 120;

constexpr auto Strings = StringPackages<EnglishAndFrench, Msg::Table>();

consteval OpCodes Back(EFI_QUESTION_ID Id) { return Goto(BackLink(Id), {.Form = BmmForm::Main}); }

consteval OpCodes Link(EFI_FORM_ID Target, StringId Prompt, StringId Help) {
  return Goto(Interactive(Target, Prompt, Help), {.Form = Target});
}

// The callback runs the file explorer and the page for the new option; the goto leads to what follows them.
consteval OpCodes AddLink(EFI_FORM_ID AddPage, StringId Prompt, StringId Help, EFI_FORM_ID Afterwards) {
  return Goto(Interactive(AddPage, Prompt, Help), {.Form = Afterwards});
}

consteval OpCodes RunTimeForm(EFI_FORM_ID Id, StringId Title) { return Form(Id, Title, Region(Id)); }

consteval OpCodes NewOptionFields(UINTN Offset, EFI_QUESTION_ID Description, EFI_QUESTION_ID OptionalData) {
  const auto Text = [Offset](EFI_QUESTION_ID Id, UINTN Member, StringId Prompt) {
    return WithId(Id, Editing(Offset + Member, Prompt, Msg::Blank, EFI_IFR_FLAG_CALLBACK));
  };
  return {Subtitle(Msg::Blank),
          TextField(Text(Description, offsetof(NewOptionTexts, Description), Msg::Description),
                    ShortestDescription, LongestDescription),
          TextField(Text(OptionalData, offsetof(NewOptionTexts, OptionalData), Msg::OptionalData), 0,
                    LongestOptionalData)};
}

consteval OpCodes CommitOrDiscard(EFI_QUESTION_ID Commit, EFI_QUESTION_ID Discard) {
  return {Subtitle(Msg::Blank), Action(Interactive(Commit, Msg::Commit, Msg::Blank)),
          Action(Interactive(Discard, Msg::Discard, Msg::Blank))};
}

constexpr IfrQuestion ReconnectBox =
    WithId(4, Editing(offsetof(BMM_VARSTORE_DATA, NewDriverReconnect), Msg::Reconnect, Msg::Reconnect));

// clang-format off
consteval OpCodes MenuForms() {
  return {
      Form(BmmForm::Main, Msg::Title, {
          SuppressIf(Always(), Action(Interactive(BmmQuestion::Opening, Msg::None, Msg::None))),
          Region(MainPageRegion.StartLabel, *MainPageRegion.EndLabel),
      }),
      Form(BmmForm::BootOptions, Msg::BootOptions, {
          Back(1),
          AddLink(BmmForm::AddBoot, Msg::AddBoot, Msg::AddBootHelp, BmmForm::BootOptions),
          Link(BmmForm::DeleteBoot, Msg::DeleteBoot, Msg::ValidAtOnce),
          Link(BmmForm::OrderBoot, Msg::OrderBoot, Msg::ValidAtOnce),
      }),
      Form(BmmForm::DriverOptions, Msg::DriverOptions, {
          Back(2),
          Link(BmmForm::AddDriverMenu, Msg::AddDriver, Msg::AddDriverHelp),
          Link(BmmForm::DeleteDriver, Msg::DeleteDriver, Msg::ValidOnNextBoot),
          Link(BmmForm::OrderDriver, Msg::OrderDriver, Msg::ValidOnNextBoot),
      }),
      Form(BmmForm::AddDriverMenu, Msg::AddDriver, {
          Back(3),
          AddLink(BmmForm::AddDriver, Msg::AddDriverFile, Msg::AddDriverFile, BmmForm::DriverOptions),
      }),
      Form(BmmForm::ConsoleOptions, Msg::ConsoleOptions, {
          Back(5),
          Link(BmmForm::ConIn, Msg::ConIn, Msg::ConInHelp),
          Link(BmmForm::ConOut, Msg::ConOut, Msg::ConOutHelp),
          Link(BmmForm::ErrOut, Msg::ErrOut, Msg::ErrOutHelp),
          Link(BmmForm::TextMode, Msg::TextMode, Msg::TextModeHelp),
          Link(BmmForm::TerminalList, Msg::Terminals, Msg::TerminalsHelp),
      }),
  };
}

consteval OpCodes NewOptionForms() {
  using namespace BmmQuestion;
  return {
      Form(BmmForm::AddBoot, Msg::DescribeBoot, {
          Region(BmmForm::AddBoot),
          NewOptionFields(offsetof(BMM_VARSTORE_DATA, NewBoot), BootDescription, BootOptionalData),
          CommitOrDiscard(CommitBoot, DiscardBoot),
      }),
      Form(BmmForm::AddDriver, Msg::DescribeDriver, {
          Region(BmmForm::AddDriver),
          NewOptionFields(offsetof(BMM_VARSTORE_DATA, NewDriver), DriverDescription, DriverOptionalData),
          CheckBox(ReconnectBox, EFI_IFR_CHECKBOX_DEFAULT),
          CommitOrDiscard(CommitDriver, DiscardDriver),
      }),
  };
}

constexpr auto Forms = FormPackage([] consteval {
  return FormSet({gBootMaintenanceFormSetGuid, Msg::Title, Msg::Help, gFrontPageClassGuid}, {
      DefaultStores(),
      VarStore({VarStoreId, gBootMaintenanceFormSetGuid, VarStoreName, sizeof(BMM_VARSTORE_DATA)}),
      MenuForms(),
      NewOptionForms(),
      RunTimeForm(BmmForm::DeleteBoot, Msg::DeleteBoot),
      RunTimeForm(BmmForm::OrderBoot, Msg::OrderBoot),
      RunTimeForm(BmmForm::DeleteDriver, Msg::DeleteDriver),
      RunTimeForm(BmmForm::OrderDriver, Msg::OrderDriver),
      RunTimeForm(BmmForm::ConIn, Msg::ConIn),
      RunTimeForm(BmmForm::ConOut, Msg::ConOut),
      RunTimeForm(BmmForm::ErrOut, Msg::ErrOut),
      RunTimeForm(BmmForm::TerminalList, Msg::Terminals),
      RunTimeForm(BmmForm::ComAttributes, Msg::ComAttributes),
      RunTimeForm(BmmForm::TextMode, Msg::TextMode),
      // No goto leads to these four.
      RunTimeForm(BmmForm::SpareAddBoot1, Msg::AddBoot),
      RunTimeForm(BmmForm::SpareAddBoot2, Msg::AddBoot),
      RunTimeForm(BmmForm::HandleList, Msg::AddDriverHandle),
      RunTimeForm(BmmForm::HandleOption, Msg::DescribeDriver),
  });
});
// clang-format on
static_assert(Forms.size() == 1428);

}  // namespace

ByteSpan BmmFormPackage() { return Forms; }
ByteSpan BmmStringPackages() { return Strings; }

}  // namespace setup
