// The changes that the boot maintenance manager makes to variables. When one fails, no option and no entry
// of an order has been lost that the user did not ask to delete.
#pragma once

#include "boot/option_store.h"

namespace setup {

// Replaces a global variable in one write wherever its attributes allow that. No data deletes it.
EFI_STATUS OverwriteVariable(ZStringView Name, ByteSpan Data);

// Without a number the variable is deleted.
EFI_STATUS BmmWriteBootNext(std::optional<UINT16> Number);

// Stops at the first that cannot be deleted. BootNext goes with the option that it names.
EFI_STATUS BmmDeleteOptions(LOAD_OPTION_TYPE Type, std::span<const UINT16> Numbers);

// Those of Front that are still stored come first, in that order. The others keep theirs, behind them.
EFI_STATUS BmmApplyOrder(LOAD_OPTION_TYPE Type, std::span<const UINT16> Front);

// The lowest number that is neither listed nor stored.
Result<UINT16> BmmFreeOptionNumber(LOAD_OPTION_TYPE Type);

// Nothing, unless the variable holds exactly one number.
Result<std::optional<UINT16>> ReadNumberVariable(ZStringView Name);

inline constexpr ZStringView BootNextVariable = u"BootNext";

}  // namespace setup
