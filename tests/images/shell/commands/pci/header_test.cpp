/*
 * Checks how the pci command explains the standard configuration header for devices, bridges and
 * CardBus bridges, and how it sizes base address registers. Tests fill a simulated function's
 * registers and look for pieces of the text. Writes logs the configuration writes in order, since
 * sizing changes the device for a moment and has to put everything back.
 */
#include "pci_fixture.h"

namespace {

TEST_F(PciTest, SizesBaseAddressRegistersWithDecodingOffAndRestoresThem) {
  EXPECT_TRUE(Has(Output("pci 0 1 -i"), R"(Base Address Registers(10):
     Start_Address  Type  Space    Prefetchable?     Size             Limit
  --------------------------------------------------------------------------
          10000000  Mem   32 bits  No             00020000          1001FFFF
              1000  I/O                               0100              10FF
  0000008000000000  Mem   64 bits  YES    0000000000004000  0000008000003FFF
  --------------------------------------------------------------------------
Expansion ROM Disabled(30)
)"));
  // Clearing the two decode bits turns command 7 into 4, so the device does not answer at a false
  // address while its register holds all ones. Address and command are put back before the next
  // register is touched. The 64-bit register is probed with a single write.
  EXPECT_EQ(Writes, (std::vector<Written>{{4, 4},
                                          {0x10, UINT32_MAX},
                                          {0x10, 0x1000'0000},
                                          {4, 7},
                                          {4, 4},
                                          {0x14, UINT32_MAX},
                                          {0x14, 0x1001},
                                          {4, 7},
                                          {4, 4},
                                          {0x18, UINT64_MAX},
                                          {0x18, 0x80'0000'000C},
                                          {4, 7}}));
}

TEST_F(PciTest, NeverProbesABridgesBusNumbers) {
  // The register at 0x14 calls itself 64-bit, but a bridge has only two, and the upper half would
  // be the bus numbers at 0x18. The log must show 0x14 probed alone; the command was 0, so both
  // command writes are 0.
  Subject().Set(0x0C, {0x0001'0000}).SetBar(1, 0x2000'0004, 0x1000).Set(0x18, {0x0005'0500});
  EXPECT_TRUE(
      Has(Explained(), "\n          20000000  Mem            No             00001000          20000FFF\n"));
  EXPECT_EQ(Writes, (std::vector<Written>{{4, 0}, {0x14, UINT32_MAX}, {0x14, 0x2000'0004}, {4, 0}}));
}

TEST_F(PciTest, ExplainsABridge) {
  // I/O base 21 and limit 31 give 2000 and 3FFF, and the upper halves at 0x30 add 1 to each: 12000
  // to 13FFF. Secondary status 4620 has 3 in bits 10:9, a reserved timing. Bridge control 0129 has
  // bit 8 set and bit 9 clear, hence 2^10 and 2^15.
  Subject()
      .Set(0x0C, {0x8581'4010, 0, 0, 0x2003'0201, 0x4620'3121, 0xFE1F'FE00, 0x4561'1231, 1, 2, 0x0001'0001})
      .Set(0x38, {0xC000'0001, 0x0129'020A});
  const std::string Text = Explained();
  for (const std::string_view Part : {
           "BIST(0F): Capable,Return: 05\n",
           "Header Type(0E):    81, Multi-function, P2P bridge\n",
           "Base Address Registers(10):  (None)\nExpansion ROM Base Address(38): C0000001\n",
           "               01               02               03\nSecondary Latency Timer(1B):       20\n",
           "(09)DEVSEL timing:           Reserved",
           "(14)Received System Error:          1",
           "I/O(1C)                            00012000                 00013FFF\n"
           "Memory(20)                         FE000000                 FE1FFFFF\n"
           "Prefetchable Memory(24)    0000000112300000         00000002456FFFFF\n",
           "(08)Primary Discard Timer:       2^10\n  (09)Secondary Discard Timer:     2^15",
           "Interrupt Line(3C)      0A             Interrupt Pin(3D):       02\n",
       }) {
    EXPECT_TRUE(Has(Text, Part));
  }
}

TEST_F(PciTest, ExplainsACardBusBridge) {
  // A CardBus bridge keeps its capability pointer at 0x14, here 0x80, while 0x34 is an I/O base.
  // Bit 0 of such a base selects 32-bit addressing: 14001 keeps its upper half, 15000 loses it and
  // reads 5000. Bridge control 0640 sets bits 6, 9 and 10.
  Subject()
      .Set(0x04, {0x0010'0000, 0, 0x0002'0000, 0xA000, 0x80, 0x4003'0201})
      .Set(0x1C, {0x1000'0123, 0x1000'1000, 0x2000'0000, 0x2FFF'F000, 0x1'4001, 0x1'40FC, 0x1'5000, 0x1'50FC})
      .Set(0x3C, {0x0640'0000, 0x5678'1234, 0x3E1})
      .Set(0x80, {0x10});
  const std::string Text = Explained();
  for (const std::string_view Part : {
           "Base Address Register(10):     A000\n",
           "(05)66MHz Capable:                N/A\n",
           "Mem(1C)      Non-Prefetchable          10000000             10001FFF\n"
           "Mem(24)          Prefetchable          20000000             2FFFFFFF\n"
           "I/O(2C)                32 bit          00014000             000140FF\n"
           "I/O(34)                16 bit          00005000             000050FF\n",
           "(06)CardBus Reset:                  1\n"
           "  (07)IREQ/INT Enable:                0  (10)Write Posting Enable:           1\n",
           "Sub VendorID(40):     1234             Subsystem ID(42):      5678\n",
           "legacy Mode Base Address(44): 000003E1\n\nPci Express",
       }) {
    EXPECT_TRUE(Has(Text, Part));
  }
  EXPECT_TRUE(Writes.empty());
}

TEST_F(PciTest, AnUnknownHeaderHasOnlyTheCommonFields) {
  Express().Set(0x0C, {0x0003'0000});
  EXPECT_TRUE(Explained().ends_with("Reserved\nClass: Pre 2.0 device - All devices other than VGA - \n"));
}

TEST_F(PciTest, TheCapabilityWalkEndsOnABadList) {
  const auto ReachesExpress = [&] { return Explained().contains("Pci Express"); };
  // The good list runs 0x50, 0x60, 0x40. An Express ID also waits at 0x20, below the capability
  // area, and at the unaligned 0x72, so following either pointer would show. The entry at 0x70
  // points to itself, and the walk must still end.
  Express().Set(0x20, {0x10}).Set(0x50, {0x6001}).Set(0x60, {0x4005}).Set(0x70, {0x0010'7001});
  for (const auto [First, Reaches] : {std::pair{0x50U, true}, {0x20, false}, {0x70, false}, {0x72, false}}) {
    Subject().Set(0x34, {First});
    EXPECT_EQ(ReachesExpress(), Reaches) << First;
  }
  Express();
  for (const auto Failing : {EfiPciWidthUint16, EfiPciWidthUint32}) {
    ReadFails = [&](UINT64, auto Unit) { return Unit == Failing; };
    EXPECT_FALSE(ReachesExpress());
  }
}

TEST_F(PciTest, ABreakEndsTheExplanation) {
  Express();
  Console().PressWhenPrinted("Vendor ID", "{Ctrl-C}");
  EXPECT_FALSE(Explained().contains("Base Address"));
  // The register being explained is finished before the break takes effect, so the text ends with
  // its last field.
  Console().PressWhenPrinted("Device Control", "{Ctrl-C}");
  EXPECT_TRUE(Explained().ends_with("Max_Read_Request_Size(14:12):             128 bytes\n"));
}

}  // namespace
