#include "setup_app/maintenance/option_menu.h"

#include "setup_app/common/listed_options.h"
#include "setup_app/maintenance/forms.h"
#include "setup_app/maintenance/stored_options.h"

namespace setup {
namespace {

using Data = BMM_VARSTORE_DATA;

constexpr UINT32 ChoiceOf(UINTN OptionNumber) { return static_cast<UINT32>(OptionNumber + 1); }

// An option that the order names twice is listed once.
Result<LoadOptions> BmmGetOptions(LOAD_OPTION_TYPE Type, Result<LoadOptions> Stored) {
  LoadOptions Listed;
  for (LOAD_OPTION_RECORD& Option : TRY(std::move(Stored))) {
    const auto IsNamesake = [&](const LOAD_OPTION_RECORD& Other) {
      return Other.OptionNumber == Option.OptionNumber;
    };
    if ((Type != LoadOptionTypeBoot || IsOfferedForBoot(Option)) && FindIf(Listed, IsNamesake) == nullptr) {
      TRY(Listed.Append(std::move(Option)));
    }
  }
  return Listed;
}

bool IsSameItem(const LOAD_OPTION_RECORD& First, const LOAD_OPTION_RECORD& Second) {
  return First.OptionNumber == Second.OptionNumber && IsSameLoadOption(First, Second);
}

}  // namespace

constexpr OptionKind BootOptionKind{.Type = LoadOptionTypeBoot,
                                    .AddPage = BmmForm::AddBoot,
                                    .DeletePage = BmmForm::DeleteBoot,
                                    .OrderPage = BmmForm::OrderBoot,
                                    .Order = &Data::BootOptionOrder,
                                    .Ticks = &Data::BootOptionDel,
                                    .TicksByUser = &Data::BootOptionDelPending,
                                    .NewTexts = &Data::NewBoot,
                                    .NewTextsEdited = &Data::NewBootEdited};

constexpr OptionKind DriverOptionKind{.Type = LoadOptionTypeDriver,
                                      .AddPage = BmmForm::AddDriver,
                                      .DeletePage = BmmForm::DeleteDriver,
                                      .OrderPage = BmmForm::OrderDriver,
                                      .Order = &Data::DriverOptionOrder,
                                      .Ticks = &Data::DriverOptionDel,
                                      .TicksByUser = &Data::DriverOptionDelPending,
                                      .NewTexts = &Data::NewDriver,
                                      .NewTextsEdited = &Data::NewDriverEdited};

const LOAD_OPTION_RECORD* OptionMenu::ItemOfChoice(UINT32 Choice) const {
  return FindIf(mItems, [Choice](const auto& Item) { return ChoiceOf(Item.OptionNumber) == Choice; });
}

std::optional<UINT16> OptionMenu::NumberAt(UINT32 Position) const {
  return Position < mItems.size() ? std::optional<UINT16>(mItems[Position].OptionNumber) : std::nullopt;
}

UINT32 OptionMenu::PositionOf(std::optional<UINTN> Number) const {
  const LOAD_OPTION_RECORD* Item = Number ? ItemOfChoice(ChoiceOf(*Number)) : nullptr;
  return Item != nullptr ? static_cast<UINT32>(Item - mItems.data()) : NoBootNext;
}

void OptionMenu::Reload() {
  const std::optional<UINT16> ChosenNext = NumberAt(mData.BmmFakeNvData.BootNextIndex);
  Result<LoadOptions> Items = BmmGetOptions(mKind.Type, CollectEveryLoadOption(mKind.Type));
  mIsComplete = Items.has_value();
  if (!mIsComplete) {
    Items = BmmGetOptions(mKind.Type, EfiBootManagerCollectLoadOptions(mKind.Type));
  }
  const LoadOptions Previous = std::exchange(mItems, OrEmpty(std::move(Items)));
  if (!std::ranges::equal(Previous, mItems, IsSameItem)) {
    ClearTicks();
    FillOrderChoices(mData.SavedNvData.*mKind.Order);
    mData.Revert(mKind.Order);
  }
  if (IsBootMenu()) {
    ReloadBootNext(ChosenNext);
  }
}

void OptionMenu::ReloadBootNext(std::optional<UINT16> UnsavedChoice) {
  const bool IsUnsaved = mData.Differs(&Data::BootNextIndex);
  mData.SetBoth(&Data::BootNextIndex, PositionOf(OrEmpty(ReadNumberVariable(BootNextVariable))));
  if (IsUnsaved && (!UnsavedChoice || PositionOf(UnsavedChoice) != NoBootNext)) {
    mData.BmmFakeNvData.BootNextIndex = PositionOf(UnsavedChoice);
  }
}

// The first of a run of legacy options of one kind stands for them all.
void OptionMenu::FillOrderChoices(OrderChoices& Choices) const {
  Choices = {};
  UINTN Count = 0;
  std::optional<UINT16> LastLegacyType;
  for (const LOAD_OPTION_RECORD& Item : mItems) {
    const auto LegacyType = IsBootMenu() ? LegacyDeviceTypeOf(Item) : std::nullopt;
    const bool IsRepeated = LegacyType && std::exchange(LastLegacyType, LegacyType) == LegacyType;
    if (!IsRepeated && Count < Choices.size()) {
      Choices[Count++] = ChoiceOf(Item.OptionNumber);
    }
  }
}

bool OptionMenu::DropStaleTicks() {
  ItemBytes& Ticks = mData.BmmFakeNvData.*mKind.Ticks;
  bool HasDropped = false;
  for (UINTN Position = 0; Position < MaxMenuItems; ++Position) {
    // Once the browser has been seen without the tick, the next one is the user's own.
    mIsTickStale[Position] &= Ticks[Position] != 0;
    if (mIsTickStale[Position]) {
      Ticks[Position] = 0;
      HasDropped = true;
    }
  }
  return HasDropped;
}

void OptionMenu::ClearTicks() {
  for (UINTN Position = 0; Position < MaxMenuItems; ++Position) {
    mIsTickStale[Position] |= (mData.BmmFakeNvData.*mKind.Ticks)[Position] != 0;
  }
  mData.SetBoth(mKind.Ticks, {});
  mData.SetBoth(mKind.TicksByUser, {});
}

EFI_STATUS OptionMenu::StoreBootNext() {
  const std::optional<UINT16> Number = NumberAt(mData.BmmFakeNvData.BootNextIndex);
  if (!Number && mData.BmmFakeNvData.BootNextIndex != NoBootNext) {
    return EFI_NOT_FOUND;
  }
  TRY(BmmWriteBootNext(Number));
  mData.MarkSaved(&Data::BootNextIndex);
  return EFI_SUCCESS;
}

EFI_STATUS OptionMenu::DeleteTicked() {
  OptionOrder Numbers;
  for (UINT32 Position = 0; Position < std::min(mItems.size(), MaxMenuItems); ++Position) {
    if ((mData.BmmFakeNvData.*mKind.Ticks)[Position] != 0) {
      TRY(Numbers.Append(*NumberAt(Position)));
    }
  }
  TRY(BmmDeleteOptions(mKind.Type, Numbers));
  ClearTicks();
  return EFI_SUCCESS;
}

EFI_STATUS OptionMenu::StoreOrder() {
  OptionOrder Front;
  for (const UINT32 Choice : mData.BmmFakeNvData.*mKind.Order) {
    if (Choice == 0) {
      break;
    }
    TRY(Front.Append(static_cast<UINT16>(Choice - 1)));
  }
  TRY(BmmApplyOrder(mKind.Type, Front));
  mData.MarkSaved(mKind.Order);
  return EFI_SUCCESS;
}

EFI_STATUS OptionMenu::AddNewOption() {
  mData.BmmFakeNvData.*mKind.NewTextsEdited = 0;
  const bool Reconnects = !IsBootMenu() && mData.BmmFakeNvData.NewDriverReconnect != 0;
  TRY(InsertNewOption(LOAD_OPTION_ACTIVE | (Reconnects ? LOAD_OPTION_FORCE_RECONNECT : 0)));
  mData.MarkSaved(mKind.NewTexts);
  if (!IsBootMenu()) {
    mData.SetBoth(&Data::NewDriverReconnect, 1);
  }
  return EFI_SUCCESS;
}

EFI_STATUS OptionMenu::InsertNewOption(UINT32 Attributes) const {
  const NewOptionTexts& Texts = mData.BmmFakeNvData.*mKind.NewTexts;
  const std::u16string_view Description = TextIn(Texts.Description);
  const String Arguments = TRY(String::Copy(TextIn(Texts.OptionalData)));
  if (!mPendingFileInfo) {
    return EFI_INVALID_PARAMETER;
  }
  const UINT16 Number = TRY(BmmFreeOptionNumber(mKind.Type));
  const LoadOptionName Name = LoadOptionVariableName(mKind.Type, Number);
  LOAD_OPTION_RECORD Option = TRY(EfiBootManagerMakeLoadOption(
      Number, mKind.Type, Attributes, Description.empty() ? Name.View() : Description,
      mPendingFileInfo->FilePathList,
      Arguments.empty() ? ByteSpan() : Arguments.View().BytesWithTerminator()));
  return EfiBootManagerInsertLoadOption(Option);
}

bool OptionMenu::IsNewOptionCommitted() const {
  return mData.SavedNvData.*mKind.NewTextsEdited != 0 && mData.BmmFakeNvData.*mKind.NewTextsEdited == 0;
}

// The mark of an option begun is in both copies, so that Commit, which clears it, leaves the browser with a
// change to submit even when both texts were left empty.
EFI_STATUS OptionMenu::BeginNewOption(DevicePathView File) {
  mPendingFileInfo.reset();
  mPendingFileInfo = BMM_FILE_INFO{TRY(CloneDevicePath(File))};
  mData.SetBoth(mKind.NewTexts, {});
  mData.SetBoth(mKind.NewTextsEdited, 1);
  return EFI_SUCCESS;
}

void OptionMenu::DiscardNewOption() {
  mData.SetBoth(mKind.NewTexts, {});
  mData.SetBoth(mKind.NewTextsEdited, 0);
  if (!IsBootMenu()) {
    mData.BmmFakeNvData.NewDriverReconnect = 1;
  }
}

}  // namespace setup
