// The variables that list option numbers: "BootOrder", its like, and "BootNext". None of these routines
// takes a variable that could not be read for one that is absent.
#pragma once

#include "base/vector.h"
#include "boot/option_names.h"

using OptionOrder = Vector<UINT16>;

// An absent variable is an empty list.
Result<OptionOrder> ReadOptionOrder(ZStringView OrderVariable);

// Overwrites in place; an empty list deletes the variable.
EFI_STATUS WriteOptionOrder(ZStringView OrderVariable, std::span<const UINT16> Order);

// Nothing, if the variable is absent or too short to hold a number.
Result<std::optional<UINT16>> ReadBootNext();

// The lowest number that neither the type's order variable nor, for a boot option, "BootNext" holds.
Result<UINT16> BmLowestFreeOptionNumber(LOAD_OPTION_TYPE Type);

inline constexpr UINTN EndOfOrder = SIZE_MAX;

// A position past the end appends. A number that is listed already gives EFI_ALREADY_STARTED.
EFI_STATUS BmInsertNumberIntoOrder(ZStringView OrderVariable, UINT16 Number, UINTN Position);

// Removes the first entry with this number, if there is one.
EFI_STATUS RemoveNumberFromOrder(ZStringView OrderVariable, UINT16 Number);
