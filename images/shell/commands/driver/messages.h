// The messages of the Driver1 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"

namespace shell::driver::Msg {

MESSAGE_TABLE;

MESSAGE(UnknownFlag, 2, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(BadFlagValue, 3, u"%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n");
MESSAGE(InvalidArgument, 4, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(TooFewArguments, 5, u"%H%s%N: Too few arguments\r\n");
MESSAGE(TooManyArguments, 6, u"%H%s%N: Too many arguments\r\n");
MESSAGE(SfoHeader, 20, u"ShellCommand,\"%s\"\r\n");

}  // namespace shell::driver::Msg
