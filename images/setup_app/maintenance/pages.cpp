#include "setup_app/maintenance/pages.h"

#include "base/format.h"
#include "setup_app/common/console_mode.h"
#include "setup_app/common/path_text.h"

namespace setup {

namespace Msg = BmmMsg;

Result<StringId> PageBuilder::AddPathText(DevicePathView Path) {
  return mStrings.Add(TRY(DisplayTextOf(Path)));
}

void PageBuilder::AppendLink(EFI_FORM_ID Target, StringId Prompt, StringId Help) {
  HiiAppendGotoOpCode(mBody, Interactive(Target, Prompt, Help), Target);
}

void PageBuilder::AppendDiscard() {
  HiiAppendActionOpCode(mBody, Interactive(BmmQuestion::Discard, Msg::Discard, Msg::Blank));
}

EFI_STATUS PageBuilder::BmmUpdatePageEnd() {
  HiiAppendSubtitleOpCode(mBody, Msg::Blank);
  HiiAppendActionOpCode(mBody, Interactive(BmmQuestion::Commit, Msg::Commit, Msg::Blank));
  AppendDiscard();
  return StatusOf(mBody.Bytes());
}

EFI_STATUS PageBuilder::BmmBuildMainPageBody(const HII_OPCODE_BUFFER& DriverLinks,
                                             const OptionMenu& BootOptions, UINT32 StoredBootNext) {
  AppendLink(BmmForm::BootOptions, Msg::BootOptions, Msg::BootOptionsHelp);
  AppendLink(BmmForm::DriverOptions, Msg::DriverOptions, Msg::DriverOptionsHelp);
  AppendLink(BmmForm::ConsoleOptions, Msg::ConsoleOptions, Msg::ConsoleOptionsHelp);
  HiiAppendGotoOpCode(mBody, Interactive(BmmQuestion::BootFromFile, Msg::BootFromFile, Msg::BootFromFileHelp),
                      BmmForm::Main);
  mBody.Append(DriverLinks);
  HiiAppendSubtitleOpCode(mBody, Msg::Blank);
  if (!BootOptions.Items().empty()) {
    TRY(BmmAppendBootNextOneOf(BootOptions, StoredBootNext));
  }
  BmmAppendTimeoutNumeric();
  return EFI_SUCCESS;
}

void PageBuilder::BmmAppendTimeoutNumeric() {
  const IfrQuestion Timeout = Editing(offsetof(BMM_VARSTORE_DATA, TimeoutSeconds), Msg::Timeout,
                                      Msg::TimeoutHelp, EFI_IFR_FLAG_CALLBACK);
  HiiAppendNumericOpCode(mBody, WithId(BmmQuestion::Timeout, Timeout),
                         EFI_IFR_NUMERIC_SIZE_2 | EFI_IFR_DISPLAY_UINT_DEC, {.Maximum = UINT16_MAX});
}

EFI_STATUS PageBuilder::BmmAppendBootNextOneOf(const OptionMenu& BootOptions, UINT32 StoredBootNext) {
  HII_OPCODE_BUFFER Choices;
  const auto Offer = [&](StringId Text, UINTN Index) {
    HiiAppendOneOfOptionOpCode(Choices, Text, DefaultIf(Index == StoredBootNext), EFI_IFR_TYPE_NUM_SIZE_32,
                               Index);
  };
  for (UINTN Position = 0; Position < BootOptions.Items().size(); ++Position) {
    Offer(TRY(mStrings.Add(BootOptions.Items()[Position].Description)), Position);
  }
  Offer(Msg::None, NoBootNext);
  HiiAppendOneOfOpCode(mBody,
                       Editing(offsetof(BMM_VARSTORE_DATA, BootNextIndex), Msg::BootNext, Msg::BootNextHelp),
                       EFI_IFR_NUMERIC_SIZE_4, Choices);
  return EFI_SUCCESS;
}

EFI_STATUS PageBuilder::BmmBuildDeletePage(const OptionMenu& Options) {
  const OptionKind& Kind = Options.Kind();
  for (UINTN Position = 0; Position < std::min(Options.Items().size(), MaxMenuItems); ++Position) {
    const LOAD_OPTION_RECORD& Option = Options.Items()[Position];
    if (Kind.Type == LoadOptionTypeBoot && IsLegacyOption(Option)) {
      continue;
    }
    if ((mData.*Kind.TicksByUser)[Position] == 0) {
      (mData.*Kind.Ticks)[Position] = 0;
    }
    const StringId Prompt = TRY(mStrings.Add(Option.Description));
    const StringId Help = TRY(AddPathText(Option.FilePath));
    HiiAppendCheckBoxOpCode(mBody,
                            Editing(OffsetOf(Kind.Ticks) + Position, Prompt, Help, EFI_IFR_FLAG_CALLBACK));
  }
  return BmmUpdatePageEnd();
}

EFI_STATUS PageBuilder::BmmBuildOrderPage(const OptionMenu& Options) {
  const Field<OrderChoices> Order = Options.Kind().Order;
  HII_OPCODE_BUFFER Choices;
  for (const UINT32 Choice : mData.*Order) {
    if (Choice == 0) {
      break;
    }
    if (const LOAD_OPTION_RECORD* Option = Options.ItemOfChoice(Choice)) {
      HiiAppendOneOfOptionOpCode(Choices, TRY(mStrings.Add(Option->Description)), 0, EFI_IFR_TYPE_NUM_SIZE_32,
                                 Choice);
    }
  }
  if (!Options.Items().empty()) {
    HiiAppendOrderedListOpCode(mBody, Editing(OffsetOf(Order), Msg::ChangeOrder, Msg::ChangeOrder),
                               MaxMenuItems, Choices);
  }
  return BmmUpdatePageEnd();
}

EFI_STATUS PageBuilder::BmmShowChosenFile(DevicePathView File) {
  const String Name = OrEmpty(BmmDevicePathFileName(File));
  HiiAppendSubtitleOpCode(mBody, Name.empty() ? StringId(Msg::Blank) : TRY(mStrings.Add(Name)));
  return EFI_SUCCESS;
}

EFI_STATUS PageBuilder::BmmBuildConsolePage(const ConsoleMenu& Console) {
  for (UINTN Position = 0; Position < std::min(Console.Items.size(), MaxMenuItems); ++Position) {
    const StringId Text = TRY(AddPathText(Console.Items[Position].Path));
    HiiAppendCheckBoxOpCode(mBody,
                            Editing(OffsetOf(Console.Selected) + Position, Text, Text, EFI_IFR_FLAG_CALLBACK),
                            Console.IsSelected(mData, Position) ? EFI_IFR_CHECKBOX_DEFAULT : 0);
  }
  return BmmUpdatePageEnd();
}

EFI_STATUS PageBuilder::BmmBuildTextModePage() {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output = *gST->ConOut;
  if (const Result<UINTN> Current = FindTextMode(Output, gSetupConsoleMode.Text)) {
    mData.TextModeIndex = static_cast<UINT16>(*Current);
  }
  HII_OPCODE_BUFFER Choices;
  for (INT32 Mode = 0; Mode < Output.Mode->MaxMode; ++Mode) {
    if (const Result<TextSize> Size = QueryTextSize(Output, Mode)) {
      const StringId Text = TRY(mStrings.Add(ShortText<50>(u"%ld x %ld", Size->Columns, Size->Rows)));
      HiiAppendOneOfOptionOpCode(Choices, Text, DefaultIf(Mode == mData.TextModeIndex),
                                 EFI_IFR_TYPE_NUM_SIZE_16, Mode);
    }
  }
  if (TRY(Choices.Bytes()).empty()) {
    return EFI_SUCCESS;
  }
  const IfrQuestion Question = Editing(offsetof(BMM_VARSTORE_DATA, TextModeIndex), Msg::SetTextMode,
                                       Msg::SetTextMode, EFI_IFR_FLAG_RESET_REQUIRED);
  HiiAppendOneOfOpCode(mBody, Question, EFI_IFR_NUMERIC_SIZE_2, Choices);
  return BmmUpdatePageEnd();
}

EFI_STATUS PageBuilder::BmmBuildTerminalListPage(std::span<const BMM_TERMINAL_INFO> Ports) {
  for (UINTN Position = 0; Position < Ports.size(); ++Position) {
    const StringId Text = TRY(AddPathText(Ports[Position].Port));
    HiiAppendGotoOpCode(mBody,
                        Interactive(NthQuestion(BmmQuestion::FirstTerminal, Position), Text, Msg::Blank),
                        BmmForm::ComAttributes);
  }
  return BmmUpdatePageEnd();
}

EFI_STATUS PageBuilder::BmmBuildComPage(UINTN Terminal) {
  for (const ComSettingId Id : {BaudRate, DataBits, Parity, StopBits, TerminalType, FlowControl}) {
    const ComSetting& Setting = ComSettings[Id];
    HII_OPCODE_BUFFER Choices;
    for (UINTN Index = 0; Index < Setting.Choices.size(); ++Index) {
      const auto [Value, Text] = Setting.Choices[Index];
      HiiAppendOneOfOptionOpCode(Choices, Text, DefaultIf(Value == Setting.DefaultValue),
                                 EFI_IFR_TYPE_NUM_SIZE_8, Index);
    }
    const IfrQuestion Question =
        Editing(OffsetOf(Setting.Chosen) + Terminal, Setting.Prompt, Setting.Prompt, EFI_IFR_FLAG_CALLBACK);
    HiiAppendOneOfOpCode(mBody, Question, EFI_IFR_NUMERIC_SIZE_1, Choices);
  }
  return BmmUpdatePageEnd();
}

EFI_STATUS PageBuilder::BmmBuildHandleListPage(std::span<const DevicePath> Devices) {
  HiiAppendGotoOpCode(mBody, BackLink(BmmForm::Main), BmmForm::Main);
  for (UINTN Position = 0; Position < Devices.size(); ++Position) {
    const StringId Text = TRY(AddPathText(Devices[Position]));
    HiiAppendGotoOpCode(mBody, Interactive(NthQuestion(BmmQuestion::FirstHandle, Position), Text, Msg::Blank),
                        BmmForm::HandleOption);
  }
  AppendDiscard();
  return EFI_SUCCESS;
}

EFI_STATUS PageBuilder::BmmBuildHandleOptionPage(DevicePathView Device) {
  const auto AppendText = [this](UINTN Offset, StringId Prompt) {
    HiiAppendStringOpCode(mBody, Editing(Offset, Prompt, Msg::Blank), ShortestDescription,
                          LongestDescription);
  };
  mData.HandlePageActive = 1;
  mData.HandleOptionReconnect = 0;
  HiiAppendSubtitleOpCode(mBody, TRY(AddPathText(Device)));
  AppendText(offsetof(BMM_VARSTORE_DATA, HandleOptionDescription), Msg::Description);
  HiiAppendCheckBoxOpCode(
      mBody, Editing(offsetof(BMM_VARSTORE_DATA, HandleOptionReconnect), Msg::Reconnect, Msg::Reconnect));
  AppendText(offsetof(BMM_VARSTORE_DATA, HandleOptionData), Msg::OptionalData);
  return BmmUpdatePageEnd();
}

}  // namespace setup
