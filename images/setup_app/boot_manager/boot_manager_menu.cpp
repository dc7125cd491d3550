#include "setup_app/boot_manager/boot_manager_menu.h"

#include "base/event.h"
#include "boot/boot_devices.h"
#include "boot/option_store.h"
#include "hii/static_form.h"
#include "hii/string_package.h"
#include "setup_app/boot_manager/legacy_groups.h"
#include "setup_app/common/listed_options.h"
#include "setup_app/common/path_text.h"

namespace setup {
namespace {

constexpr EFI_GUID gBootManagerFormSetGuid = "847BC3FE-B974-446D-9449-5AD5412E993B"_guid;
constexpr EFI_GUID gBootManagerVendorDpGuid = "1DDDBE15-481D-4D2B-8277-B191EAF66525"_guid;

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Title, 2, u"Boot Manager");
MESSAGE(Help, 3, u"This selection will take you to the Boot Manager");
MESSAGE(KeyHelp, 4,
        u"Use the <↑> and <↓> keys to choose a boot option, the <Enter> key to select a boot option, and the "
        u"<Esc> key to exit the Boot Manager Menu.",
        u"<↑> pour <↓> changer l'option, <ENTRER> choisir une option, <ESC> pour sortir");
MESSAGE(Heading, 5, u"Boot Manager Menu", u"le Menu d'Option de Botte");
MESSAGE(PressAnyKey, 6, u"Press any key to continue...", u"Appuie n'importe quelle pour continuer...");
MESSAGE(Blank, 7, u"");
}  // namespace Msg

constexpr auto Strings = StringPackages<EnglishAndFrench, Msg::Table>();

constexpr FormRegion Page{.Form = 0x1000, .StartLabel = 0, .EndLabel = 1};
constexpr EFI_QUESTION_ID FirstOptionQuestion = 1;

// It is never shown; it is there so that we hear when the form opens.
constexpr EFI_QUESTION_ID OpeningQuestion = 0x1212;

// clang-format off
constexpr auto Forms = FormPackage([] {
  using namespace ifr;
  return FormSet({gBootManagerFormSetGuid, Msg::Title, Msg::Help, gFrontPageClassGuid}, {
      DefaultStores(),
      Form(Page.Form, Msg::Title, {
          Subtitle(Msg::Blank),
          Subtitle(Msg::Heading),
          Subtitle(Msg::Blank),
          SuppressIf(Always(), Action(Interactive(OpeningQuestion, Msg::Blank, Msg::Blank))),
          Region(Page.StartLabel, *Page.EndLabel),
          Subtitle(Msg::Blank),
          Subtitle(Msg::KeyHelp),
      }),
  });
});
// clang-format on
static_assert(Forms.size() == 179);

void WaitForKeyStroke() {
  EFI_INPUT_KEY Key{};
  while (gST->ConIn->ReadKeyStroke(gST->ConIn, &Key) == EFI_NOT_READY &&
         !IsError(WaitFor(gST->ConIn->WaitForKey))) {
  }
}

}  // namespace

BootManagerMenu::BootManagerMenu() : Menu(this, gBootManagerFormSetGuid) {}

EFI_STATUS BootManagerMenu::BootManagerMenuConstructor() {
  mModes.RecordBootConsoleMode();
  return PublishFormSet(gBootManagerVendorDpGuid, Forms, Strings);
}

EFI_STATUS BootManagerMenu::Callback(const QuestionEvent& Event) {
  if (Event.Action == EFI_BROWSER_ACTION_FORM_OPEN) {
    if (Event.Question == OpeningQuestion) {
      EfiBootManagerRefreshBootOptionList();
      Ignore(GroupLegacyBootOptions());
      Ignore(FillRegion(Page, [this](HII_OPCODE_BUFFER& Body) { return BuildBootManagerPage(Body); }));
    }
    return EFI_SUCCESS;
  }
  if (Event.Action != EFI_BROWSER_ACTION_CHANGED) {
    return EFI_UNSUPPORTED;
  }
  if (!Event.HasValueAndRequest()) {
    return EFI_INVALID_PARAMETER;
  }
  if (const auto Position = PositionOfQuestion(Event.Question, FirstOptionQuestion, mShownNumbers.size())) {
    Boot(mShownNumbers[*Position]);
  }
  return EFI_SUCCESS;
}

EFI_STATUS BootManagerMenu::BuildBootManagerPage(HII_OPCODE_BUFFER& Body) {
  mStrings.Restart(HiiHandle());
  mShownNumbers.Clear();
  std::optional<UINT16> LastLegacyType;
  bool IsInGroup = false;
  const auto CloseGroup = [&] {
    if (std::exchange(IsInGroup, false)) {
      HiiAppendEndOpCode(Body);
    }
  };

  for (const LOAD_OPTION_RECORD& Option : TRY(EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot))) {
    const EFI_QUESTION_ID Question = NthQuestion(FirstOptionQuestion, mShownNumbers.size());
    TRY(mShownNumbers.Append(static_cast<UINT16>(Option.OptionNumber)));
    if (!IsOfferedForBoot(Option)) {
      continue;
    }
    const std::optional<UINT16> LegacyType = LegacyDeviceTypeOf(Option);
    if (!LegacyType) {
      CloseGroup();
    } else if (LegacyType != LastLegacyType) {
      CloseGroup();
      HiiAppendSubtitleOpCode(Body, TRY(mStrings.Add(LegacyGroupTitle(*LegacyType))), {}, 0, /*Scope=*/true);
      LastLegacyType = LegacyType;
      IsInGroup = true;
    }
    TRY(AppendOption(Body, Option, Question));
  }
  CloseGroup();
  return EFI_SUCCESS;
}

EFI_STATUS BootManagerMenu::AppendOption(HII_OPCODE_BUFFER& Body, const LOAD_OPTION_RECORD& Option,
                                         EFI_QUESTION_ID Question) {
  const String PathText = TRY(DisplayTextOf(Option.FilePath));
  const StringId Prompt = TRY(mStrings.Add(Option.Description));
  const StringId Help = TRY(mStrings.Add(TRY(String::Join({u"Device Path : ", PathText.View()}))));
  HiiAppendActionOpCode(Body, Interactive(Question, Prompt, Help));
  return EFI_SUCCESS;
}

void BootManagerMenu::Boot(UINT16 Number) {
  LoadOptions Options = OrEmpty(EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot));
  LOAD_OPTION_RECORD* Option =
      FindIf(Options, [Number](const LOAD_OPTION_RECORD& Stored) { return Stored.OptionNumber == Number; });
  if (Option == nullptr) {
    return;
  }
  Ignore(gST->ConOut->SetAttribute(gST->ConOut, EFI_TEXT_ATTR(EFI_LIGHTGRAY, EFI_BLACK)));
  mModes.Launch(*Option);
  if (IsError(Option->Status)) {
    const String Prompt = OrEmpty(HiiFetchString(HiiHandle(), Msg::PressAnyKey));
    Ignore(gST->ConOut->OutputString(gST->ConOut, Prompt.c_str()));
    WaitForKeyStroke();
  }
}

}  // namespace setup
