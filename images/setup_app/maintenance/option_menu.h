// The boot options or the driver options, as the pages list them, with their fields of the varstore.
#pragma once

#include "boot/load_option.h"
#include "setup_app/maintenance/varstore.h"

namespace setup {

// All that tells the two apart.
struct OptionKind {
  LOAD_OPTION_TYPE Type;
  EFI_FORM_ID AddPage;
  EFI_FORM_ID DeletePage;
  EFI_FORM_ID OrderPage;
  Field<OrderChoices> Order;
  Field<ItemBytes> Ticks;
  Field<ItemBytes> TicksByUser;
  Field<NewOptionTexts> NewTexts;
  Field<UINT8> NewTextsEdited;
};

extern const OptionKind BootOptionKind;
extern const OptionKind DriverOptionKind;

// The file that the user has chosen for a new option.
struct BMM_FILE_INFO {
  DevicePath FilePathList;
};

class OptionMenu {
public:
  OptionMenu(const OptionKind& Kind, VarStoreCopies& Data) : mKind(Kind), mData(Data) {}

  const OptionKind& Kind() const { return mKind; }
  std::span<const LOAD_OPTION_RECORD> Items() const { return mItems; }

  // What an entry of the ordered list stands for, or null.
  const LOAD_OPTION_RECORD* ItemOfChoice(UINT32 Choice) const;

  // Reads the options again. Since the fields name options by position, it brings both copies in line;
  // ticks and an unsaved order last only as long as the list stays the same.
  void Reload();

  // Whether the last reload could read every option.
  bool IsComplete() const { return mIsComplete; }

  // For a working copy that has just come from the browser, which may still hold the ticks of an older list.
  // Says whether it took any away.
  bool DropStaleTicks();
  void ClearTicks();

  // These store one group of the working copy, and record it as saved. The caller reloads afterwards, and
  // not in between, since every group of one submit names the same positions.
  EFI_STATUS StoreBootNext();
  EFI_STATUS DeleteTicked();
  EFI_STATUS StoreOrder();
  EFI_STATUS AddNewOption();

  // The file for the next new option.
  EFI_STATUS BeginNewOption(DevicePathView File);
  // Whether the user chose Commit on the page of the new option begun, whose texts may be empty.
  bool IsNewOptionCommitted() const;
  void DiscardNewOption();

private:
  bool IsBootMenu() const { return mKind.Type == LoadOptionTypeBoot; }
  std::optional<UINT16> NumberAt(UINT32 Position) const;
  UINT32 PositionOf(std::optional<UINTN> Number) const;
  void ReloadBootNext(std::optional<UINT16> UnsavedChoice);
  void FillOrderChoices(OrderChoices& Choices) const;
  EFI_STATUS InsertNewOption(UINT32 Attributes) const;

  const OptionKind& mKind;
  VarStoreCopies& mData;
  LoadOptions mItems;
  bool mIsComplete = false;
  std::array<bool, MaxMenuItems> mIsTickStale{};
  std::optional<BMM_FILE_INFO> mPendingFileInfo;
};

}  // namespace setup
