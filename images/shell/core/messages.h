// What the shell itself says.
#pragma once

#include "hii/message.h"

namespace shell::CoreMsg {

MESSAGE_TABLE;
MESSAGE(DirectoryPrompt, 2, u"%E%s\\> %N");
MESSAGE(IncorrectArgument, 3, u"The argument '%B%s%N' is incorrect.\r\n");
MESSAGE(PlainPrompt, 4, u"%EShell> %N");
MESSAGE(Countdown, 5, u"%NPress %HESC%N in %d seconds to skip %Estartup.nsh%N or any other key to continue.");
MESSAGE(PressEnter, 6, u"%NPress ENTER to continue:%E");
MESSAGE(PageBreak, 7, u"%NPress ENTER to continue or 'Q' break:%E");
MESSAGE(
    NotRecognized, 8,
    u"%N'%E%s%N' is not recognized as an internal or external command, operable program, or script file.\r\n");
MESSAGE(NewLine, 9, u"\r\n");
MESSAGE(CommandError, 10, u"%NCommand Error Status: %r\r\n");
MESSAGE(ScriptError, 11, u"%NScript Error Status: %r (line number %d)\r\n");
MESSAGE(InvalidMapping, 12, u"%N'%B%s%N' is not a valid mapping.\r\n");
MESSAGE(InvalidPipe, 13, u"Invalid use of pipe (%B|%N).\r\n");
MESSAGE(CannotRedirect, 14, u"Unable to redirect file.\r\n");
MESSAGE(RedundantRedirection, 15, u"Redundant redirection specified.\r\n");
MESSAGE(BannerShell, 16, u"UEFI %s Shell v%d.%d\r\n");
MESSAGE(BannerSupplier, 17, u"%s\r\n");
MESSAGE(BannerFirmware, 18, u"UEFI v%d.%02d (%s, 0x%08x)\r\n");
MESSAGE(NoExtendedInput, 19, u"No SimpleTextInputEx was found. CTRL-based features are not usable.\r\n");
MESSAGE(NotAnApplication, 20, u"The image is not an application.\r\n");

}  // namespace shell::CoreMsg
