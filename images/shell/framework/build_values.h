// The choices that are made when the shell is built, as far as its commands share them.
#pragma once

#include "base/text_view.h"

namespace shell {

// 0 minimal, 1 scripting, 2 basic, 3 interactive.
inline constexpr UINT8 PcdShellSupportLevel = 3;
inline constexpr const CHAR16* SupportLevelName =
    std::array{u"Minimal", u"Scripting", u"Basic", u"Interactive"}[std::min<UINT8>(PcdShellSupportLevel, 3)];

inline constexpr ZStringView SupplierText = u"KESTRANE";

// The optional command sets.
enum class CommandProfile : UINT8 { Driver1 = 0x01, Debug1 = 0x02, Install1 = 0x04, Network1 = 0x08 };
inline constexpr UINT8 CommandProfileMask = 0xFF;

constexpr bool IsProfileEnabled(CommandProfile Profile) {
  return (CommandProfileMask & static_cast<UINT8>(Profile)) != 0;
}

// One print is cut to what fits into this many bytes, with a terminator.
inline constexpr UINT16 PrintBufferBytes = 16000;

// Off, because the shell's protocols do not exist yet when its libraries are constructed.
inline constexpr bool ShellLibAutoBind = false;

}  // namespace shell
