#include "setup_app/front_page/front_page.h"

#include "hii/static_form.h"
#include "setup_app/common/form_set_links.h"
#include "setup_app/front_page/app_strings.h"
#include "setup_app/front_page/banner.h"

namespace setup {
namespace {

constexpr EFI_GUID gFrontPageFormSetGuid = "9E0C30BC-3F06-4BA6-8288-09179B855DBE"_guid;
constexpr EFI_GUID gFrontPageVendorDpGuid = "8E6D99EE-7531-48F8-8745-7F6144468FF2"_guid;

constexpr FormRegion Page{.Form = 0x1000, .StartLabel = 0x1000};

constexpr EFI_QUESTION_ID ContinueQuestion = 0x1000;
constexpr EFI_QUESTION_ID ResetQuestion = 0x1001;
constexpr EFI_QUESTION_ID FirstFormSetQuestion = 0x2000;

// clang-format off
constexpr auto Forms = FormPackage([] {
  using namespace ifr;
  return FormSet({gFrontPageFormSetGuid, AppMsg::Title, AppMsg::Help, gFrontPageFormSetGuid}, {
      DefaultStores(),
      Form(Page.Form, AppMsg::Title, {
          Banner(AppMsg::Product, 1, IFR_BANNER_ALIGN_LEFT),
          Banner(AppMsg::Processor, 2, IFR_BANNER_ALIGN_LEFT),
          Banner(AppMsg::ProcessorSpeed, 2, IFR_BANNER_ALIGN_RIGHT),
          Banner(AppMsg::FirmwareVersion, 3, IFR_BANNER_ALIGN_LEFT),
          Banner(AppMsg::Memory, 3, IFR_BANNER_ALIGN_RIGHT),
          Banner(AppMsg::Line4Left, 4, IFR_BANNER_ALIGN_LEFT),
          Banner(AppMsg::Line4Right, 4, IFR_BANNER_ALIGN_RIGHT),
          Banner(AppMsg::Line5Left, 5, IFR_BANNER_ALIGN_LEFT),
          Banner(AppMsg::Line5Right, 5, IFR_BANNER_ALIGN_RIGHT),
          Region(Page.StartLabel),
      }),
  });
});
// clang-format on
static_assert(Forms.size() == 327);

}  // namespace

FrontPage::FrontPage() : Menu(this, gFrontPageFormSetGuid) {}

EFI_STATUS FrontPage::OpenFrontPage() {
  TRY(PublishFormSet(gFrontPageVendorDpGuid, Forms, AppStringBlob()));
  RefreshBannerStrings(HiiHandle());
  return FillRegion(Page, [this](HII_OPCODE_BUFFER& Body) { return BuildFrontPageMenu(Body); });
}

EFI_STATUS FrontPage::BuildFrontPageMenu(HII_OPCODE_BUFFER& Body) {
  mStrings.Restart(HiiHandle());
  TRY(mLanguage.AddLanguageChoice(HiiHandle(), mStrings, Body));
  HiiAppendSubtitleOpCode(Body, AppMsg::Blank);
  TRY(AddFormSetsOfClass({Body, mStrings, AppMsg::Missing, AppMsg::Blank}, gFrontPageClassGuid,
                         FirstFormSetQuestion));
  HiiAppendSubtitleOpCode(Body, AppMsg::Blank);
  HiiAppendActionOpCode(Body, Interactive(ContinueQuestion, AppMsg::Continue, AppMsg::Continue));
  HiiAppendActionOpCode(Body, Interactive(ResetQuestion, AppMsg::Reset, AppMsg::Reset));
  return EFI_SUCCESS;
}

EFI_STATUS FrontPage::Callback(const QuestionEvent& Event) {
  const bool IsLanguage = Event.Question == LanguageChoice::Question;
  if (Event.Action == EFI_BROWSER_ACTION_RETRIEVE && IsLanguage) {
    if (Event.Value == nullptr) {
      return EFI_INVALID_PARAMETER;
    }
    Event.Value->U8 = mLanguage.CurrentIndex();
    return EFI_SUCCESS;
  }
  const bool IsOurs = IsLanguage || Event.Question == ContinueQuestion || Event.Question == ResetQuestion;
  if (Event.Action != EFI_BROWSER_ACTION_CHANGED || !IsOurs) {
    return EFI_UNSUPPORTED;
  }
  return Event.HasValueAndRequest() ? HandleFrontPageQuestion(Event) : EFI_INVALID_PARAMETER;
}

EFI_STATUS FrontPage::HandleFrontPageQuestion(const QuestionEvent& Event) {
  switch (Event.Question) {
    case ContinueQuestion: *Event.Request = EFI_BROWSER_ACTION_REQUEST_EXIT; return EFI_SUCCESS;
    case ResetQuestion: gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr); return EFI_UNSUPPORTED;
    default: return mLanguage.ApplyLanguageChoice(Event.Value->U8);
  }
}

}  // namespace setup
