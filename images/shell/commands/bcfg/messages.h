// The messages of bcfg, which has a string package of its own.
#pragma once

#include "hii/message.h"
#include "shell/framework/help_page.h"

namespace shell::bcfg::Msg {

MESSAGE_TABLE;

MESSAGE(NoMemory, 2, u"%H%s%N: Memory is not available.\r\n");
MESSAGE(UnknownFlag, 3, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(MissingFlagValue, 4, u"%H%s%N: Missing argument for flag - '%H%s%N'\r\n");
MESSAGE(InvalidArgument, 5, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(NoListSelected, 6, u"%H%s%N: Driver or Boot must be selected.\r\n");
MESSAGE(HotKeyNeedsBoot, 7, u"%H%s%N: Boot must be selected for hot key options.\r\n");
MESSAGE(TooFewArguments, 8, u"%H%s%N: Too few arguments.\r\n");
MESSAGE(TooManyArguments, 9, u"%H%s%N: Too many arguments\r\n");
MESSAGE(CannotOpenFile, 10, u"%H%s%N: Cannot open file - '%H%s%N'\r\n");
MESSAGE(FileNotFound, 11, u"%H%s%N: File not found - '%H%s%N'\r\n");
MESSAGE(AllocationFailed, 12, u"%H%s%N: Memory allocation was not successful.\r\n");
MESSAGE(CannotWrite, 13, u"%H%s%N: Unable to write to '%H%s%N'\r\n");
MESSAGE(CannotRead, 14, u"%H%s%N: Unable to read from '%H%s%N'\r\n");
MESSAGE(VariableCorrupt, 15, u"%H%s%N: Variable '%H%s%N' corrupt.\r\n");
MESSAGE(HandleHasNoPath, 16, u"%H%s%N: The handle [%H%02x%N] does not have DevicePath.\r\n");
MESSAGE(SeveralFiles, 17, u"%H%s%N: The file '%H%s%N' matches multiple files.\r\n");
MESSAGE(FileDidNotOpen, 18, u"%H%s%N: The file '%H%s%N' did not open.\r\n");
MESSAGE(FileHasNoPath, 19, u"%H%s%N: The file '%H%s%N' could not convert to DevPath.\r\n");
MESSAGE(NoFreeOptionNumber, 20, u"%H%s%N: Could not find unused target index.\r\n");
MESSAGE(OptionNumber, 21, u"Target = %04x.\r\n");
MESSAGE(CannotSet, 22, u"%H%s%N: Unable to set %H%s%N\r\n");
MESSAGE(NoFreeKeyNumber, 23,
        u"%H%s%N: Cannot create Key#### variable: All the numbers from 0x0000 - 0xFFFF have been used.\r\n");
MESSAGE(PositionOutOfRange, 24, u"%H%s%N: Numbers must be under %d.\r\n");
MESSAGE(NoOptions, 25, u"No options found.\r\n");
MESSAGE(Option, 26,
        u"Option: %B%02x%N. Variable: %B%-11s%N\r\n"
        u"  Desc    - %s\r\n"
        u"  DevPath - %s\r\n"
        u"  Optional- %c\r\n");

// Help pages, after every message.
HELP_PAGE(BcfgPage, 27);

}  // namespace shell::bcfg::Msg
