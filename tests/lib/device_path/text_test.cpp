#include "device_path/text.h"

#include "base/text.h"
#include "base/text_builder.h"
#include "support/machine_test.h"

namespace {

using PathTextTest = MachineTest;
using Text = std::u16string_view;

#define GUID_TEXT u"00112233-4455-6677-8899-AABBCCDDEEFF"
#define GUID_BYTES u"33221100554477668899AABBCCDDEEFF"

// Type, subtype and payload in hexadecimal, without the length. Blanks in the tables are for the eye.
std::u16string Dump(DevicePathView Path) {
  TextBuilder Digits;
  for (const DevicePathNode Node : Path) {
    Digits.Format(u"%02x%02x", Node.Type(), Node.SubType());
    for (const UINT8 Byte : Node.Payload()) {
      Digits.Format(u"%02x", Byte);
    }
  }
  return std::u16string(Digits.View());
}

std::u16string Squeezed(Text Digits) {
  std::u16string Plain(Digits);
  std::erase(Plain, u' ');
  return Plain;
}

std::u16string Reprinted(Text Typed, DevicePathTextStyle Style) {
  return std::u16string(Must(DevicePathToText(Must(DevicePathFromText(Typed)), Style)).View());
}

constexpr std::pair<Text, Text> EveryKind[] = {
    {u"Pci(0x1F,0x2)", u"0101 02 1F"},
    {u"PcCard(0x3)", u"0102 03"},
    {u"MemoryMapped(0xB,0x100000000,0x2)", u"0103 0B000000 0000000001000000 0200000000000000"},
    {u"VenHw(" GUID_TEXT ")", u"0104" GUID_BYTES},
    {u"Ctrl(0x4)", u"0105 04000000"},
    {u"BMC(0x1,0xCA2)", u"0106 01 A20C000000000000"},
    {u"PciRoot(0x1)", u"0201 D041030A 01000000"},
    {u"PcieRoot(0x0)", u"0201 D041080A 00000000"},
    {u"Floppy(0x0)", u"0201 D0410406 00000000"},
    {u"Keyboard(0x0)", u"0201 D0410103 00000000"},
    {u"Serial(0x0)", u"0201 D0410105 00000000"},
    {u"ParallelPort(0x0)", u"0201 D0410104 00000000"},
    {u"Acpi(PNP0C09,0x2)", u"0201 D041090C 02000000"},
    {u"Acpi(0x12345678,0x0)", u"0201 78563412 00000000"},
    {u"AcpiExp(PNP0A08,PNP0A03,u)", u"0202 D041080A 00000000 D041030A 00 7500 00"},
    {u"AcpiAdr(0x1,0x80000002)", u"0203 01000000 02000080"},
    {u"Ata(Secondary,Master,0x3)", u"0301 01 00 0300"},
    {u"Scsi(0x1,0x2)", u"0302 0100 0200"},
    {u"Fibre(0x1,0x2)", u"0303 00000000 0100000000000000 0200000000000000"},
    {u"FibreEx(0x0102030405060708,0x0000000000000009)", u"0315 00000000 0102030405060708 0000000000000009"},
    {u"SasEx(0x0000000000000001,0x0000000000000002,0x3,SATA,External,Direct,0x5)",
     u"0316 0000000000000001 0000000000000002 3204 0300"},
    {u"SasEx(0x0000000000000000,0x0000000000000000,0x0,NoTopology,0,0,0)",
     u"0316 0000000000000000 0000000000000000 0000 0000"},
    {u"SasEx(0x0000000000000000,0x0000000000000000,0x0,0x81,0,0,0)",
     u"0316 0000000000000000 0000000000000000 8100 0000"},
    {u"NVMe(0x1,01-02-03-04-05-06-07-A8)", u"0317 01000000 A807060504030201"},
    {u"UFS(0x1,0x2)", u"0319 01 02"},
    {u"SD(0x1)", u"031A 01"},
    {u"eMMC(0x2)", u"031D 02"},
    {u"I1394(00000000000000AB)", u"0304 00000000 AB00000000000000"},
    {u"USB(0x1,0x2)", u"0305 01 02"},
    {u"UsbWwid(0x1,0x2,0x3,\"ab\")", u"0310 0300 0100 0200 61006200"},
    {u"Unit(0x7)", u"0311 07"},
    {u"UsbMassStorage(0x1,0x2,0x6,0x50)", u"030F 0100 0200 08 06 50"},
    {u"UsbIrdaBridge(0x1,0x2,0x3)", u"030F 0100 0200 FE 02 03"},
    {u"UsbClass(0x1,0x2,0xFE,0x4,0x5)", u"030F 0100 0200 FE 04 05"},
    {u"Sata(0x1,0xFFFF,0x3)", u"0312 0100 FFFF 0300"},
    {u"I2O(0x9)", u"0306 09000000"},
    {u"MAC(525400123456,0x1)", u"030B 525400123456 0000000000000000000000000000000000000000000000000000 01"},
    {u"IPv4(1.2.3.4,UDP,Static,5.6.7.8,9.9.9.9,255.0.0.0)",
     u"030C 05060708 01020304 0000 0000 1100 01 09090909 FF000000"},
    {u"IPv6(FE80:0000:0000:0000:0000:0000:0000:0001,0x3A,StatelessAutoConfigure,0000:0000:0000:0000:0000:0000:0000:0002,0x40,0000:0000:0000:0000:0000:0000:0000:0003)",
     u"030D 00000000000000000000000000000002 FE800000000000000000000000000001 0000 0000 3A00 01 40 00000000000000000000000000000003"},
    {u"Infiniband(0x1," GUID_TEXT ",0x2,0x3,0x4)",
     u"0309 01000000" GUID_BYTES "0200000000000000 0300000000000000 0400000000000000"},
    {u"Uart(9600,7,E,1.5)", u"030E 00000000 8025000000000000 07 02 02"},
    {u"VenVt100()", u"030A 6560A6DF19B4D3119A2D0090273FC14D"},
    {u"DebugPort()", u"030A D2E8A4EB5838EC41A2812647BA9660D0 00"},
    {u"UartFlowCtrl(XonXoff)", u"030A 9D9A49372F54894CA02635DA142094E4 02000000"},
    {u"SAS(0x1,0x2,0x3,SAS,Internal,Expanded,0,0x4)",
     u"030A B4DD87D48B00D911AFDC001083FFCA4D 04000000 0100000000000000 0200000000000000 4100 0300"},
    {u"VenMsg(" GUID_TEXT ",01AB)", u"030A" GUID_BYTES "01AB"},
    {u"iSCSI(t,0x1,0x2,CRC32C,None,CHAP_UNI,TCP)", u"0313 0000 0210 0200000000000000 0100 7400"},
    {u"iSCSI(,0x0,0x0,None,CRC32C,None,reserved)", u"0313 1E00 0808 0000000000000000 0000 00"},
    {u"Vlan(100)", u"0314 6400"},
    {u"Uri(a/b,c)", u"0318 612F622C63"},
    {u"Bluetooth(0102030405A6)", u"031B A60504030201"},
    {u"Wi-Fi(n)", u"031C 6E00000000000000000000000000000000000000000000000000000000000000"},
    {u"HD(1,MBR,0x0000BEEF,0x800,0x2)",
     u"0401 01000000 0008000000000000 0200000000000000 EFBE0000000000000000000000000000 01 01"},
    {u"HD(12,GPT," GUID_TEXT ",0x1,0x2)",
     u"0401 0C000000 0100000000000000 0200000000000000" GUID_BYTES "02 02"},
    {u"HD(1,7,0,0x0,0x0)",
     u"0401 01000000 0000000000000000 0000000000000000 00000000000000000000000000000000 00 07"},
    {u"CDROM(0x1,0x2,0x3)", u"0402 01000000 0200000000000000 0300000000000000"},
    {u"VenMedia(" GUID_TEXT ")", u"0403" GUID_BYTES},
    {u"\\a", u"0404 5C0061000000"},
    {u"Media(" GUID_TEXT ")", u"0405" GUID_BYTES},
    {u"FvFile(" GUID_TEXT ")", u"0406" GUID_BYTES},
    {u"Fv(" GUID_TEXT ")", u"0407" GUID_BYTES},
    {u"Offset(0x1,0x2)", u"0408 00000000 0100000000000000 0200000000000000"},
    {u"VirtualDisk(0x1,0x2,30)",
     u"0409 0100000000000000 0200000000000000 5A53AB77FC454B625560F7B281D1F96E 1E00"},
    {u"RamDisk(0x1,0x2,3," GUID_TEXT ")", u"0409 0100000000000000 0200000000000000" GUID_BYTES "0300"},
    {u"BBS(Network,n,0x5)", u"0501 0600 0500 6E00"},
    {u"BBS(0x80,,0x0)", u"0501 8000 0000 00"},
    {u"Msg(99,01AB)", u"0363 01AB"},
    {u"Path(127,2)", u"7F02"},
    {u"SD(0x1)/SD(0x2),SD(0x3),", u"031A01 031A02 7F01 031A03 7F01"},
};

TEST_F(PathTextTest, EveryKindOfNodeGoesToTextAndBack) {
  for (const auto& [Typed, Digits] : EveryKind) {
    EXPECT_EQ(Dump(Must(DevicePathFromText(Typed))), Squeezed(Digits));
    EXPECT_EQ(Reprinted(Typed, {.AllowShortcuts = true}), Typed);
  }
}

TEST_F(PathTextTest, StylesAndLooseTextsPrintInTheirOwnWays) {
  constexpr DevicePathTextStyle Display{.DisplayOnly = true, .AllowShortcuts = true};
  const std::tuple<Text, DevicePathTextStyle, Text> Cases[] = {
      {u"Ata(1,1,3)/CDROM(1,2,3)/IPv4(1.2.3.4,TCP)/BBS(HD,d,1)", Display,
       u"Ata(0x3)/CDROM(0x1)/IPv4(1.2.3.4)/BBS(HD,d)"},
      {u"AcpiEx(PNP0A08,,5,h,c,u)", {}, u"AcpiEx(PNP0A08,@@@0000,0x5,h,c,u)"},
      {u"AcpiEx(PNP0A08,,5,h,c,u)", Display, u"AcpiEx(PNP0A08,0x5,c)"},
      {u"VenUtf8()", {}, u"VenMsg(AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88)"},
      {u"SD(1)/VenMsg(37499A9D-542F-4C89-A026-35DA142094E4,03000000)/SD(2)", Display, u"SD(0x1)//SD(0x2)"},
      {u"Msg(12,010101010202020200000000060000)", {}, u"IPv4(2.2.2.2,TCP,DHCP,1.1.1.1)"},
      {u"Uart(DEFAULT,DEFAULT,N,1)/Uart(0,0,9,9)", {}, u"Uart(115200,8,N,1)/Uart(DEFAULT,DEFAULT,x,x)"},
      {u"Pci()/Pci(x1,257)/pci(0,0)/Pci(0x1", {}, u"Pci(0x0,0x0)/Pci(0x0,0x1)/pci(0,0)"},
      {u"VenHw(12-3,123)/Acpi(P)/Path(127,255,00)/AcpiAdr()",
       {},
       u"VenHw(00000012-0003-0000-0000-000000000000,1230)/Acpi(0x00004000,0x0)/AcpiAdr(0x0)"},
      {u"HardwarePath(1,07)/MediaPath(4,6100FF)", {}, u"HardwarePath(1,07)/a"},
  };
  for (const auto& [Typed, Style, Expected] : Cases) {
    EXPECT_EQ(Reprinted(Typed, Style), Expected);
  }
  EXPECT_FALSE(DevicePathFromText(u""));
  EXPECT_FALSE(DevicePathFromText(std::u16string(40'000, u'x')));
}

TEST_F(PathTextTest, NothingIsReadBeyondANodeOrATextThatWasCutShort) {
  for (const auto& [Typed, Digits] : EveryKind) {
    const DevicePath Whole = Must(DevicePathFromText(Typed));
    const DevicePathNode Node = Whole.View().FirstNode();
    for (UINT16 Size = 4; Size <= Node.size(); ++Size) {
      Bytes Cut(Node.data(), Node.data() + Size);
      StoreUnaligned16(&Cut[2], Size);
      EXPECT_OK(DeviceNodeToText(DevicePathNode(Cut), {.AllowShortcuts = true}));
    }
    for (UINTN Length = 0; Length < Typed.size(); ++Length) {
      std::vector<CHAR16> Cut(Typed.begin(), Typed.begin() + Length);
      Cut.push_back(u')');
      EXPECT_OK(DevicePathFromText({Cut.data(), Cut.size()}));
    }
  }
}

TEST_F(PathTextTest, WithoutMemoryAConversionFailsWholly) {
  constexpr Text Typed = u"AcpiAdr(0x1,0x2)/iSCSI(t,0x1,0x2,None,None,None,TCP),\\file";
  ForEachFault(Fault::Allocation, [&] {
    const auto Convert = [&]() -> Result<String> { return DevicePathToText(TRY(DevicePathFromText(Typed))); };
    const Result<String> Printed = Convert();
    EXPECT_TRUE(FaultFired() ? StatusOf(Printed) == EFI_OUT_OF_RESOURCES : *Printed == Typed);
  });
  ExpectNoLeaks();
}

}  // namespace
