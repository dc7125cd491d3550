/*
 * Checks which functions the pci command lists, which arguments it refuses, how it names classes
 * and how it meets failing reads, breaks and failed allocations. Tests add functions to a
 * simulated bus or replace the root bridge's Configuration call, run the command, and let Places
 * boil the listing down to addresses that can be compared in order.
 */
#include <regex>

#include "pci_fixture.h"

namespace {

// "bus:device.function" of each entry.
std::string Places(const std::string& Listing) {
  // The segment is left out of the match, and of the two function digits only the second is kept:
  // bus FF, device 1F, function 00 becomes "FF:1F.0 ".
  static const std::regex Entry("(..)   (..)    .(.) ==>");
  std::string Found;
  for (std::sregex_iterator Next(Listing.begin(), Listing.end(), Entry), End; Next != End; ++Next) {
    Found += Next->format("$1:$2.$3 ");
  }
  return Found;
}

TEST_F(ShellTest, PciNeedsARootBridge) {
  ExpectCases({{"pci", "pci: Protocol - PciRootBridgeIo not found.\n", SHELL_NOT_FOUND}});
}

TEST_F(PciTest, RefusesBadCommandLines) {
  const auto Invalid = [](const std::string& Line, const std::string& Word) {
    return ShellCase{Line, "pci: Invalid argument - '" + Word + "'\n", SHELL_INVALID_PARAMETER};
  };
  // Numbers are hexadecimal: 100 is one past the last bus, 20 one past device 1F. Where two are
  // wrong, the message shows the order of checking: bus 100 before the unreadable zz, but segment
  // 10000 before bus 100. The last line is well formed and fails only in the search for a bridge.
  ExpectCases({
      {"pci 0", "pci: Too few arguments.\n", SHELL_INVALID_PARAMETER},
      {"pci 0 0 0 0", "pci: Too many arguments.\n", SHELL_INVALID_PARAMETER},
      {"pci 0 0 -s", "pci: Missing argument for flag - '-s'\n", SHELL_INVALID_PARAMETER},
      {"pci 0 zz", "pci: Invalid parameter - 'zz:'.  Must be hexadecimal.\n", SHELL_INVALID_PARAMETER},
      Invalid("pci 100 zz", "100"),
      Invalid("pci 10000 0", "10000"),
      Invalid("pci 0 20", "20"),
      Invalid("pci 0 0 8", "8"),
      Invalid("pci 100 0 -s 10000", "10000"),
      {"pci 1f 0 -s ffff", "pci: Cannot find protocol interface for segment FFFF, bus 1F.\n",
       SHELL_NOT_FOUND},
  });
}

TEST_F(PciTest, ListsTheFunctionsThatAnswer) {
  // Bit 7 of the header type marks the subject, 00:09.0, as multi-function, so 00:09.5 is found as
  // well. The other two functions added on bus 0 must stay unlisted. With no bus and device given,
  // -s 5 does not narrow the listing to that segment.
  Subject().Set(0x0C, {0x0080'0000});
  Bus.At(0, 9, 5);
  Bus.At(0, 1, 1);   // of a single-function device
  Bus.At(0, 10, 1);  // without a function 0
  Bus.At(0xFF, 0x1F);
  const std::string Listing = Output("pci -i -s 5");
  EXPECT_TRUE(
      Listing.starts_with("   Seg  Bus  Dev  Func\n   ---  ---  ---  ----\n"
                          "    00   00   00    00 ==> Bridge Device - Host/PCI bridge\n"
                          "             Vendor 4B53 Device 0001 Prog Interface 0\n    00 "));
  EXPECT_EQ(Places(Listing), "00:00.0 00:01.0 00:02.0 00:03.0 00:09.0 00:09.5 02:00.0 FF:1F.0 ");
}

TEST_F(PciTest, FollowsTheBridgesBusRanges) {
  static constexpr auto Range = [](UINT8 Type, UINT64 First, UINT64 Last) {
    return EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR{.ResType = Type, .AddrRangeMin = First, .AddrRangeMax = Last};
  };
  // Buses are walked in the order of these entries, so FF comes before 02. The first range is cut
  // off at bus FF, the I/O range is passed over, and bus 0 is in none, which is why naming it
  // fails below.
  static constexpr EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR Ranges[] = {
      Range(ACPI_ADDRESS_SPACE_TYPE_BUS, 0xFE, 0xFFFF),
      Range(ACPI_ADDRESS_SPACE_TYPE_IO, 0, 0xFF),
      Range(ACPI_ADDRESS_SPACE_TYPE_BUS, 1, 2),
      {.Desc = ACPI_END_TAG_DESCRIPTOR}};
  Bus.At(0xFF, 0);
  Bus.Protocol().Configuration = [](Bridge*, const void** List) { return *List = Ranges, EFI_SUCCESS; };
  EXPECT_EQ(Places(Output("pci")), "FF:00.0 02:00.0 ");
  EXPECT_EQ(Run("pci 0 0").LastError, SHELL_NOT_FOUND);
  EXPECT_EQ(Run("pci 2 0").LastError, SHELL_SUCCESS);

  // A bridge that does not support the call is scanned over the full bus range; another error ends
  // the command.
  Bus.Protocol().Configuration = [](auto...) { return EFI_UNSUPPORTED; };
  EXPECT_EQ(Places(Output("pci")), "00:00.0 00:01.0 00:02.0 00:03.0 02:00.0 FF:00.0 ");
  Bus.Protocol().Configuration = [](auto...) { return EFI_DEVICE_ERROR; };
  ExpectCases({{"pci", "pci: Handle protocol or configuration error.\n", SHELL_NOT_FOUND}});
}

TEST_F(PciTest, DoesNotTakeAFailedReadForData) {
  ReadFails = [](UINT64 Address, auto Unit) {
    return Address == EFI_PCI_ADDRESS(0, 1, 0, 0) && Unit == EfiPciWidthUint32;
  };
  EXPECT_EQ(Places(Output("pci")), "00:00.0 00:02.0 00:03.0 02:00.0 ");
  // With nothing readable a listing is merely empty, but a function asked for by name is an error.
  ReadFails = [](auto...) { return true; };
  ExpectCases({{"pci", ""}, {"pci 0 0", "pci: Cannot read configuration data.\n", SHELL_ACCESS_DENIED}});
}

TEST_F(PciTest, ABreakEndsTheListing) {
  Console().PressWhenPrinted("Device 0001", "{Ctrl-C}");
  EXPECT_EQ(Places(Output("pci")), "00:00.0 ");
  EXPECT_EQ(LastError(), SHELL_ABORTED);
}

TEST_F(PciTest, DumpsAnAbsentFunctionAsItReads) {
  // Reads of an absent function give all ones, and these are dumped as they are. The blank line
  // after row 30 closes the 64-byte header.
  const std::string Dump = Output("pci 10 1f 7 -_e");
  const std::string Ones = ": FF FF FF FF FF FF FF FF-FF FF FF FF FF FF FF FF  *................*\n";
  EXPECT_TRUE(
      Dump.starts_with("  PCI Segment 00 Bus 10 Device 1F Func 07 [EFI 00101F0700]\n  00000000" + Ones));
  EXPECT_TRUE(Has(Dump, "  00000030" + Ones + "\n  00000040"));
  EXPECT_TRUE(Dump.ends_with("  000000F0" + Ones));
}

TEST_F(PciTest, NamesClassCodes) {
  // The shift by 8 below leaves the revision byte at 0. Interface 8B has bits 0, 1, 3 and 7 set:
  // both primary flags, one secondary flag and bus mastering. An unknown subclass makes the
  // interface UNDEFINED too.
  const std::pair<UINT32, std::string> Cases[] = {
      {0x000000, "Pre 2.0 device - All devices other than VGA - "},
      {0x01018B, "Mass Storage Controller - IDE controller - Master, OM/PI-primary, PI-secondary"},
      {0x010500, "Mass Storage Controller - ATA controller with ADMA interface - UNDEFINED"},
      {0x020001, "Network Controller - Ethernet controller - UNDEFINED"},
      {0x027F00, "Network Controller - UNDEFINED - UNDEFINED"},
      {0x0C03FE, "Serial Bus Controllers - USB - (Not Host Controller)"},
      {0x0D0110, "Wireless Controllers -  - UWB Radio controller"},
      {0x140000, "UNDEFINED - UNDEFINED - UNDEFINED"},
      {0xFF0000, "Device does not fit in any defined classes -  - "},
  };
  for (const auto& [Code, Names] : Cases) {
    Subject().Set(0x08, {Code << 8});
    EXPECT_TRUE(Has(Explained(), "Class: " + Names + "\n"));
  }
}

TEST_F(PciTest, SurvivesEveryFailedAllocation) {
  UINTN Nth = 1;
  do {
    RunWithFault(Fault::Allocation, Nth, "pci 2 0 -i -_e");
    // Each of the first 60 allocations fails in turn, then every seventh (67, 74 and so on) to
    // save time, until a run ends without reaching the chosen one.
    Nth += Nth < 60 ? 1 : 7;
  } while (FaultFired());
}

}  // namespace
