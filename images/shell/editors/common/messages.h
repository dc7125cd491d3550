// The editors' share of the Debug1 string package. Prompts and status texts are not part of it.
#pragma once

#include "shell/commands/debug_common/messages.h"
#include "shell/framework/help_page.h"

namespace shell::editor::Msg {

using namespace debug_common::Msg;

MESSAGE_TABLE;

// edit: starting and ending
MESSAGE(EditTitleBarFailed, 2, u"%EMainEditor init failed on TitleBar init\r\n%N");
MESSAGE(EditMainMenuFailed, 3, u"%EMainEditor init was not successful on MainMenu init\r\n%N");
MESSAGE(EditStatusBarFailed, 4, u"%EMainEditor init was not successful on StatusBar init\r\n%N");
MESSAGE(EditFileBufferFailed, 5, u"%EMainEditor init was not successful on FileBuffer init\r\n%N");
MESSAGE(EditCleanupFailed, 6, u"FileBuffer cleanup was not successful\r\n");
MESSAGE(EditInitFailed, 42, u"%Hedit%N: Initialization was not successful\r\n");
MESSAGE(EditFailed, 43, u"%Hedit%N: %s\r\n");
MESSAGE(EditUnknownError, 44, u"%Hedit%N: Unknown Editor Error\r\n");

// hexedit: starting and ending
MESSAGE(HexTitleBarFailed, 45, u"%EMainEditor init failed on TitleBar init\r\n%N");
MESSAGE(HexMainMenuFailed, 46, u"%EMainEditor init failed on MainMenu init\r\n%N");
MESSAGE(HexStatusBarFailed, 47, u"%EMainEditor init failed on StatusBar init\r\n%N");
MESSAGE(HexBufferImageFailed, 48, u"%EMainEditor init failed on BufferImage init\r\n%N");
MESSAGE(HexClipBoardFailed, 49, u"%EMainEditor init failed on ClipBoard init\r\n%N");
MESSAGE(HexBufferImageCleanupFailed, 50, u"BufferImage cleanup failed\r\n");
MESSAGE(HexClipBoardCleanupFailed, 51, u"ClipBoard cleanup failed\r\n");
MESSAGE(HexInitFailed, 76, u"%Hhexedit%N: Initialization failed\r\n");
MESSAGE(HexUnknownError, 77, u"%Hhexedit%N: Unknown editor error\r\n");

// The names of commands and keys
MESSAGE(PlainText, 7, u"%s");
MESSAGE(OpenFile, 8, u"Open File");
MESSAGE(SaveFile, 9, u"Save File");
MESSAGE(Exit, 10, u"Exit");
MESSAGE(CutLine, 11, u"Cut Line");
MESSAGE(PasteLine, 12, u"Paste Line");
MESSAGE(GoToLine, 13, u"Go To Line");
MESSAGE(Search, 14, u"Search");
MESSAGE(SearchReplace, 15, u"Search/Replace");
MESSAGE(FileType, 16, u"File Type");
MESSAGE(F1, 17, u"F1");
MESSAGE(F2, 18, u"F2");
MESSAGE(F3, 19, u"F3");
MESSAGE(F4, 20, u"F4");
MESSAGE(F5, 21, u"F5");
MESSAGE(F6, 22, u"F6");
MESSAGE(F7, 23, u"F7");
MESSAGE(F8, 24, u"F8");
MESSAGE(F9, 25, u"F9");
MESSAGE(F10, 26, u"F10");
MESSAGE(F11, 27, u"F11");
MESSAGE(HexOpenFile, 52, u"Open File");
MESSAGE(HexOpenDisk, 53, u"Open Disk");
MESSAGE(HexOpenMemory, 54, u"Open Memory");
MESSAGE(HexSaveBuffer, 55, u"Save Buffer");
MESSAGE(HexSelectStart, 56, u"Select Start");
MESSAGE(HexSelectEnd, 57, u"Select End");
MESSAGE(HexCut, 58, u"Cut");
MESSAGE(HexPaste, 59, u"Paste");
MESSAGE(HexGoToOffset, 60, u"Go To Offset");

// edit: the help screen
MESSAGE(EditHelpTitle, 28, u"Help                                                        \r\n");
MESSAGE(EditHelpBlank, 29, u"                                                            \r\n");
MESSAGE(EditHelpHeading, 30, u"Control Key   Function Key   Command                        \r\n");
MESSAGE(EditHelpRule, 31, u"-----------   ------------   -----------------              \r\n");
MESSAGE(EditHelpGoToLine, 32, u"Ctrl-G        F1             Go To Line                     \r\n");
MESSAGE(EditHelpSaveFile, 33, u"Ctrl-S        F2             Save File                      \r\n");
MESSAGE(EditHelpExit, 34, u"Ctrl-Q        F3             Exit                           \r\n");
MESSAGE(EditHelpSearch, 35, u"Ctrl-F        F4             Search                         \r\n");
MESSAGE(EditHelpSearchReplace, 36, u"Ctrl-R        F5             Search/Replace                 \r\n");
MESSAGE(EditHelpCutLine, 37, u"Ctrl-K        F6             Cut Line                       \r\n");
MESSAGE(EditHelpPasteLine, 38, u"Ctrl-U        F7             Paste Line                     \r\n");
MESSAGE(EditHelpOpenFile, 39, u"Ctrl-O        F8             Open File                      \r\n");
MESSAGE(EditHelpFileType, 40, u"Ctrl-T        F9             File Type                      \r\n");
MESSAGE(EditHelpLeave, 41, u"Use Ctrl-W to exit this help                                \r\n");

// hexedit: the help screen
MESSAGE(HexHelpTitle, 61, u"Help                                                        \r\n");
MESSAGE(HexHelpBlank, 62, u"                                                            \r\n");
MESSAGE(HexHelpHeading, 63, u"Control Key   Function Key   Command                        \r\n");
MESSAGE(HexHelpRule, 64, u"-----------   ------------   -----------------              \r\n");
MESSAGE(HexHelpGoToOffset, 65, u"Ctrl-G        F1             Go To Offset                   \r\n");
MESSAGE(HexHelpSaveBuffer, 66, u"Ctrl-S        F2             Save Buffer                    \r\n");
MESSAGE(HexHelpExit, 67, u"Ctrl-Q        F3             Exit                           \r\n");
MESSAGE(HexHelpSelectStart, 68, u"Ctrl-T        F4             Select Start                   \r\n");
MESSAGE(HexHelpSelectEnd, 69, u"Ctrl-D        F5             Select End                     \r\n");
MESSAGE(HexHelpCut, 70, u"Ctrl-X        F6             Cut                            \r\n");
MESSAGE(HexHelpPaste, 71, u"Ctrl-V        F7             Paste                          \r\n");
MESSAGE(HexHelpOpenFile, 72, u"Ctrl-O        F8             Open File                      \r\n");
MESSAGE(HexHelpOpenDisk, 73, u"Ctrl-I        F9             Open Disk                      \r\n");
MESSAGE(HexHelpOpenMemory, 74, u"Ctrl-M        F10            Open Memory                    \r\n");
MESSAGE(HexHelpLeave, 75, u"Use Ctrl-W to exit this help                                \r\n");

// Help pages, after every message.
HELP_PAGE(EditPage, 782);
HELP_PAGE(HexEditPage, 783);

}  // namespace shell::editor::Msg
