// The messages of the level 3 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"

namespace shell::console::Msg {

MESSAGE_TABLE;

MESSAGE(TooManyArguments, 2, u"%H%s%N: Too many arguments\r\n");
MESSAGE(TooFewArguments, 3, u"%H%s%N: Too few arguments\r\n");
MESSAGE(InvalidArgument, 4, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(UnknownFlag, 5, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(SfoHeader, 13, u"ShellCommand,\"%s\"\r\n");

// echo
MESSAGE(EchoIsOn, 20, u"Echo is on.\r\n");
MESSAGE(EchoIsOff, 21, u"Echo is off.\r\n");

}  // namespace shell::console::Msg
