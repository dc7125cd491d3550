// The messages of the Driver1 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"
#include "shell/framework/help_page.h"

namespace shell::driver::Msg {

MESSAGE_TABLE;

MESSAGE(UnknownFlag, 2, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(BadFlagValue, 3, u"%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n");
MESSAGE(InvalidArgument, 4, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(TooFewArguments, 5, u"%H%s%N: Too few arguments\r\n");
MESSAGE(TooManyArguments, 6, u"%H%s%N: Too many arguments\r\n");
MESSAGE(HandleNotFound, 7, u"%H%s%N: Handle - '%H%s%N' not found\r\n");
MESSAGE(FlagsConflict, 8, u"%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n");
MESSAGE(MissingFlagValue, 9, u"%H%s%N: Missing argument for flag - '%H%s%N'\r\n");
MESSAGE(WrongKindOfHandle, 10, u"%H%s%N: Handle [%H%02x%N] is not a valid %s\r\n");
MESSAGE(ProtocolRequired, 12, u"%H%s%N: The protocol '%H%s%N' is required and not found (%g)\r\n");
MESSAGE(FileNotFound, 13, u"%H%s%N: File not found - '%H%s%N'\r\n");
MESSAGE(FileExists, 14, u"%H%s%N: File already exists - '%H%s%N'\r\n");
MESSAGE(CannotOpenFile, 15, u"%H%s%N: Cannot open file - '%H%s%N'\r\n");
MESSAGE(WriteError, 16, u"%H%s%N: Write file error - '%H%s%N'\r\n");
MESSAGE(ReadError, 17, u"%H%s%N: Read file error - '%H%s%N'\r\n");
MESSAGE(OutOfMemory, 18, u"%H%s%N: Memory allocation was not successful\r\n");
MESSAGE(FunctionFailed, 19, u"%H%s%N: UEFI function '%H%s%N' returned: %r\r\n");
MESSAGE(SfoHeader, 20, u"ShellCommand,\"%s\"\r\n");
MESSAGE(HandleResult, 24, u"%H%s%N - Handle [%H%02x%N] Result %r.\r\n");
MESSAGE(TripleResult, 25, u"%H%s%N - (%H%02x%N,%H%02x%N,%H%02x%N) Result %r.\r\n");

// connect
MESSAGE(NothingConnected, 26, u"%HConnect%N No drivers could be connected.\r\n");

// devices
MESSAGE(DevicesHeading, 50,
        u"%N     T   D\r\n"
        u"     Y C I\r\n"
        u"     P F A\r\n"
        u"CTRL E G G #P #D #C  Device Name\r\n"
        u"==== = = = == == === =========================================================\r\n");
MESSAGE(DevicesLine, 51, u"%H%4x%N %1c %1c %1c %2d %2d %3d %s\r\n");
MESSAGE(DevicesRecord, 52, u"DevicesInfo,\"%x\",\"%c\",\"%c\",\"%c\",\"%d\",\"%d\",\"%d\",\"%s\"\r\n");

// devtree
MESSAGE(TreeLine, 72, u"Ctrl[%H%02x%N] %s\r\n");

// dh
MESSAGE(UnknownProtocol, 56, u"Protocol ID '%s' could not be identified.\r\n");
MESSAGE(HandleLine, 57, u"%H%02x%N: %s\r\n");
MESSAGE(HandleDetails, 58, u"%H%02x%N: %lx\r\n%s");
MESSAGE(HandleRecord, 59, u"%s, %s, %s, %H%02x%N, %s, %s\r\n");
MESSAGE(ControllerName, 60, u"   Controller Name    : %B%s%N\r\n");
MESSAGE(ControllerFacts, 61,
        u"   Device Path        : %B%s%N\r\n"
        u"   Controller Type    : %B%s%N\r\n"
        u"   Configuration      : %B%s%N\r\n"
        u"   Diagnostics        : %B%s%N\r\n");
MESSAGE(ManagedBy, 62, u"   Managed by         : %B%s%N\r\n");
MESSAGE(DriverByImage, 63, u"     Drv[%H%02x%N]          : Image(%B%s%N)r\r\n");
MESSAGE(DriverByName, 64, u"     Drv[%H%02x%N]          : %B%s%N\r\n");
MESSAGE(Parents, 65, u"   Parent Controllers : %B%s%N\r\n");
MESSAGE(Parent, 66, u"     Parent[%H%02x%N]       : %B%s%N\r\n");
MESSAGE(Children, 67, u"   Child Controllers  : %B%s%N\r\n");
MESSAGE(Child, 68, u"     Child[%H%02x%N]        : %B%s%N\r\n");
MESSAGE(DriverImageName, 69, u"   Driver Image Name  : %B%s%N\r\n");
MESSAGE(DriverFacts, 70,
        u"   Driver Version     : %B%08x%N\r\n"
        u"   Driver Type        : %B%s%N\r\n"
        u"   Configuration      : %B%s%N\r\n"
        u"   Diagnostics        : %B%s%N\r\n");
MESSAGE(ManagedController, 71, u"     Ctrl[%H%02x%N]         : %B%s%N\r\n");

// drivers
MESSAGE(DriversHeading, 53,
        u"%N             T   D\r\n"
        u"             Y C I\r\n"
        u"             P F A\r\n"
        u"DRV VERSION  E G G #D  #C  DRIVER NAME                         IMAGE PATH\r\n"
        u"=== ======== = = = === === =================================== ==========\r\n");
MESSAGE(DriversLine, 54, u"%H%3x%N %08x %1c %1c %1c %3d %3d %-35s %s\r\n");
MESSAGE(DriversRecord, 55, u"DriversInfo,\"%x\",\"%x\",\"%c\",\"%c\",\"%c\",\"%d\",\"%d\",\"%s\",\"%s\"\r\n");

// drvcfg
MESSAGE(NothingConfigurable, 27, u"%HDrvCfg%N No configurable devices were found.\r\n");
MESSAGE(OperationComplete, 28, u"%HDrvCfg%N - operation complete.\r\n");
MESSAGE(UpdatedFromFile, 29, u"Handle[%H%02x%N] successfully updated from file.\r\n");
MESSAGE(ConfigAccessLine, 30, u"Handle[%H%02x%N]                        HII Config Access\r\n");
MESSAGE(DriverConfigLine, 31, u"Driver[%H%02x%N]  Ctrl[--]  Lang[%H%a%N]    Driver Configuration");
MESSAGE(ControllerConfigLine, 32, u"Driver[%H%02x%N]  Ctrl[%H%02x%N]  Lang[%H%a%N]    Driver Configuration");
MESSAGE(ChildConfigLine, 33,
        u"Driver[%H%02x%N]  Ctrl[%H%02x%N]  Child[%H%02x%N]  Lang[%H%a%N]    Driver Configuration");
MESSAGE(ActionRestart, 34, u"Restart %s\r\n");
MESSAGE(ActionStop, 35, u"Stop Controller\r\n");
MESSAGE(PressEnterTo, 36, u"\r\nPress [ENTER] to %s");
MESSAGE(ActionNone, 37, u"None\r\n");
MESSAGE(ActionDone, 38, u"Controller %s\r\n");
MESSAGE(ForceDefaultsHeading, 39, u"Force Default Configuration to DefaultType %08x\r\n");
MESSAGE(ValidateHeading, 40, u"Validate Configuration Options\r\n");
MESSAGE(SetOptionsHeading, 41, u"Set Configuration Options\r\n");
MESSAGE(NotConfigurable, 42, u"Handle [%H%02x%N] does not support configuration.\r\n");
MESSAGE(OptionsSet, 43, u" - Options set.  Action Required is ");
MESSAGE(OptionsNotSet, 44, u" - Options not set. Status = %r\r\n");
MESSAGE(DefaultsForced, 45, u" - Defaults forced.  Action Required is ");
MESSAGE(DefaultsNotForced, 46, u" - Force of defaults failed.  Status = %r\r\n");
MESSAGE(OptionsValid, 47, u" - Options valid\r\n");
MESSAGE(OptionsNotValid, 48, u" - Options not valid. Status = %r\r\n");
MESSAGE(PathSkipped, 49, u"DevicePath '%B%s%N' from file not found in HII DB. Skipped.\r\n");

// drvdiag
MESSAGE(DiagnosticsHeading, 21, u"%EAvailable Diagnostics%N.\r\n");
MESSAGE(DiagnosableDriver, 22, u"Driver [%H%02x%N]: ");
MESSAGE(NoControllers, 23, u"No controller handles found.\r\n");
MESSAGE(DiagnosableDevice, 77, u"  Drv[%H%02x%N] Ctrl[%H%02x%N] Child[%H%02x%N]\r\n");

// openinfo
MESSAGE(OpenInfoHeading, 74, u"Handle %H%02x%N (%H%0p%N)\r\n");
MESSAGE(OpenForController, 75, u"  Drv[%H%02x%N] Ctrl[%H%02x%N] Cnt(%H%02x%N) %H%s Image%N(%s)\r\n");
MESSAGE(OpenWithoutController, 76, u"  Drv[%H%02x%N] Ctrl[  ] Cnt(%H%02x%N) %H%s Image%N(%s)\r\n");

// unload
MESSAGE(UnloadQuestion, 73, u"%HUnload%N - Handle [%H%02x%N].  [y/n]?\r\n");

// Help pages, after every message.
HELP_PAGE(DrvCfgPage, 78);
HELP_PAGE(DriversPage, 79);
HELP_PAGE(DisconnectPage, 80);
HELP_PAGE(DhPage, 81);
HELP_PAGE(DevTreePage, 82);
HELP_PAGE(DevicesPage, 83);
HELP_PAGE(ConnectPage, 84);
HELP_PAGE(OpenInfoPage, 85);
HELP_PAGE(DrvDiagPage, 86);
HELP_PAGE(ReconnectPage, 87);
HELP_PAGE(UnloadPage, 88);

}  // namespace shell::driver::Msg
