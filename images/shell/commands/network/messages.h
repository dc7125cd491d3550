// The messages of the network1 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"
#include "shell/framework/help_page.h"

namespace shell::network::Msg {

MESSAGE_TABLE;

// Callers of Fail, Refuse and Complain don't pass the leading %s: Refuse gets just the argument's
// text for InvalidArgument, which has two. With Print, the caller passes a value for each
// placeholder. %H turns highlighting on and %N goes back to normal.
MESSAGE(TooManyArguments, 2, u"%H%s%N: Too many arguments.\r\n");
MESSAGE(TooFewArguments, 3, u"%H%s%N: Too few arguments.\r\n");
MESSAGE(InvalidArgument, 4, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(AccessDenied, 5, u"%H%s%N: Access denied.\r\n");
MESSAGE(ParametersConflict, 6, u"%H%s%N: Parameters conflict.\r\n");
MESSAGE(OutOfMemory, 7, u"%H%s%N: Memory allocation was not successful.\r\n");

// ping
MESSAGE(SourceRequired, 8, u"%Ping: Require source interface option\r\n");
// %r takes an EFI_STATUS and prints it as text.
MESSAGE(ConfigureFailed, 9, u"Config %r\r\n");
MESSAGE(GetDataFailed, 10, u"GetData %r\r\n");
MESSAGE(RequestRefused, 11, u"Echo request sequence %d did not complete successfully.\r\n");
MESSAGE(NoSources, 12, u"There are no sources in %s's multicast domain.\r\n");
MESSAGE(NetworkFailed, 13, u"%H%s%N: Network function failed with %r\r\n");
MESSAGE(NoConfiguredInterface, 14, u"%H%s%N: No configured interfaces were found.\r\n");
// The target is the first argument and the source the second.
MESSAGE(NoRoute, 15,
        u"There is no route to the destination '%B%s%N' from the source '%B%s%N' was found.\r\n");
MESSAGE(PingStart, 16, u"Ping %s %d data bytes.\r\n");
MESSAGE(RequestTimedOut, 17, u"Echo request sequence %d timeout.\r\n");
// The two times are the ends of a range one clock tick wide: 20 ms measured with a 10 ms tick
// prints as "time20~30ms".
MESSAGE(Reply, 18, u"%d bytes from %s : icmp_seq=%d ttl=%d time%d~%dms\r\n");
// %d%% prints a number and a percent sign. The time is the sum of the round trips, not how long
// the run took.
MESSAGE(Totals, 19, u"\r\n%d packets transmitted, %d received, %d%% packet loss, time %dms\r\n");
MESSAGE(RoundTripTimes, 20, u"\r\nRtt(round trip time) min=%d~%dms max=%d~%dms avg=%d~%dms\r\n");

// ifconfig
MESSAGE(UnsupportedOption, 21, u"The option '%H%s%N' is unsupported now.\r\n");
MESSAGE(FlagsLack, 22, u"Flags lack. Please type 'ifConfig -?' for help info.\r\n");
MESSAGE(LackInterfaceName, 23, u"Lack interface name.\r\n");
MESSAGE(LackConfigOption, 24, u"Lack interface config option.\r\n");
MESSAGE(InvalidInterfaceName, 25, u"Invalid interface name.\r\n");
MESSAGE(InvalidAddress, 26, u"Invalid ipv4 address: '%H%s%N'\r\n");
// This and the next two messages are printed with the offending word, and the reading of settings
// then goes on.
MESSAGE(DuplicateSetting, 27, u"Duplicate commands. Bad command %H%s%N is skipped.\r\n");
MESSAGE(ConflictingSetting, 28, u"Conflict commands. Bad command %H%s%N is skipped.\r\n");
MESSAGE(UnknownSetting, 29, u"Unknown commands. Bad command %H%s%N is skipped.\r\n");
MESSAGE(SetAddressFailed, 30, u"Failed to set address.\r\n");
MESSAGE(RoutesHeading, 31, u"\r\n%H  Routes (%d entries):\r\n");
MESSAGE(RouteHeading, 32, u"%H    Entry[%d]\r\n");
// The label is padded to 12 columns so that the colons line up. An address takes four arguments,
// one for each octet.
MESSAGE(RouteField, 33, u"%12s: %N%d.%d.%d.%d\r\n");
MESSAGE(LineEnd, 34, u"\r\n");
// The width applies to the first octet alone and so indents the line: 10 gets six spaces before
// it.
MESSAGE(DnsAddress, 35, u"%8d.%d.%d.%d\r\n");
MESSAGE(Rule, 36, u"\r\n-----------------------------------------------------------------\r\n");
MESSAGE(Colon, 37, u":");
MESSAGE(InterfaceName, 38, u"\r\n%Hname         : %s%N\r\n");
MESSAGE(MediaState, 39, u"%HMedia State  : %s%N\r\n");
MESSAGE(PolicyDhcp, 40, u"%Hpolicy       : dhcp%N\r\n");
MESSAGE(PolicyStatic, 41, u"%Hpolicy       : static%N\r\n");
MESSAGE(MacHeading, 42, u"%Hmac addr     : %N");
// One byte at a time, with a leading zero if needed, so 5 prints as 05.
MESSAGE(MacByte, 43, u"%02x");
MESSAGE(AddressHeading, 44, u"\r\n%Hipv4 address : %N");
MESSAGE(MaskHeading, 45, u"\r\n%Hsubnet mask  : %N");
MESSAGE(GatewayHeading, 46, u"\r\n%Hdefault gateway: %N");
MESSAGE(DnsHeading, 47, u"\r\n%HDNS server   : %N\r\n");
MESSAGE(Address, 48, u"%d.%d.%d.%d\r\n");

// Help pages, after every message.
HELP_PAGE(PingPage, 49);
HELP_PAGE(IfConfigPage, 50);

}  // namespace shell::network::Msg
