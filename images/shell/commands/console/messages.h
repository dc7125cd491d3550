// The messages of the level 3 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"
#include "shell/framework/help_page.h"

namespace shell::console::Msg {

MESSAGE_TABLE;

MESSAGE(TooManyArguments, 2, u"%H%s%N: Too many arguments\r\n");
MESSAGE(TooFewArguments, 3, u"%H%s%N: Too few arguments\r\n");
MESSAGE(InvalidArgument, 4, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(UnknownFlag, 5, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(AccessDenied, 6, u"%H%s%N: Access denied.\r\n");
MESSAGE(Status, 7, u"%H%s%N: Status: %r\r\n");
MESSAGE(CannotOpenFile, 10, u"%H%s%N: Cannot open file - '%H%s%N'\r\n");
MESSAGE(FileNotFound, 11, u"%H%s%N: File not found - '%H%s%N'\r\n");
MESSAGE(SfoHeader, 13, u"ShellCommand,\"%s\"\r\n");

// echo
MESSAGE(EchoIsOn, 20, u"Echo is on.\r\n");
MESSAGE(EchoIsOff, 21, u"Echo is off.\r\n");

// alias
MESSAGE(AliasLine, 28, u"%1c %10s:%s\r\n");

// cls
MESSAGE(AttributeRecord, 30, u"ConOutAttribInfo,\"%d\",\"%d\",\"%d\"\r\n");

// getmtc
MESSAGE(MonotonicCount, 29, u"%016Lx\r\n");

// help
MESSAGE(ParametersConflict, 8, u"%H%s%N: Parameters conflict\r\n");
MESSAGE(NoHelp, 23, u"No help could be found for command '%B%s%N'.\r\n");
MESSAGE(BadHelp, 24, u"The help data for command '%B%s%N' was incorrect format.\r\n");
MESSAGE(SpecialHeader, 25,
        u"Character    Description\r\n---------    ---------------------------------------------- \r\n");
MESSAGE(SpecialCharacters, 26,
        u"<newline>    Ends a command line.\r\n"
        u"<space>      Ends an argument, if it is not in a quotation.\r\n"
        u"#            Starts a comment.\r\n"
        u">            Used for output redirection.\r\n"
        u"<            Used for input redirection.\r\n"
        u"|            Used for pipe command support.\r\n"
        u"%            Used to delimit a variable or an argument.\r\n"
        u"\"            Used to delimit a quotation.\r\n"
        u"^            Prevents the next character from being\r\n"
        u"             interpreted as having special meaning.\r\n"
        u"             Can be used inside quoted strings.\r\n"
        u"*, ?, [, ]   Wildcards to specify multiple similar file names.\r\n");
MESSAGE(HelpUsage, 27,
        u"%N\r\nHelp usage:help [%Hcmd%N|%Hpattern%N|%Hspecial%N] [%H-usage%N] [%H-verbose%N] "
        u"[%H-section name%N][%H-b%N]\r\n");

// pause
MESSAGE(NotInScript, 14, u"The command '%H%s%N' is not allowed outside of a script\r\n");
MESSAGE(PausePrompt, 22, u"Enter 'q' to quit, any other key to continue:\r\n");

// type
MESSAGE(IsADirectory, 12, u"%H%s%N: '%H%s%N' is a directory\r\n");
MESSAGE(OperationFailed, 15, u"%H%s%N: Operation was not successful on '%H%s%N'\r\n");

// ver
MESSAGE(FlagsConflict, 9, u"%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n");
MESSAGE(ShellVersion, 16, u"UEFI %s Shell v%d.%d\r\n");
MESSAGE(BareVersion, 17, u"%d.%d\r\n");
MESSAGE(FirmwareVersion, 18, u"UEFI v%d.%02d (%s, 0x%08x)\r\n");
MESSAGE(Supplier, 19, u"%s\r\n");

// Help pages, after every message.
HELP_PAGE(HelpPage, 31);
HELP_PAGE(AliasPage, 32);
HELP_PAGE(ClsPage, 33);
HELP_PAGE(EchoPage, 34);
HELP_PAGE(GetMtcPage, 35);
HELP_PAGE(PausePage, 36);
HELP_PAGE(TouchPage, 37);
HELP_PAGE(TypePage, 38);
HELP_PAGE(VerPage, 39);

}  // namespace shell::console::Msg
