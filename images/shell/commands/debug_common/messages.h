// The messages that all commands of the Debug1 set share. The set has one string package, whose ids are
// dealt out in ranges: 2-77 the editors, 78-513 smbiosview, 514-530 these, 531-593 and 752-766 the general
// commands, 594-751 pci, and 767-783 the help pages. Each folder keeps its range in a table of its own.
#pragma once

#include "hii/message.h"

namespace shell::debug_common::Msg {

MESSAGE_TABLE;

MESSAGE(UnknownFlag, 514, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(BadFlagValue, 515, u"%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n");
MESSAGE(MissingFlagValue, 516, u"%H%s%N: Missing argument for flag - '%H%s%N'\r\n");
MESSAGE(TooFewArguments, 517, u"%H%s%N: Too few arguments.\r\n");
MESSAGE(TooManyArguments, 518, u"%H%s%N: Too many arguments.\r\n");
MESSAGE(NoRootBridge, 519, u"%H%s%N: Protocol - PciRootBridgeIo not found.\r\n");
MESSAGE(RootBridgeFailed, 520, u"%H%s%N: Problem accessing the data using Protocol - PciRootBridgeIo\r\n");
MESSAGE(InvalidArgument, 521, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(MustBeHexadecimal, 522, u"%H%s%N: Invalid parameter - '%H%s%N:'.  Must be hexadecimal.\r\n");
MESSAGE(FlagsConflict, 523, u"%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n");
MESSAGE(OutOfMemory, 524, u"%H%s%N: Memory allocation was not successful.\r\n");
MESSAGE(MappingLacksProtocol, 525, u"%H%s%N: Mapped device '%B%s%N' does not have protocol %B%s%N\r\n");
MESSAGE(CannotOpenFile, 526, u"%H%s%N: Cannot open file - '%H%s%N'\r\n");
MESSAGE(CannotDeleteFile, 527, u"%H%s%N: Cannot delete file - '%H%s%N'\r\n");
MESSAGE(NoCurrentDirectory, 528, u"%H%s%N: Current directory not specified.\r\n");
MESSAGE(FileIsDirectory, 529, u"%H%s%N: The file '%H%s%N' is a directory.\r\n");
MESSAGE(SfoHeader, 530, u"ShellCommand,\"%s\"\r\n");

}  // namespace shell::debug_common::Msg
