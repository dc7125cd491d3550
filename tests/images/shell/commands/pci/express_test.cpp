/*
 * Checks how the pci command puts the PCI Express capability and the extended configuration space
 * into words. Tests write registers into a simulated function, run the command through Explained
 * and look for pieces of the text. PciExtendedTest narrows that to what follows the Express
 * registers, so its tests can compare whole outputs or count lines and dumped bytes. Later Set
 * calls add to the registers already there, and some tests build on values left by earlier steps.
 */
#include "pci_fixture.h"

namespace {

class PciExtendedTest : public PciTest {
protected:
  PciExtendedTest() { Express().Set(0x4C, {0x80}); }  // eight lanes

  // The capability ID is in bits 15:0, version 1 in bits 19:16 and the offset of the next
  // capability in bits 31:20: Header(9, 0x200) is 0x20010009.
  static constexpr UINT32 Header(UINT32 Id, UINT32 Next = 0) { return Next << 20 | 1 << 16 | Id; }

  // What follows the Express registers.
  std::string Extended(const std::string& Selector = "-_e") {
    const std::string Text = Explained(Selector);
    // Root Status has to be the last Express line printed. If it is missing, both searches give
    // npos, npos + 1 is 0, and the whole text is returned.
    return Text.substr(Text.find('\n', Text.find("Root Status")) + 1);
  }

  // The number of bytes in the dumps of whole capabilities.
  static UINTN DumpedBytes(std::string_view Text) {
    constexpr std::string_view Start = "\n    00000";
    UINTN Count = 0;
    for (UINTN At = 0; (At = Text.find(Start, At)) != Text.npos; ++At) {
      // The printable column shows one character for each byte between two asterisks, so the
      // distance from the first asterisk to the line's end is the byte count plus 2. Dumps nested
      // inside a capability are indented further and do not match Start.
      Count += Text.find('\n', At + 1) - Text.find('*', At) - 2;
    }
    return Count;
  }
};

TEST_F(PciTest, ExplainsWhatThePortTypeImplements) {
  constexpr UINT32 Slot = 0x100;
  // Each text must appear for the port types listed beside it and be absent for the others tried
  // below. Type 10 is in no list, so it must show none of them.
  const std::pair<std::string_view, std::vector<UINT32>> ShownFor[] = {
      {"Slot Implemented(8)", {4, 6}},
      {"Endpoint L1 Acceptable", {0, 1, 9}},
      {"Function Level Reset", {0, 1, 9}},
      {"Captured Slot Power", {5}},
      {"  Bridge Configuration Retry Enable(15):  0\n", {7}},
      {"Maximum Link Speed", {0, 1, 3, 4, 5, 6, 7, 8, 15}},
      {"Read Completion Boundary", {0, 1, 3, 4, 7, 8, 15}},
      {"Link Disable", {3, 4, 6, 8, 15}},
      {"Hot-Plug Capable", {4, 6}},
      {"PME Pending", {4}},
      {"Unknonw Type", {3}},
      {"Unknown Type", {15}},
  };
  for (const UINT32 Type : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 15}) {
    Express(Slot | Type << 4);
    const std::string Text = Explained("-_e");
    for (const auto& [Part, Types] : ShownFor) {
      EXPECT_EQ(Text.contains(Part), std::ranges::count(Types, Type) == 1) << Part << ", type " << Type;
    }
  }
  // Without the slot bit the raw Slot Capabilities value is still printed, but the next register
  // follows at once, with no fields explained.
  Express(4 << 4);
  EXPECT_TRUE(Has(Explained("-_e"), "Slot Capabilities(14):        00000000\nSlot Control(18):  "));
}

TEST_F(PciTest, WordsTheValuesOfExpressFields) {
  // Device Capabilities 0F25 has 5 in bits 2:0, and 128 << 5 is 4096 bytes; bits 8:6 are 4 and
  // bits 11:9 are 7, the open-ended latency. In Link Capabilities AB02A904, bits 9:4 are 16 lanes
  // and bits 17:15 are 5. The speeds 4 and 15 and the payload code 7 have no wording of their own.
  Express().Set(0x44, {0x0000'0F25, 0x0000'60E0, 0xAB02'A904, 0x000F'000A});
  const std::string Text = Explained("-_e");
  for (const std::string_view Part : {
           "  Max_Payload_Size Supported(2:0):          4096 bytes\n",
           "  Extended Tag Field Supported(5):          8-bit Tag field supported\n"
           "  Endpoint L0s Acceptable Latency(8:6):     Maximum of 1 us\n"
           "  Endpoint L1 Acceptable Latency(11:9):     No limit\n",
           "  Max_Payload_Size(7:5):                    Unknown\n",
           "Link Capabilities( C):        AB02A904\n"
           "  Maximum Link Speed(3:0):                            Unknown\n"
           "  Maximum Link Width(9:4):                            x16\n"
           "  Active State Power Management Support(11:10):       L1 Supported\n"
           "  L0s Exit Latency(14:12):                            128ns to less than 256ns\n"
           "  L1 Exit Latency(17:15):                             16us to less than 32us\n",
           "  Port Number(31:24):                                 0xAB\n",
           "  Read Completion Boundary (RCB)(3):                  128 byte\n",
           "  Current Link Speed(3:0):                            Reserved\n",
       }) {
    EXPECT_TRUE(Has(Text, Part));
  }
}

TEST_F(PciExtendedTest, TheSelectorChoosesWhatIsShown) {
  EXPECT_EQ(Extended(), "");
  const std::string Dump = Extended("");
  EXPECT_TRUE(Dump.starts_with(
      "\nStart dumping PCIex extended configuration space (0x100 - 0xFFF).\n\n  00000100: "));
  // Three line ends belong to the heading; the 0xF00 bytes from 0x100 to 0xFFF make 0xF0 rows of
  // 16.
  EXPECT_EQ(std::ranges::count(Dump, '\n'), 3 + 0xF0);

  Subject().Set(0x100, {Header(9, 0x200)}).Set(0x200, {Header(0x18), 0x0002'0001});
  const std::string Unknown = "Unknown PCIe extended capability ID (0009h).  No interpretation available.\n";
  const std::string Latency =
      "  Latency Tolerance Reporting\n"
      "    MaxSnoopLatency                0001\n"
      "    MaxNoSnoopLatency              0002\n"
      "    00000200: 18 00 01 00 01 00 02 00-                         *........*\n";
  EXPECT_EQ(Extended(), Unknown + Latency);
  EXPECT_EQ(Extended("-_e zz"), Unknown + Latency);
  EXPECT_EQ(Extended("-_e 18"), Latency);

  // An extended register number sits in the upper half of the 64-bit address, so only reads of the
  // extended space fail here.
  ReadFails = [](UINT64 Address, auto) { return Address > UINT32_MAX; };
  EXPECT_EQ(Extended(""), "");
}

TEST_F(PciExtendedTest, ExplainsEachKnownCapability) {
  struct Case {
    UINT32 Id;
    UINT32 FirstRegister;
    std::string_view LastField;
    UINTN Dumped;
  };
  // Every byte after the first register holds its own offset, except that the one at 8 is 0x48.
  for (UINT32 Offset = 8; Offset < 0x60; Offset += 4) {
    // At offset 0x0C this gives 0x0F0E0D0C, so an expected value shows which offset it was read
    // from. The 0x48 at offset 8 has 2 in bits 7:5, the number of resizable BARs, which gives that
    // case its second entry.
    Subject().Set(0x100 + Offset, {0x0302'0100 + Offset * 0x0101'0101 + (Offset == 8 ? 0x40 : 0)});
  }
  // FirstRegister, at offset 4, often sets the length. For ID 11 its top 12 bits are 0x018, hence
  // 24 bytes. For ID 13, 0x20 turns on egress control with a vector size of 0, which stands for
  // 256 bits: 8 + 32 bytes make 40, and the last byte is at 0x27.
  for (const auto& [Id, FirstRegister, LastField, Dumped] : std::vector<Case>{
           {1, 0, "TlpPrefixLog4                  47464544", 72},
           {2, 0x08, "PortVcStatus                   0F0E", 16},
           {8, 2,
            "001E1D1C\n    ArbitrationTableOffset         0000001F\n"
            "    ResourceControl                23222120\n    ResourceStatus                 2726",
            40},
           {3, 1, "SerialNumber                    B0A094800000001", 12},
           {4, 0, "0B0A0948\n    PowerBudgetCapability          00", 16},
           {5, 0x0200, "LinkEntry[2]                  13121110", 20},
           {6, 0, "RootComplexLinkStatus          0B0A", 12},
           {7, 0x12345, "AssociationBitmap              12345", 8},
           {10, 0, "RcrbControl                    F0E0D0C", 20},
           {11, 0x0180'0000, "VendorSpecificHeader           1800000", 24},
           {13, 0x0005'001F, "ControlRegister                0005", 8},
           {13, 0x20, "EgressControlVectorByte[20]    27", 40},
           {14, 0x0007'0000, "AriControl                     0007", 8},
           {18, 0, "McOverlayBar                   2F2E2D2C2B2A2928", 48},
           {21, 0,
            "[2]\n    ResizableBarCapability         0F0E0D0C\n    ResizableBarControl            1110", 16},
           {22, 3, "DpaPowerAllocationArray[4]    13", 19},
           {23, 0x0001'0000,
            "(optional):\n        0000010C: 0C 0D                                            *..*", 14},
           {25, 0, "Control:\n        0000010C: 0C 0D 0E 0F 10 11 12 13-                         *........*",
            18},
       }) {
    Subject().Set(0x100, {Header(Id), FirstRegister});
    const std::string Text = Extended();
    EXPECT_TRUE(Has(Text, std::string(LastField) + "\n    00000100: "));
    EXPECT_EQ(DumpedBytes(Text), Dumped) << Text;
  }
}

TEST_F(PciExtendedTest, TheWalkEndsAtABadOffset) {
  // The halves at 0x206 and 0x208 together also read as Header(9), so following the unaligned
  // offset would print a second line. The other bad offsets lead back to the same capability or
  // below 0x100.
  Subject().Set(0x200, {Header(9), Header(9) << 16, 1});
  for (const auto [Next, Lines] : {std::pair{0x200U, 2}, {0x100, 1}, {0x40, 1}, {0x206, 1}}) {
    Subject().Set(0x100, {Header(9, Next)});
    EXPECT_EQ(std::ranges::count(Extended(), '\n'), Lines) << Next;
  }
}

TEST_F(PciExtendedTest, NothingIsShownFromBeyondTheSpace) {
  Subject().Set(0x100, {Header(9, 0xFF0)});
  for (UINT32 Id = 1; Id <= 25; ++Id) {
    Subject().Set(0xFF0, {Header(Id), UINT32_MAX, UINT32_MAX, UINT32_MAX});
    EXPECT_FALSE(Extended().contains(" 00001000: ")) << Id;
  }
  // Only the header changes; the registers after it stay all ones and claim 255 links. The first
  // entry is at 0xFFC, the last register of the space, so the list must stop there.
  Subject().Set(0xFF0, {Header(5)});
  EXPECT_TRUE(Has(Extended(), "LinkEntry[1]                  FFFFFFFF\n    00000FF0: "));
}

}  // namespace
