// Ports, slots and the devices that are built in.
#include "shell/commands/smbios/decoders/decoders.h"

namespace shell::smbios {
namespace {

constexpr SMBIOS_VALUE_ROW ConnectorTypes[] = {
    {0x00, "None"},
    {0x01, "Centronics"},
    {0x02, "Mini Centronics"},
    {0x03, "Proprietary"},
    {0x04, "DB-25 pin male"},
    {0x05, "DB-25 pin female"},
    {0x06, "DB-15 pin male"},
    {0x07, "DB-15 pin female"},
    {0x08, "DB-9 pin male"},
    {0x09, "DB-9 pin female"},
    {0x0A, "RJ-11"},
    {0x0B, "RJ-45"},
    {0x0C, "50-pin MiniSCSI"},
    {0x0D, "Mini-DIN"},
    {0x0E, "Micro-DIN"},
    {0x0F, "PS/2"},
    {0x10, "Infrared"},
    {0x11, "HP-HIL"},
    {0x12, "Access Bus (USB)"},
    {0x13, "SSA SCSI"},
    {0x14, "Circular DIN-8 male"},
    {0x15, "Circular DIN-8 female"},
    {0x16, "On Board IDE"},
    {0x17, "On Board Floppy"},
    {0x18, "9-pin Dual Inline (pin 10 cut)"},
    {0x19, "25-pin Dual Inline (pin 26 cut)"},
    {0x1A, "50-pin Dual Inline"},
    {0x1B, "68-pin Dual Inline"},
    {0x1C, "On Board Sound Input from CD-ROM"},
    {0x1D, "Mini-Centronics Type-14"},
    {0x1E, "Mini-Centronics Type-26"},
    {0x1F, "Mini-jack (headphones)"},
    {0x20, "BNC"},
    {0x21, "1394"},
    {0x22, "SAS/SATA Plug Receptacle"},
    {0xA0, "PC-98"},
    {0xA1, "PC-98Hireso"},
    {0xA2, "PC-H98"},
    {0xA3, "PC-98Note"},
    {0xA4, "PC-98Full"},
    {0xFF, "Other"},
};

constexpr SMBIOS_VALUE_ROW PortTypes[] = {
    {0x00, "None"},
    {0x01, "Parallel Port XT/AT Compatible"},
    {0x02, "Parallel Port PS/2"},
    {0x03, "Parallel Port ECP"},
    {0x04, "Parallel Port EPP"},
    {0x05, "Parallel Port ECP/EPP"},
    {0x06, "Serial Port XT/AT Compatible"},
    {0x07, "Serial Port 16450 Compatible"},
    {0x08, "Serial Port 16550 Compatible"},
    {0x09, "Serial Port 16550A Compatible"},
    {0x0A, "SCSI Port"},
    {0x0B, "MIDI Port"},
    {0x0C, "Joy Stick Port"},
    {0x0D, "Keyboard Port"},
    {0x0E, "Mouse Port"},
    {0x0F, "SSA SCSI"},
    {0x10, "USB"},
    {0x11, "FireWire (IEEE P1394)"},
    {0x12, "PCMCIA Type I"},
    {0x13, "PCMCIA Type II"},
    {0x14, "PCMCIA Type III"},
    {0x15, "Cardbus"},
    {0x16, "Access Bus Port"},
    {0x17, "SCSI II"},
    {0x18, "SCSI Wide"},
    {0x19, "PC-98"},
    {0x1A, "PC-98-Hireso"},
    {0x1B, "PC-H98"},
    {0x1C, "Video Port"},
    {0x1D, "Audio Port"},
    {0x1E, "Modem Port"},
    {0x1F, "Network Port"},
    {0x20, "SATA"},
    {0x21, "SAS"},
    {0xA0, "8251 Compatible"},
    {0xA1, "8251 FIFO Compatible"},
    {0xFF, "Other"},
};

constexpr SMBIOS_VALUE_ROW SlotTypes[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "ISA"},
    {0x04, "MCA"},
    {0x05, "EISA"},
    {0x06, "PCI"},
    {0x07, "PC Card (PCMCIA)"},
    {0x08, "VL-VESA"},
    {0x09, "Proprietary"},
    {0x0A, "Processor Card Slot"},
    {0x0B, "Proprietary Memory Card Slot"},
    {0x0C, "I/O Riser Card Slot"},
    {0x0D, "NuBus"},
    {0x0E, "PCI - 66MHz Capable"},
    {0x0F, "AGP"},
    {0x10, "AGP 2X"},
    {0x11, "AGP 4X"},
    {0x12, "PCI-X"},
    {0xA0, "PC-98/C20"},
    {0xA1, "PC-98/C24"},
    {0xA2, "PC-98/E"},
    {0xA3, "PC-98/Local Bus"},
    {0xA4, "PC-98/Card"},
    {0xA5, "PCI Express"},
    {0xA6, "PCI Express x1"},
    {0xA7, "PCI Express x2"},
    {0xA8, "PCI Express x4"},
    {0xA9, "PCI Express x8"},
    {0xAA, "PCI Express x16"},
    {0xAB, "PCI Express Gen 2"},
    {0xAC, "PCI Express Gen 2 x1"},
    {0xAD, "PCI Express Gen 2 x2"},
    {0xAE, "PCI Express Gen 2 x4"},
    {0xAF, "PCI Express Gen 2 x8"},
    {0xB0, "PCI Express Gen 2 x16"},
    {0xB1, "PCI Express Gen 3"},
    {0xB2, "PCI Express Gen 3 x1"},
    {0xB3, "PCI Express Gen 3 x2"},
    {0xB4, "PCI Express Gen 3 x4"},
    {0xB5, "PCI Express Gen 3 x8"},
    {0xB6, "PCI Express Gen 3 x16"},
};

constexpr SMBIOS_VALUE_ROW BusWidths[] = {{1, "Other"}, "Unknown",    "8 bit",      "16 bit",    "32 bit",
                                          "64 bit",     "128 bit",    "1x or x1",   "2x or x2",  "4x or x4",
                                          "8x or x8",   "12x or x12", "16x or x16", "32x or x32"};

constexpr SMBIOS_VALUE_ROW SlotUsages[] = {{1, "Other"}, "Unknown", "Available", "In use"};

constexpr SMBIOS_VALUE_ROW SlotLengths[] = {{1, "Other"}, "Unknown", "Short Length", "Long Length"};

constexpr SMBIOS_VALUE_ROW SlotCharacteristics1[] = {{0, "Characteristics unknown"},
                                                     "Provides 5.0 volts",
                                                     "Provides 3.3 volts",
                                                     "Slot's opening is shared with another slot",
                                                     "PC Card slot supports PC Card-16",
                                                     "PC Card slot supports CardBus",
                                                     "PC Card slot supports Zoom Video",
                                                     "PC Card slot supports Modem Ring Resume"};

constexpr SMBIOS_VALUE_ROW SlotCharacteristics2[] = {
    {0, "PCI slot supports Power Management Event (PME#) signal"},
    "Slot supports hot-plug devices",
    "PCI slot supports SMBus signal"};

constexpr SMBIOS_VALUE_ROW OnboardTypes[] = {{1, "Other"},      "Unknown",       "Video", "SCSI Controller",
                                             "Ethernet",        "Token Ring",    "Sound", "PATA Controller",
                                             "SATA Controller", "SAS Controller"};

constexpr SMBIOS_VALUE_ROW PointerTypes[] = {{1, "Other"},  "Unknown",     "Mouse",    "Track Ball",
                                             "Track Point", "Glide Point", "Touch Pad"};

constexpr SMBIOS_VALUE_ROW PointerInterfaces[] = {{1, "Other"},
                                                  "Unknown",
                                                  "Serial",
                                                  "PS/2",
                                                  "Infrared",
                                                  "HP-HIL",
                                                  "Bus mouse",
                                                  "ADB(Apple Desktop Bus",
                                                  {0xA0, "Bus mouse DB-9"},
                                                  "Bus mouse mirco-DIN",
                                                  "USB"};

enum SlotKind : UINT8 {
  MicroChannel = 0x04,
  Eisa = 0x05,
  Pci = 0x06,
  PcCard = 0x07,
  Pci66 = 0x0E,
  PciX = 0x12,
  FirstExpress = 0xA5,
  LastExpress = 0xB6
};

bool IsRoutedAsPci(UINT8 Kind) {
  return Kind == Pci || (Kind >= Pci66 && Kind <= PciX) || (Kind >= FirstExpress && Kind <= LastExpress);
}

}  // namespace

constexpr Decoder SmbiosPrintPortConnectorType =
    ByValue(Msg::ConnectorTypeHeader, Names<ConnectorTypes, NoBlank>);
constexpr Decoder SmbiosPrintPortType = ByValue(Msg::PortTypeHeader, Names<PortTypes, NoBlank>);
constexpr Decoder SmbiosPrintSystemSlotType = ByValue(Msg::SlotTypeHeader, Names<SlotTypes, NoBlank>);
constexpr Decoder SmbiosPrintSlotDataBusWidth = ByValue(Msg::BusWidthHeader, Names<BusWidths, OneBlank>);
constexpr Decoder SmbiosPrintSlotCurrentUsage = ByValue(Msg::SlotUsageHeader, Names<SlotUsages, OneBlank>);
constexpr Decoder SmbiosPrintSlotLength = ByValue(Msg::SlotLengthHeader, Names<SlotLengths, OneBlank>);
constexpr Decoder SmbiosPrintSlotCharacteristics1 =
    ByBits(Msg::SlotCharacteristics1Header, Names<SlotCharacteristics1, OneBlank>);
constexpr Decoder SmbiosPrintSlotCharacteristics2 =
    ByBits(Msg::SlotCharacteristics2Header, Names<SlotCharacteristics2, OneBlank>);
constexpr Decoder SmbiosPrintOnboardDeviceType =
    ByValue(Msg::OnboardTypeHeader, Names<OnboardTypes, TwoBlanks>, {6, 0});
constexpr Decoder SmbiosPrintPointingDeviceType =
    ByValue(Msg::PointerTypeHeader, Names<PointerTypes, TwoBlanks>);
constexpr Decoder SmbiosPrintPointingDeviceInterface =
    ByValue(Msg::PointerInterfaceHeader, Names<PointerInterfaces, OneBlank>);

void SmbiosPrintSlotId(const Report& Out, UINT32 SlotId, UINT8 SlotType) {
  constexpr UINT32 LastLogicalSlot = 15;
  Out.Decode(SmbiosPrintSystemSlotType, SlotType);
  if (!Out.BeginField(Msg::SlotIdHeader, SlotType)) {
    return;
  }
  if (SlotType == MicroChannel || SlotType == Eisa) {
    Out.PrintEither(SlotType == MicroChannel, Msg::MicroChannelSlot, Msg::EisaSlot);
    if (SlotId >= 1 && SlotId <= LastLogicalSlot) {
      Out.Print(Msg::SlotNumber, SlotId);
    } else {
      Out.Print(Msg::BadSlotNumber);
    }
  } else if (SlotType == PcCard) {
    Out.Print(Msg::AdapterNumber, SlotId);
  } else if (IsRoutedAsPci(SlotType)) {
    Out.Print(Msg::PciSlotNumber, SlotId);
  } else {
    Out.Print(Msg::UndefinedSlotId);
  }
}

}  // namespace shell::smbios
