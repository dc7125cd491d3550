// bcfg belongs to both the Debug1 and the Install1 set. It is registered once, for the first that asks.
#pragma once

#include "shell/framework/build_values.h"

namespace shell::bcfg {

// Does nothing for a profile that this build leaves out.
EFI_STATUS BcfgCommandRegister(CommandProfile Profile);
void BcfgCommandUnregister();

}  // namespace shell::bcfg
