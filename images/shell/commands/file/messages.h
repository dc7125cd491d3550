// The messages of the level 2 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"

namespace shell::file::Msg {

MESSAGE_TABLE;

MESSAGE(NoMemory, 2, u"%H%s%N: Memory is not available.\r\n");
MESSAGE(TooManyArguments, 3, u"%H%s%N: Too many arguments.\r\n");
MESSAGE(TooFewArguments, 4, u"%H%s%N: Too few arguments.\r\n");
MESSAGE(InvalidArgument, 5, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(UnknownFlag, 6, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(BadFlagValue, 7, u"%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n");
MESSAGE(MissingFlagValue, 9, u"%H%s%N: Missing argument for flag - '%H%s%N'\r\n");
MESSAGE(AccessDenied, 10, u"%H%s%N: Access denied.\r\n");
MESSAGE(FileError, 11, u"%H%s%N: File '%H%s%N' error - %r\r\n");
MESSAGE(Status, 12, u"%H%s%N: Status: %r\r\n");
MESSAGE(ParametersConflict, 13, u"%H%s%N: Parameters conflict.\r\n");
MESSAGE(FlagsConflict, 14, u"%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n");
MESSAGE(CannotOpenFile, 15, u"%H%s%N: Cannot open file - '%H%s%N'\r\n");
MESSAGE(CannotCloseFile, 16, u"%H%s%N: Cannot close file - '%H%s%N'\r\n");
MESSAGE(FileAccessError, 17, u"%H%s%N: File access error - '%H%s%N'\r\n");
MESSAGE(FileNotFound, 18, u"%H%s%N: File not found - '%H%s%N'\r\n");
MESSAGE(LineEnd, 19, u"\r\n");
MESSAGE(NoCurrentDirectory, 20, u"%H%s%N: Current directory not specified.\r\n");
MESSAGE(DirectoryNotFound, 21, u"%H%s%N: Directory not found - '%H%s%N'\r\n");
MESSAGE(NotADirectory, 23, u"%H%s%N: '%H%s%N' is not a directory.\r\n");
MESSAGE(NotAFile, 24, u"%H%s%N: '%H%s%N' is not a file.\r\n");
MESSAGE(SfoHeader, 25, u"ShellCommand,\"%s\"\r\n");
MESSAGE(FirmwareCallFailed, 29, u"%H%s%N: UEFI function '%H%s%N' returned: %r\r\n");
MESSAGE(AllocationFailed, 34, u"%H%s%N: Memory allocation was not successful.\r\n");

}  // namespace shell::file::Msg
