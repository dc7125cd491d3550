// The messages of the Debug1 set's general commands.
#pragma once

#include "shell/commands/debug_common/messages.h"

namespace shell::debug::Msg {

using namespace debug_common::Msg;

MESSAGE_TABLE;

// setsize
MESSAGE(SizeNotSpecified, 534, u"%H%s%N: A valid size must be specified\r\n");
MESSAGE(FileNotSpecified, 535, u"%H%s%N: File not specified\r\n");
MESSAGE(VolumeFull, 538, u"%H%s%N: The volume is full\r\n");
MESSAGE(CannotChangeSize, 539, u"%H%s%N: Unable to change size on '%B%s%N'\r\n");
MESSAGE(SizeChanged, 540, u"Size changed on '%B%s%N'.\r\n");

}  // namespace shell::debug::Msg
