// The types of load option, and the names of their variables.
#pragma once

#include <optional>

#include "base/format.h"

enum LOAD_OPTION_TYPE : UINT32 {
  LoadOptionTypeDriver,
  LoadOptionTypeSysPrep,
  LoadOptionTypeBoot,
  LoadOptionTypePlatformRecovery,
};

constexpr bool IsLoadOptionType(LOAD_OPTION_TYPE Type) { return Type <= LoadOptionTypePlatformRecovery; }
constexpr bool HasOrderVariable(LOAD_OPTION_TYPE Type) { return Type < LoadOptionTypePlatformRecovery; }

// "BootOrder" and its like; empty for a type that has none.
ZStringView OrderVariableName(LOAD_OPTION_TYPE Type);

// "Boot000A" and its like.
using LoadOptionName = ShortText<sizeof("PlatformRecovery####")>;
LoadOptionName LoadOptionVariableName(LOAD_OPTION_TYPE Type, UINT16 Number);

struct LoadOptionId {
  LOAD_OPTION_TYPE Type;
  UINT16 Number;
};

std::optional<LoadOptionId> BmParseLoadOptionVariableName(std::u16string_view Name);
