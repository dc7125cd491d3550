// Load options in their variables.
#pragma once

#include "boot/load_option.h"
#include "boot/option_order.h"

// A missing option gives EFI_NOT_FOUND; a malformed one, or a name that is no option's, gives
// EFI_INVALID_PARAMETER. Any other failure says nothing about the option.
Result<LOAD_OPTION_RECORD> BmLoadOptionFromVariable(ZStringView Name, const EFI_GUID& Vendor);
Result<LOAD_OPTION_RECORD> EfiBootManagerReadLoadOptionVariable(ZStringView Name);

// The options of one type, in their order; recovery options by their numbers. Missing and malformed ones
// are deleted. One that cannot be read just now stays stored but is left out, so a position in this list
// need not be the position in the order variable.
Result<LoadOptions> EfiBootManagerCollectLoadOptions(LOAD_OPTION_TYPE Type);

// The same, but it fails rather than leave an option out.
Result<LoadOptions> CollectEveryLoadOption(LOAD_OPTION_TYPE Type);

// Writes the option's variable, and leaves the order alone.
EFI_STATUS BmSetLoadOptionVariable(const LOAD_OPTION_RECORD& Option);

// Stores the option and lists it, or does neither. One without a number is given the lowest free one.
EFI_STATUS EfiBootManagerInsertLoadOption(LOAD_OPTION_RECORD& Option, UINTN Position = EndOfOrder);

// Takes the number out of the order too. The status is that of deleting the option's variable.
EFI_STATUS BmDeleteLoadOptionVariable(UINTN OptionNumber, LOAD_OPTION_TYPE Type);
