// The messages of the level 1 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"

namespace shell::script::Msg {

MESSAGE_TABLE;

MESSAGE(NotInScript, 2, u"The command '%H%s%N' is incorrect outside of a script\r\n");
MESSAGE(UnknownFlag, 3, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(TooFewArguments, 6, u"%H%s%N: Too few arguments\r\n");
MESSAGE(TooManyArguments, 7, u"%H%s%N: Too many arguments\r\n");
MESSAGE(InvalidArgument, 8, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");

}  // namespace shell::script::Msg
