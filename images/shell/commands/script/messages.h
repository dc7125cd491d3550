// The messages of the level 1 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"
#include "shell/framework/help_page.h"

namespace shell::script::Msg {

MESSAGE_TABLE;

MESSAGE(NotInScript, 2, u"The command '%H%s%N' is incorrect outside of a script\r\n");
MESSAGE(UnknownFlag, 3, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(TooFewArguments, 6, u"%H%s%N: Too few arguments\r\n");
MESSAGE(TooManyArguments, 7, u"%H%s%N: Too many arguments\r\n");
MESSAGE(InvalidArgument, 8, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(NoMatchingTag, 12, u"No matching '%H%s%N' for '%H%s%N' statement found. Line: %d\r\n");

// for
MESSAGE(BadLoopArgument, 4, u"The argument '%B%s%N' is incorrect. Line: %d\r\n");
MESSAGE(BadLoopVariable, 5, u"The script's Indexvar '%B%s%N' is incorrect\r\n");

// if
MESSAGE(TextAfterThen, 9, u"%H%s%N: Then cannot be followed by anything\r\n");
MESSAGE(BadSyntaxAfter, 10, u"%H%s%N: Syntax after '%H%s%N' is incorrect\r\n");
MESSAGE(BadStatement, 11, u"Syntax after analyzing %s\r\n");
MESSAGE(NoOperator, 13, u"Binary operator not found first in '%H%s%N'\r\n");
MESSAGE(TextAfterComparison, 14, u"Syntax after %s\r\n");

// stall
MESSAGE(StallFailed, 15, u"%H%s%N: BootService Stall() failed\r\n");

// Help pages, after every message.
HELP_PAGE(ExitPage, 16);
HELP_PAGE(ForPage, 17);
HELP_PAGE(EndForPage, 18);
HELP_PAGE(GotoPage, 19);
HELP_PAGE(EndIfPage, 20);
HELP_PAGE(IfPage, 21);
HELP_PAGE(ShiftPage, 22);
HELP_PAGE(ElsePage, 23);
HELP_PAGE(StallPage, 24);

}  // namespace shell::script::Msg
