// The general commands of the Debug1 set: memory, variables, files and devices.
#pragma once

#include "shell/commands/debug/messages.h"
#include "shell/framework/command.h"

namespace shell::debug {

extern const CommandDescription SetSizeCommand;
extern const CommandDescription CompCommand;
extern const CommandDescription ModeCommand;
extern const CommandDescription MemMapCommand;
extern const CommandDescription EfiCompressCommand;
extern const CommandDescription EfiDecompressCommand;
extern const CommandDescription DmemCommand;
extern const CommandDescription LoadPciRomCommand;
extern const CommandDescription MmCommand;
extern const CommandDescription SetVarCommand;
extern const CommandDescription SerModeCommand;
extern const CommandDescription DmpStoreCommand;
extern const CommandDescription DblkCommand;

// An optional argument that is hexadecimal even without "0x". A bad one is refused.
inline Result<UINT64> HexArgumentOr(const Invocation& Call, UINTN Index, UINT64 Default) {
  const std::optional<ZStringView> Text = Call.Argument(Index);
  return Text ? Call.Number(*Text, {.ForceHex = true}) : Default;
}

}  // namespace shell::debug
