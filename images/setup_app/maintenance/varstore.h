// "BmmData", the block in which the boot maintenance manager and the browser exchange the user's choices.
#pragma once

#include <bit>

#include "base/text_view.h"
#include "uefi/hii.h"

namespace setup {

inline constexpr EFI_GUID gBootMaintenanceFormSetGuid = "642237C7-35D4-472D-8365-12E0CCF27A22"_guid;
inline constexpr ZStringView VarStoreName = u"BmmData";
inline constexpr EFI_VARSTORE_ID VarStoreId = 0x1000;

// Of any list, the pages edit only this many items.
inline constexpr UINTN MaxMenuItems = 100;

inline constexpr UINT32 NoBootNext = 0x10000;

// One for each item of a menu.
using ItemBytes = std::array<UINT8, MaxMenuItems>;

// Each entry is an option's number plus 1; the first 0 ends the list.
using OrderChoices = std::array<UINT32, MaxMenuItems>;

// The user may have filled either to its end, without a terminator.
struct NewOptionTexts {
  std::array<CHAR16, 100> Description;
  std::array<CHAR16, 127> OptionalData;

  friend bool operator==(const NewOptionTexts&, const NewOptionTexts&) = default;
};

struct BMM_VARSTORE_DATA {
  UINT16 TimeoutSeconds;
  UINT16 Reserved1;
  UINT32 BootNextIndex;  // a position in the menu of boot options, or NoBootNext
  std::array<UINT8, 10> Reserved2;

  std::array<CHAR16, 100> HandleOptionDescription;
  std::array<CHAR16, 100> HandleOptionData;
  UINT8 HandlePageActive;
  UINT8 HandleOptionReconnect;
  std::array<UINT8, 106> Reserved3;

  // The console's own devices, and then the terminals.
  ItemBytes ConInSelected;
  ItemBytes ConOutSelected;
  ItemBytes ErrOutSelected;
  UINT16 Reserved4;

  OrderChoices BootOptionOrder;
  OrderChoices DriverOptionOrder;
  ItemBytes BootOptionDel;
  ItemBytes DriverOptionDel;
  ItemBytes BootOptionDelPending;  // the user has ticked the box
  ItemBytes DriverOptionDelPending;

  // For each terminal, a position among the setting's choices.
  ItemBytes COMBaudRate;
  ItemBytes COMDataRate;
  ItemBytes COMStopBits;
  ItemBytes COMParity;
  ItemBytes COMTermType;
  ItemBytes COMFlowCtrl;
  std::array<UINT8, 32> Reserved5;

  UINT16 TextModeIndex;

  NewOptionTexts NewBoot;
  NewOptionTexts NewDriver;
  UINT8 NewBootEdited;
  UINT8 NewDriverEdited;
  UINT8 Reserved6;
  UINT8 NewDriverReconnect;
  UINT16 Padding;
};
static_assert(sizeof(BMM_VARSTORE_DATA) == 3576);
static_assert(offsetof(BMM_VARSTORE_DATA, HandleOptionDescription) == 18);
static_assert(offsetof(BMM_VARSTORE_DATA, ConInSelected) == 526);
static_assert(offsetof(BMM_VARSTORE_DATA, BootOptionOrder) == 828);
static_assert(offsetof(BMM_VARSTORE_DATA, BootOptionDel) == 1628);
static_assert(offsetof(BMM_VARSTORE_DATA, COMBaudRate) == 2028);
static_assert(offsetof(BMM_VARSTORE_DATA, TextModeIndex) == 2660);
static_assert(offsetof(BMM_VARSTORE_DATA, NewDriver) == 3116);
static_assert(offsetof(BMM_VARSTORE_DATA, NewDriverReconnect) == 3573);

template <typename T>
using Field = T BMM_VARSTORE_DATA::*;

// In the Itanium C++ ABI a pointer to a data member is its offset.
template <typename T>
UINT16 OffsetOf(Field<T> Member) {
  return static_cast<UINT16>(std::bit_cast<UINTN>(Member));
}

// The two copies of the block. What differs between them is what a submit has to store.
struct VarStoreCopies {
  template <typename T>
  bool Differs(Field<T> Member) const {
    return BmmFakeNvData.*Member != SavedNvData.*Member;
  }
  template <typename T>
  void MarkSaved(Field<T> Member) {
    SavedNvData.*Member = BmmFakeNvData.*Member;
  }
  template <typename T>
  void Revert(Field<T> Member) {
    BmmFakeNvData.*Member = SavedNvData.*Member;
  }
  template <typename T>
  void SetBoth(Field<T> Member, const std::type_identity_t<T>& Value) {
    BmmFakeNvData.*Member = SavedNvData.*Member = Value;
  }

  BMM_VARSTORE_DATA BmmFakeNvData{};  // the working copy, which follows the browser's
  BMM_VARSTORE_DATA SavedNvData{};
};

}  // namespace setup
