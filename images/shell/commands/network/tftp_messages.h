// The messages of the tftp set.
#pragma once

#include "hii/message.h"
#include "shell/framework/help_page.h"

namespace shell::network::TftpMsg {

MESSAGE_TABLE;

MESSAGE(TooManyArguments, 2, u"%H%s%N: Too many arguments\r\n");
MESSAGE(TooFewArguments, 3, u"%H%s%N: Too few arguments\r\n");
// ReadOrder hands over only the rejected text, which belongs in the second pair of quotes.
MESSAGE(InvalidArgument, 4, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(UnknownFlag, 5, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(CannotOpenFile, 6, u"%H%s%N: Cannot open file - '%H%s%N'\r\n");
// Ends the line of the progress bar, which is printed without a line break.
MESSAGE(LineEnd, 7, u"\r\n");
MESSAGE(NoInterface, 8, u"No network interface card found.\r\n");
// %r prints an EFI_STATUS as text.
MESSAGE(NameFailed, 9, u"Failed to get the name of the network interface card number %d - %r\r\n");
MESSAGE(OpenFailed, 10, u"Unable to open MTFTP4 protocol on '%H%s%N' - %r\r\n");
MESSAGE(ConfigureFailed, 11, u"Unable to configure MTFTP4 protocol on '%H%s%N' - %r\r\n");
// Takes the remote path, then the interface name, then the status; Report in tftp.cpp passes them
// in that order.
MESSAGE(SizeFailed, 12, u"Unable to get the size of the file '%H%s%N' on '%H%s%N' - %r\r\n");
MESSAGE(DownloadFailed, 13, u"Unable to download the file '%H%s%N' on '%H%s%N' - %r\r\n");
// Also reports a volume without enough room, while other failures to create the file get
// CannotOpenFile.
MESSAGE(WriteFailed, 14, u"Unable to write into file '%H%s%N' - %r\r\n");
MESSAGE(InterfaceNotFound, 15, u"Network Interface Card '%H%s%N' not found.\r\n");
MESSAGE(Downloading, 16, u"Downloading the file '%H%s%N'\r\n");

// Help pages, after every message.
HELP_PAGE(TftpPage, 17);

}  // namespace shell::network::TftpMsg
