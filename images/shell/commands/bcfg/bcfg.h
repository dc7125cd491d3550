// bcfg: shows and edits the boot options or the driver options. Every routine reports its own failure.
#pragma once

#include "boot/option_order.h"
#include "device_path/device_path.h"
#include "shell/commands/bcfg/messages.h"
#include "shell/framework/command.h"

namespace shell::bcfg {

extern const CommandDescription BcfgCommand;

// The list that the command works on. Users name an option by its position in this, and not by its number.
struct OptionList {
  LoadOptionName NameAt(UINTN Position) const { return LoadOptionVariableName(Type, Order[Position]); }

  LOAD_OPTION_TYPE Type;
  OptionOrder Order;
};

// options.cpp
SHELL_STATUS BcfgDumpOptions(const Invocation& Call, const OptionList& List, bool Verbose);
SHELL_STATUS BcfgAddOption(const Invocation& Call, OptionList& List, UINTN Position, ZStringView Description,
                           DevicePathView Path);
SHELL_STATUS BcfgRemoveOption(const Invocation& Call, OptionList& List, UINTN Position);
SHELL_STATUS BcfgMoveOption(const Invocation& Call, OptionList& List, UINTN Old, UINTN New);

// A variable that cannot be read may well exist, so it does not count as free.
bool IsFreeVariableName(ZStringView Name);

// option_paths.cpp
Result<DevicePath> PathOfFile(const Invocation& Call, ZStringView Pattern);
Result<DevicePath> ShortPathOfFile(const Invocation& Call, ZStringView Pattern);
Result<DevicePath> PathOfHandle(const Invocation& Call, LOAD_OPTION_TYPE Type, UINTN HandleNumber);

// option_text.cpp
SHELL_STATUS BcfgSetOptionFromText(const Invocation& Call, const OptionList& List, ZStringView OptionText);

}  // namespace shell::bcfg
