// devices, devtree, drivers, dh and openinfo.
#include "driver_fixture.h"
#include "host/devices/utf8.h"
#include "support/memory_sweep.h"
#include "uefi/driver_model.h"
#include "uefi/shell.h"

namespace {

using testing::AllOf;
using testing::Not;
using testing::StartsWith;

constexpr SHELL_STATUS Invalid = SHELL_INVALID_PARAMETER;
const std::string Path = "VenHw(5A3B1E00-7C41-4D6B-9E52-0B8F6A1C2D01)";

class ListingTest : public DriverTest {};

TEST_F(ListingTest, WrongLinesAreRefused) {
  // A word that is no handle number and a number without a handle get the same answer, as x and
  // FFF show. After -p and a protocol name dh takes no handle, so the 1 behind DevicePath is one
  // argument too many.
  Expect({
      {"devices 1", "devices: Too many arguments\n", Invalid},
      {"drivers 1", "drivers: Too many arguments\n", Invalid},
      {"drivers -l", "drivers: Missing argument for flag - '-l'\n", Invalid},
      {"devtree 1 2", "devtree: Too many arguments\n", Invalid},
      {"devtree x", "devtree: Handle - 'x' not found\n", Invalid},
      {"dh 1 2", "dh: Too many arguments\n", Invalid},
      {"dh -p", "dh: Missing argument for flag - '-p'\n", Invalid},
      {"dh -p DevicePath 1", "dh: Too many arguments\n", Invalid},
      {"dh -p Nonsense", "Protocol ID 'Nonsense' could not be identified.\n", Invalid},
      {"openinfo", "openinfo: Too few arguments\n", Invalid},
      {"openinfo FFF", "openinfo: Handle - 'FFF' not found\n", Invalid},
  });
}

TEST_F(ListingTest, DevicesListsWhatHasARelation) {
  // The counts mirror the driver model: the bus has no parent, one driver and two children (0 1
  // 2), and each port has one parent and nothing below it (1 0 0). The -sfo record has Y or N
  // where the table has X or a dash.
  Expect({
      {"devices",
       "     T   D\n     Y C I\n     P F A\nCTRL E G G #P #D #C  Device Name\n"
       "==== = = = == == === =========================================================\n"
       "  $C R X X  0  1   2 Sample Bus\n  $0 D - -  1  0   0 Port 0\n  $1 D - -  1  0   0 Port 1\n"},
      {"devices -sfo -l fr-FR", R"(ShellCommand,"devices"
DevicesInfo,"$C","R","Y","Y","0","1","2","Bus exemple"
DevicesInfo,"$0","D","N","N","1","0","0","Port 0"
DevicesInfo,"$1","D","N","N","1","0","0","Port 1"
)"},
  });
}

TEST_F(ListingTest, DriversCutsTheNameOnlyInTheTable) {
  // The table keeps the first 35 of the name's 41 characters, so that the image path still starts
  // in its column. The record form gives the name whole, and the version as 12 without the leading
  // zeros.
  EXPECT_THAT(Show("drivers"),
              AllOf(Has("DRV VERSION  E G G #D  #C  DRIVER NAME  "),
                    Has(" $D 00000012 B Y Y   1   2 Sample Bus Driver With A Rather Lon FS0:\\")));
  EXPECT_THAT(
      Show("drivers -sfo"),
      AllOf(
          StartsWith("ShellCommand,\"drivers\"\n"),
          Has(R"(DriversInfo,"$D","12","B","Y","Y","1","2","Sample Bus Driver With A Rather Long Name","FS0:)")));
  Show("disconnect $C");
  EXPECT_THAT(Show("drivers -l fr"), Has(" $D 00000012 ? Y Y   0   0 Pilote de bus      "));
  Withdraw<EFI_COMPONENT_NAME_PROTOCOL>();
  Withdraw<EFI_COMPONENT_NAME2_PROTOCOL>();
  EXPECT_THAT(Show("drivers"), Has(" $D 00000012 ? Y Y   0   0 <null string>      "));
}

TEST_F(ListingTest, DevtreeIndentsChildrenAndGoesOnPastAHandleThatIsGone) {
  const std::string Tree = " Ctrl[$C] Sample Bus\n   Ctrl[$0] Port 0\n   Ctrl[$1] Port 1\n";
  // Each level is indented by two more blanks. With -d the device path takes the place of the
  // name. The driver's own handle gives an empty answer and no error.
  Expect({
      {"devtree $C", Tree},
      {"devtree -d $1", " Ctrl[$1] " + Path + "/Ctrl(0x1)\n"},
      {"devtree $D", ""},
  });
  // Taking away the last protocol of a handle removes the handle itself. The walk must not end at
  // that gap, so $S still has to follow the tree of the bus.
  EXPECT_OK(gBS->UninstallProtocolInterface(Fillers[0], &FillerGuid, nullptr));
  EXPECT_THAT(Show("devtree"), Has(Tree + " Ctrl[$S] VenHw("));
}

TEST_F(ListingTest, DevtreeEndsACircle) {
  // The first open makes the driver a manager of Port 0, the second enters the bus controller as a
  // child of that port. Together they close the circle bus, Port 0, bus, which a plain recursion
  // would follow without end.
  for (const UINT32 Way : {EFI_OPEN_PROTOCOL_BY_DRIVER, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER}) {
    void* Interface = nullptr;
    EXPECT_OK(
        gBS->OpenProtocol(Port(0), &EFI_DEVICE_PATH_PROTOCOL::Guid, &Interface, Driver, Controller, Way));
  }
  const std::string Tree = Show("devtree $C");
  // Five blanks are the third level: the bus shows up once more below Port 0, and the walk turns
  // back there. That makes four lines, the usual three and the repeated one.
  EXPECT_THAT(Tree, Has("\n     Ctrl[$C] "));
  EXPECT_EQ(std::ranges::count(Tree, '\n'), 4);
}

TEST_F(ListingTest, CtrlCEndsEachListing) {
  const std::pair<const char*, const char*> Cases[] = {
      {"devices", "Sample Bus"}, {"devtree", "Port 0"}, {"drivers", "IMAGE PATH"}, {"dh", "DriverBinding"}};
  // The key is pressed once the trigger text appears, so what would come later must be missing:
  // Port 1 for devices and devtree, $S in its two spellings for devtree and dh.
  for (const auto& [Line, Trigger] : Cases) {
    Console().PressWhenPrinted(Trigger, "{Ctrl-C}");
    const ShellOutcome Ended = Run(Line);
    EXPECT_EQ(Ended.LastError, SHELL_ABORTED) << Line;
    EXPECT_THAT(Ended.Output, AllOf(Not(Has("Port 1")), Not(Has("[$S]")), Not(Has("\n$S:"))));
  }
}

TEST_F(ListingTest, DhHasThreeForms) {
  char Address[20];
  snprintf(Address, sizeof(Address), "%lX", reinterpret_cast<unsigned long>(Controller));
  const std::string Heading = "$C: " + std::string(Address) + "\n";
  // The short form keeps the last 28 of the path's 43 characters behind two dots.
  const std::string Short = "DevicePath(..7C41-4D6B-9E52-0B8F6A1C2D01))\n";
  Expect({
      {"dh $C", Heading + Short + "\nUnknownDevice\n"},
      {"dh -verbose $C", Heading + "DevicePath\n" + Path + "\nUnknownDevice\n"},
      {"dh -sfo -d $C", "HandleInfo, DriverName, ControllerName, $C, DevPath, DevicePath;UnknownDevice;\n"},
      {"dh -sfo -p hiiconfigaccess",
       "HandlesInfo, DriverName, ControllerName, $S, DevPath, DevicePath;HIIConfigAccess;\n"},
  });
  EXPECT_THAT(Show("dh"), Has("\n$C: " + Short + " UnknownDevice \n"));
}

TEST_F(ListingTest, DhShowsTheDriverModel) {
  const std::string Name = "Sample Bus Driver With A Rather Long Name\n";
  const std::string Ports = "     Child[$0]        : Port 0\n     Child[$1]        : Port 1\n";
  // What -d prints depends on the role of the handle: the bus is a ROOT with a manager and
  // children, a port is a DEVICE with a parent, and the driver has an image, a version and a type
  // but no controller name.
  EXPECT_THAT(
      Show("dh -d $C"),
      EndsWith("   Controller Name    : Sample Bus\n   Device Path        : " + Path +
               "\n   Controller Type    : ROOT\n   Configuration      : NO\n   Diagnostics        : NO\n"
               "   Managed by         : \n     Drv[$D]          : " +
               Name + "   Parent Controllers : <None>\n   Child Controllers  : \n" + Ports));
  EXPECT_THAT(Show("dh -d $0"),
              AllOf(Has("Type    : DEVICE\n"),
                    EndsWith("   Managed by         : <None>\n   Parent Controllers : \n"
                             "     Parent[$C]       : Sample Bus\n   Child Controllers  : <None>\n")));
  EXPECT_THAT(
      Show("dh -d $D"),
      AllOf(Not(Has("Controller Name")),
            Has("     Child[$D]        : " + Name + "   Driver Image Name  : \\"),
            EndsWith("   Driver Version     : 00000012\n   Driver Type        : Bus\n"
                     "   Configuration      : YES\n   Diagnostics        : YES\n   Child Controllers  : \n"
                     "     Ctrl[$C]         : Sample Bus\n" +
                     Ports)));
  EXPECT_EQ(Show("dh -d $S"), Show("dh $S"));

  Withdraw<EFI_COMPONENT_NAME_PROTOCOL>();
  Withdraw<EFI_COMPONENT_NAME2_PROTOCOL>();
  EXPECT_THAT(Show("dh -d $C"), AllOf(Has("     Drv[$D]          : Image(\\"), Has(".efi)r\n")));
  // The driver type depends on what the driver manages at the moment: it was Bus above and is
  // unknown once nothing is connected.
  Show("disconnect $C");
  EXPECT_THAT(Show("dh -d $D"),
              AllOf(Has("Type        : <Unknown>\n"), EndsWith("   Child Controllers  : None\n")));
}

TEST_F(ListingTest, OpeninfoShowsWhoHoldsEachProtocol) {
  const std::string Agent = " Image(Sample Bus Driver With A Rather Long Name)\n";
  // gMock's StartsWith takes its text as it stands, so the placeholder has to go through Numbered
  // first. The driver holds one protocol twice: as Driver for the bus and as Child for Port 0.
  EXPECT_THAT(Show("openinfo $C"), AllOf(StartsWith(Numbered("Handle $C (")), Has(")\nDevicePath\n"),
                                         Has("UnknownDevice\n  Drv[$D] Ctrl[$C] Cnt(01) Driver   " + Agent +
                                             "  Drv[$D] Ctrl[$0] Cnt(01) Child    " + Agent)));
  void* Interface = nullptr;
  EXPECT_OK(gBS->OpenProtocol(Port(0), &EFI_DEVICE_PATH_PROTOCOL::Guid, &Interface, Controller, nullptr,
                              EFI_OPEN_PROTOCOL_GET_PROTOCOL));
  EXPECT_THAT(Show("openinfo $0"), Has("  Drv[$C] Ctrl[  ] Cnt(01) GetProt   Image(<null string>)\n"));
}

TEST_F(ListingTest, LackOfMemoryNeverPassesForAShorterAnswer) {
  for (const char* Line : {"dh -d -v $D", "dh -d $0", "devtree $C", "devices", "drivers -sfo", "openinfo $C",
                           "drvdiag -c -s", "drvcfg -c -f 0", "drvcfg"}) {
    MemorySweep{.Thinning = 8}.Run(*this, Numbered(Line));
  }
}

TEST_F(ListingTest, EveryCommandHasItsHelpPage) {
  for (const std::string Command : {"connect", "devices", "devtree", "dh", "disconnect", "drivers", "drvcfg",
                                    "drvdiag", "openinfo", "reconnect", "unload"}) {
    const auto* Shell = Must(LocateProtocol<EFI_SHELL_PROTOCOL>());
    CHAR16* Text = nullptr;
    // A failure ends the test here, as Text would still be null. On success the caller owns the
    // buffer, which is why Adopt takes it over before the comparison.
    ASSERT_OK(Shell->GetHelpText(host::FromUtf8(Command).c_str(), u"EXAMPLES", &Text));
    EXPECT_TRUE(String::Adopt(Text).View().contains(u"> " + host::FromUtf8(Command))) << Command;
  }
}

}  // namespace
