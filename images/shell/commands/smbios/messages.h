// The messages of smbiosview. The names of values are not among them: see name_table.h.
#pragma once

#include "shell/commands/debug_common/messages.h"
#include "shell/framework/help_page.h"

namespace shell::smbios::Msg {

using namespace debug_common::Msg;

// Lists the texts that smbiosview prints, binding a name to a number and a format string. Code
// refers to the name: a Say row in the layouts carries one, and PrintField passes it to the
// report's Print with the value of the field. The arguments must match the conversions in the text
// in number, order and width. Many texts are lead-ins without a line break, so that what follows
// ends the line; adding or dropping a break changes the output around it. The numbers have gaps
// and do not strictly follow the order of the list.
MESSAGE_TABLE;

// The event log
MESSAGE(AccessMethodHeader, 78, u"Access method: ");
// An 8-bit index can select 256 bytes, while two 8-bit ports or one 16-bit port can select 65536.
// The data port is 8 bits wide in all three indexed forms, so the index is what tells these texts
// apart.
MESSAGE(IndexedOneBytePort, 79, u"Indexed I/O: 1 8-bit index port, 1 8-bit data port\r\n");
MESSAGE(IndexedTwoBytePorts, 80, u"Indexed I/O: 2 8-bit index ports, 1 8-bit data port\r\n");
MESSAGE(IndexedOneWordPort, 81, u"Indexed I/O: 1 16-bit index port, 1 8-bit data port\r\n");
MESSAGE(MemoryMapped, 82, u"Memory-mapped physical 32-bit address\r\n");
MESSAGE(NonVolatileFunctions, 83, u"Available via General-Purpose NonVolatile Data functions\r\n");
MESSAGE(FutureAccessMethod, 84, u"Available for future assignment via this specification\r\n");
MESSAGE(VendorAccessMethod, 85, u"BIOS Vendor/OEM-specific \r\n");
MESSAGE(LogStatusHeader, 86, u"Log Status: ");
// In the SMBIOS log status, bit 0 marks the area valid and bit 1 marks it full. The two are
// independent, so a status of 3 means valid and full.
MESSAGE(LogValid, 87, u"Log area valid\r\n");
MESSAGE(LogFull, 88, u"Log area full\r\n");
MESSAGE(LogNotFull, 89, u"Log area not full\r\n");
MESSAGE(LogStatusReserved, 90, u"Reserved bits not zero - 0x%x\r\n");
// Ends the line itself, unlike the headings for access method and log status, so the format's text
// starts on a line of its own.
MESSAGE(HeaderFormatHeader, 91, u"Log Header Format: \r\n");
MESSAGE(NoLogHeader, 92, u"No Header\r\n");
MESSAGE(Type1LogHeader, 93, u"Type 1 log header\r\n");
MESSAGE(FutureHeaderFormat, 94, u"Available for future\r\n");
MESSAGE(VendorHeaderFormat, 95, u"BIOS Vendor/OEM-specific format\r\n");
// Has no line break, and RecordLength holds just a number and the break, so the two together make
// one line.
MESSAGE(RecordLengthHeader, 96, u"Log Header Len: ");
MESSAGE(RecordLength, 97, u" %d\r\n");
MESSAGE(RecordRead, 98, u"This record has been read\r\n");
MESSAGE(RecordNotRead, 99, u"This record has not been read\r\n");
MESSAGE(Type1Title, 100, u"System Event Log Header Type1 Format:\r\n");
// Takes five values in order. No width is given, so a byte of 5 shows as 0x5 and not as 0x05.
MESSAGE(OemReserved, 101, u"OEM Reserved:\r\n0x%x 0x%x 0x%x 0x%x 0x%x\r\n");
MESSAGE(TimeWindow, 102, u"Multiple Event Time Window: 0x%x\r\n");
MESSAGE(CountIncrement, 103, u"Multiple Event Count Increment: 0x%x\r\n");
MESSAGE(ResetAddress, 104, u"Pre-boot Event Log Reset - CMOS Address: 0x%x\r\n");
// The CMOS address and this index belong together: the first picks a byte, the second a bit within
// it.
MESSAGE(ResetBitIndex, 105, u"Pre-boot Event Log Reset - CMOS Bit Index: 0x%x\r\n");
MESSAGE(ChecksumStart, 106, u"CMOS Checksum - Starting Offset: 0x%x\r\n");
// Start and count together describe a range: an offset of 0x10 with a count of 0x1E covers 0x10 to
// 0x2D.
MESSAGE(ChecksumByteCount, 107, u"CMOS Checksum - Byte Count: 0x%x\r\n");
MESSAGE(HeaderReserved, 108, u"Reserved: 0x%x 0x%x 0x%x\r\n");
MESSAGE(HeaderRevision, 109, u"HeaderRevision: 0x%x\r\n");
MESSAGE(LogHeaderTitle, 110, u"\r\nLog Header: ");
// Has the same words as FutureAccessMethod under a number of its own, so rewording one leaves the
// other alone.
MESSAGE(FutureLogHeader, 111, u"Available for future assignment via this specification\r\n");
MESSAGE(NoStandardData, 112, u"No standard format data is available\r\n");
MESSAGE(FailedElement, 113, u"SMBIOS structure associated with the hardware element that failed\r\n");
MESSAGE(FailedHandle, 114, u"Structure handle = 0x%x\r\n");
MESSAGE(EventCounter, 115, u"multiple-event counter: 0x%x\r\n");
MESSAGE(UnusedDataFormat, 116, u"Unused, available for assignment by this specification\r\n");
MESSAGE(OemDataFormat, 117, u"Available for system- and OEM-specific assignments\r\n");
MESSAGE(RecordsTitle, 118, u"\r\nSystem Event Log records:\r\n");
MESSAGE(DateTitle, 119, u"Date/Time: ");
// Brings no line break, unlike DateAndTime, so after this text the break has to come from
// elsewhere.
MESSAGE(BadDate, 120, u"error");
// Six values, printed in hex because the log keeps dates and times in BCD: a byte of 0x09 reads
// 09. The time parts have no width, so seven minutes read 7 and not 07.
MESSAGE(DateAndTime, 121, u"%02x/%02x/%02x, %x:%x:%x\r\n");

// Tables and their entry points
MESSAGE(NoTable, 122, u"Cannot get SMBIOS Table\r\n");
MESSAGE(DumpTitle, 125, u"Dump ");
// Begins with the break that ends the title line, so a name printed after DumpTitle stays on that
// line.
MESSAGE(DumpSize, 126, u"\r\nsize=%d:\r\n");
// %H turns highlighting on and %N returns to normal in the shell's print. They must stay paired,
// or the lines after the title would be highlighted too.
MESSAGE(EntryPointTitle, 128, u"%HSMBIOS Entry Point Structure:%N\r\n");
MESSAGE(EntryPoint3Title, 129, u"%HSMBIOS 3.0 (64-bit) Entry Point Structure:%N\r\n");
// In hex because the revision is BCD: version 2.8 is stored as 0x28 and reads 0x28, where decimal
// would give 40.
MESSAGE(BcdRevision, 130, u"SMBIOS BCD Revision:  0x%x\r\n");
MESSAGE(DocRevision, 131, u"SMBIOS Docrev:        0x%x\r\n");
MESSAGE(StructureCount, 132, u"Number of Structures: %d\r\n");
MESSAGE(LargestStructure, 133, u"Max Struct size:      %d\r\n");
MESSAGE(TableAddress, 134, u"Table Address:        0x%p\r\n");
MESSAGE(TableLength, 135, u"Table Length:         %d\r\n");
// The 64-bit entry point gives an upper limit for the size of the table and not its exact length,
// hence a text apart from TableLength.
MESSAGE(TableMaximumSize, 136, u"Table Max Size:       %d\r\n");
// %a stands for a string of 8-bit characters inside a 16-bit text; %s would take a 16-bit string.
MESSAGE(Anchor, 137, u"Anchor String:        %a\r\n");
MESSAGE(Checksum, 138, u"EPS Checksum:         0x%x\r\n");
MESSAGE(EntryPointLength, 139, u"Entry Point Len:      %d\r\n");
MESSAGE(Version, 140, u"Version:              %d.%d\r\n");
MESSAGE(EntryPointRevision, 141, u"Entry Point revision: 0x%x\r\n");
MESSAGE(FormattedArea, 142, u"Formatted Area:  \r\n");
MESSAGE(IntermediateAnchor, 143, u"Inter Anchor:         %a\r\n");
MESSAGE(IntermediateChecksum, 144, u"Inter Checksum:       0x%x\r\n");

// Structures
MESSAGE(FormattedLength, 145, u"Format part Len : %d\r\n");
// Shows the handle in decimal, while ReferencedHandle and QueryHandle use hex: handle 0x20 reads
// 32 here.
MESSAGE(StructureHandle, 146, u"Structure Handle: %d\r\n");
// A lead-in for a Say row. PrintField passes the value of the field as well, and with no
// conversion in the text it goes unused. That value is a UINT64, so a message that does show it
// needs the long form, as in PrintField's own %ld and %lx.
MESSAGE(BootupState, 147, u"Bootup state ");
MESSAGE(PowerSupplyState, 148, u"Power Supply State ");
MESSAGE(ThermalState, 149, u"Thermal state ");
MESSAGE(SecurityStatus, 150, u"Security Status ");
MESSAGE(Supported, 151, u"Support ");
MESSAGE(Current, 152, u"Current ");
MESSAGE(InstalledSize, 153, u"Installed ");
MESSAGE(EnabledSize, 154, u"Enabled ");
MESSAGE(ExternalConnector, 155, u"External ");
MESSAGE(DeviceDescription, 156, u"Description String: ");
MESSAGE(LogTypeDescriptor, 157, u"Supported Event Log Type Descriptors %d:\r\n");
MESSAGE(UnsupportedAccessMethod, 158, u"Access Method %d has not supported\r\n");
MESSAGE(BootIntegrityServices, 159,
        u"This structure is Type31, reserved by BIS (Boot Integrity Services)\r\n");
MESSAGE(ChannelDevice, 160, u"Memory Device %d:\r\n");
// Ends in a comma without a break, and ChannelDeviceHandle completes the line. The fixed widths
// keep the lines of a list aligned: load 4 and handle 0x12 give 0x04 and 0x0012.
MESSAGE(ChannelDeviceLoad, 161, u"Device Load: 0x%02x,");
MESSAGE(ChannelDeviceHandle, 162, u"Device Handle: 0x%04x\r\n");
MESSAGE(InactiveStructure, 163, u"Inactive structure --- Needn't interpret it.\r\n");
MESSAGE(EndOfTable, 164, u"This structure indicates the End-of-table!\r\n");
MESSAGE(UndefinedStructure, 165, u"Structure Type undefined!\r\n");

// BIOS characteristics
MESSAGE(BiosCharacteristicsHeader, 166, u"BIOS Characteristics: \r\n");
// From here to Pc98 the numbers follow the bits of the SMBIOS characteristics field, so the number
// less 166 is the bit: Pci, 173, is bit 7 and Pc98, 197, is bit 31. This text fits bits 0 and 1,
// both reserved. Inserting a message in the run would break that order.
MESSAGE(ReservedBit, 167, u"Reserved bit\r\n");
MESSAGE(UnknownBit, 168, u"Unknown bit\r\n");
MESSAGE(NoCharacteristics, 169, u"BIOS Characteristics Not Supported\r\n");
MESSAGE(Isa, 170, u"ISA is supported\r\n");
MESSAGE(MicroChannel, 171, u"MSA is supported\r\n");
MESSAGE(Eisa, 172, u"EISA is supported\r\n");
MESSAGE(Pci, 173, u"PCI is supported\r\n");
MESSAGE(PcCard, 174, u"PC Card(PCMCIA) is supported\r\n");
MESSAGE(PlugAndPlay, 175, u"Plug and play is supported\r\n");
MESSAGE(Apm, 176, u"APM is supported\r\n");
MESSAGE(Upgradeable, 177, u"BIOS is Upgradeable(FLASH)\r\n");
MESSAGE(Shadowing, 178, u"BIOS shadowing is allowed\r\n");
MESSAGE(VlVesa, 179, u"VL-VESA is supported\r\n");
MESSAGE(Escd, 180, u"ESCD support is available\r\n");
MESSAGE(BootFromCd, 181, u"Boot form CD is supported\r\n");
MESSAGE(SelectableBoot, 182, u"Selectable Boot is supported\r\n");
MESSAGE(RomSocketed, 183, u"BIOS ROM is socketed\r\n");
MESSAGE(BootFromPcCard, 184, u"Boot From PC Card(PCMCIA)is supported\r\n");
MESSAGE(Edd, 185, u"EDD Enhanced Disk Driver) Specification is supported\r\n");
MESSAGE(NecFloppy, 186,
        u"Int 13h - Japanese floppy for NEC 9800 1.2 MB (3.5\", 1K bytes/sector, 360 RPM) is supported\r\n");
MESSAGE(ToshibaFloppy, 187,
        u"Int 13h - Japanese floppy for Toshiba 1.2 MB (3.5\", 360 RPM) is supported\r\n");
MESSAGE(Floppy360, 188, u"Int 13h - 5.25\" / 360 KB floppy services are supported\r\n");
MESSAGE(Floppy1200, 189, u"Int 13h - 5.25\" / 1.2 MB floppy services are supported\r\n");
MESSAGE(Floppy720, 190, u"Int 13h - 3.5\" / 720 KB floppy services are supported\r\n");
MESSAGE(Floppy2880, 191, u"Int 13h - 3.5\" / 2.88 MB floppy services are supported\r\n");
MESSAGE(PrintScreen, 192, u"Int 5h, Print screen Services is supported\r\n");
MESSAGE(KeyboardServices, 193, u"Int 9h, 8042 Keyboard services are supported\r\n");
MESSAGE(SerialServices, 194, u"Int 14h, Serial Services are supported\r\n");
MESSAGE(PrinterServices, 195, u"Int 17h, Printer services are supported\r\n");
MESSAGE(VideoServices, 196, u"Int 10h, CGA/Mono Video services are supported2\r\n");
MESSAGE(Pc98, 197, u"NEC PC-98\r\n");
MESSAGE(BiosVendorBits, 198, u" Bits 32:47 are reserved for BIOS Vendor\r\n");
MESSAGE(SystemVendorBits, 199, u" Bits 48:64 are reserved for System Vendor\r\n");
MESSAGE(Extension1Header, 200, u"BIOS Characteristics Extension Byte1:\r\n");
// The first extension byte has a name for all eight bits, in order from 201 for bit 0 to 208 for
// bit 7.
MESSAGE(Acpi, 201, u"ACPI supported\r\n");
MESSAGE(UsbLegacy, 202, u"USB Legacy is supported\r\n");
MESSAGE(Agp, 203, u"AGP is supported\r\n");
MESSAGE(I2oBoot, 204, u"I2O boot is supported\r\n");
MESSAGE(Ls120Boot, 205, u"LS-120 boot is supported\r\n");
MESSAGE(ZipBoot, 206, u"ATAPI ZIP Drive boot is supported\r\n");
MESSAGE(Ieee1394Boot, 207, u"1394 boot is supported\r\n");
MESSAGE(SmartBattery, 208, u"Smart battery supported\r\n");
MESSAGE(Extension2Header, 209, u"BIOS Characteristics Extension Byte2:\r\n");
MESSAGE(BootSpecification, 210, u"BIOS Boot Specification supported\r\n");
MESSAGE(NetworkBootKey, 211, u"Function key-initiated Network Service boot supported\r\n");
MESSAGE(ContentDistribution, 212, u"Enable Targeted Content Distribution\r\n");
MESSAGE(Uefi, 213, u"UEFI Specification is supported\r\n");
MESSAGE(VirtualMachine, 214, u"The SMBIOS table describes a virtual machine\r\n");
// Takes the lowest reserved bit. The second extension byte has five texts, for bits 0 to 4, so 5
// gives Bits 5:7.
MESSAGE(FutureBits, 215, u" Bits %d:7 are reserved for future assignment\r\n");

// Processors
MESSAGE(ProcessorFamilyHeader, 216, u"Processor Family: ");
MESSAGE(Other, 217, u"Other\r\n");
MESSAGE(Unknown, 218, u"Unknown\r\n");
// The numbering jumps from 218 to 299 here. The names of processor families are not messages, so
// the numbers between have no entry in this list.
MESSAGE(UndefinedFamily, 299, u"Undefined processor family and type\r\n");
MESSAGE(VoltageHeader, 300, u"Processor Information -  Voltage:\r\n");
// The value is in tenths of a volt and the text leaves the division to the reader: 1.2 V prints as
// (12/10)V.
MESSAGE(CurrentVoltage, 301, u"Processor current voltage = (%d/10)V\r\n");
// These three voltages are bits 0, 1 and 2 of the SMBIOS voltage byte when its top bit is clear.
// More than one can be set, so each text is a whole line.
MESSAGE(Volts5, 302, u" 5V is supported\r\n");
MESSAGE(Volts3Point3, 303, u" 3.3V is supported\r\n");
MESSAGE(Volts2Point9, 304, u" 2.9V is supported\r\n");
// One text for each reserved bit, so that several can be reported for one value. For bits 3 to 7
// the number is the bit plus 302.
MESSAGE(Bit3Set, 305, u"Error, reserved BIT 3 must be zero\r\n");
MESSAGE(Bit4Set, 306, u"Error, reserved BIT 4 must be zero\r\n");
MESSAGE(Bit5Set, 307, u"Error, reserved BIT 5 must be zero\r\n");
MESSAGE(Bit6Set, 308, u"Error, reserved BIT 6 must be zero\r\n");
MESSAGE(Bit7Set, 309, u"Error, reserved BIT 7 must be zero\r\n");
// Bits 8 and 9 have no text, so from here on the number is the bit plus 300. One sum cannot serve
// both runs.
MESSAGE(Bit10Set, 310, u"Error, reserved BIT 10 must be zero\r\n");
MESSAGE(Bit11Set, 311, u"Error, reserved BIT 11 must be zero\r\n");
MESSAGE(Bit12Set, 312, u"Error, reserved BIT 12 must be zero\r\n");
MESSAGE(Bit13Set, 313, u"Error, reserved BIT 13 must be zero\r\n");
MESSAGE(Bit14Set, 314, u"Error, reserved BIT 14 must be zero\r\n");
MESSAGE(Bit15Set, 315, u"Error, reserved BIT 15 must be zero\r\n");
MESSAGE(ProcessorStatusHeader, 316, u"Processor Status:\r\n");
MESSAGE(SocketPopulated, 317, u"CPU Socket Populated\r\n");
MESSAGE(SocketUnpopulated, 318, u"CPU Socket Unpopulated Bits\r\n");
// In SMBIOS the low three bits of the processor status hold a code, and codes 1 to 4 mean what
// messages 319 to 322 say, in that order. The two socket texts above belong to a separate bit.
MESSAGE(CpuEnabled, 319, u"CPU Enabled\r\n");
MESSAGE(CpuDisabledByUser, 320, u"CPU Disabled by User via BIOS Setup\r\n");
MESSAGE(CpuDisabledByBios, 321, u"CPU Disabled By BIOS (POST Error)\r\n");
MESSAGE(CpuIdle, 322, u"CPU is Idle, waiting to be enabled\r\n");
MESSAGE(Others, 323, u"Others\r\n");
MESSAGE(Reserved, 324, u"Reserved\r\n");

// Memory controllers and modules
MESSAGE(LargestModule, 325, u"The size of the largest memory module supported (per slot): ");
// Size of a module, number of slots, and their product. The first and last values are 64 bits wide
// and the middle one is not, so the types of the arguments matter: 512 * 4 = 2048 MB.
MESSAGE(SizeProduct, 326, u"%lu * %d = %lu MB\r\n");
MESSAGE(LargestMemory, 327, u"The maximum amount of memory supported by this controller: ");
MESSAGE(HandleCount, 328, u"There are %d Handles controlled by this controller\r\n");
MESSAGE(HandleListTitle, 329, u"Handles' List controlled by this controller:\r\n");
MESSAGE(ListedHandle, 330, u"Handle%d: 0x%04x\r\n");
MESSAGE(BankConnectionsHeader, 331, u"Bank Connections:");
// Takes both banks first and then both RAS numbers, not bank and RAS in turn. In the SMBIOS byte
// each half is one connection and 0xF means none, so 0x10 has two banks, 0x2F has one and 0xFF has
// none.
MESSAGE(TwoBanks, 332, u"Banks %d & %d(RAS# %d & %d)\r\n");
MESSAGE(OneBank, 333, u"Bank %d(RAS# %d)\r\n");
MESSAGE(NoBanks, 334, u"No banks connected\r\n");
MESSAGE(ModuleSizeHeader, 335, u"Memory Size:");
// In SMBIOS the low seven bits of the size byte are an exponent, apart from three values: 0x7D,
// 0x7E and 0x7F carry the meanings of this text and the next two, in that order.
MESSAGE(SizeNotDeterminable, 336, u" Memory Size Not determinable (Installed Size only)\r\n");
MESSAGE(NoMemoryEnabled, 337, u" Module is installed, but no memory has been enabled\r\n");
MESSAGE(NotInstalled, 338, u" Not installed\r\n");
// Takes megabytes, not the exponent. A size byte of 0x85 stands for 2 to the power of 5, or 32 MB,
// and its top bit marks a double-bank connection.
MESSAGE(ModuleSize, 339, u" Memory Size: %lu MB\r\n");
MESSAGE(DoubleBank, 340, u"The memory module has a Double-bank connection\r\n");
MESSAGE(SingleBank, 341, u"The memory module has a Single-bank connection\r\n");

// Slots
MESSAGE(SlotIdHeader, 342, u" Slot Id:");
MESSAGE(MicroChannelSlot, 343, u" the logical Micro Channel slot number is:");
MESSAGE(SlotNumber, 344, u" %d\r\n");
// Begins with a space and ends the line, as SlotNumber does, so either can follow a slot lead-in
// such as MicroChannelSlot.
MESSAGE(BadSlotNumber, 345, u" error, not 1-15.\r\n");
MESSAGE(EisaSlot, 346, u" the logical EISA slot number is:");
MESSAGE(AdapterNumber, 347, u" Identifies the Adapter Number is: %d\r\n");
MESSAGE(
    PciSlotNumber, 348,
    u" the value present in the Slot Number field of the PCI Interrupt Routing table entry that is associated with this slot is: %d\r\n");
MESSAGE(UndefinedSlotId, 349, u" undefined Slot Id\r\n");

// Caches
MESSAGE(CacheConfigurationHeader, 350, u"Cache Configuration:\r\n");
MESSAGE(WriteThrough, 351, u"Write Through\r\n");
MESSAGE(WriteBack, 352, u"Write Back\r\n");
MESSAGE(VariesWithAddress, 353, u"Varies with Memory Address\r\n");
MESSAGE(Internal, 354, u"Internal\r\n");
MESSAGE(External, 355, u"External\r\n");
MESSAGE(Socketed, 356, u"Socketed\r\n");
MESSAGE(NotSocketed, 357, u"Not Socketed\r\n");
// SMBIOS counts cache levels from 0 in the low three bits of the configuration, so a stored 1
// stands for the level 2 cache.
MESSAGE(CacheLevel, 358, u"Level %d\r\n");

// Boot status
MESSAGE(BootStatusHeader, 359, u"System Boot Status: ");
// The boot status texts from here to ProductBootStatus have no line break, so the break must come
// from the code that prints them. Status codes 0 to 8 follow the numbers: the code plus 360 is the
// message, and an expired watchdog, code 8, is 368.
MESSAGE(NoErrors, 360, u" No errors detected");
MESSAGE(NoBootableMedia, 361, u" No bootable media");
MESSAGE(LoadFailed, 362, u" The normal operating system failed to load.");
MESSAGE(FirmwareSawFailure, 363, u" Firmware-detected hardware failure, including unknown failure types.");
MESSAGE(SystemSawFailure, 364, u" Operating system-detected hardware failure.");
MESSAGE(UserRequestedBoot, 365, u" User-requested boot, usually via a keystroke");
MESSAGE(SecurityViolation, 366, u" System security violation");
MESSAGE(RequestedImage, 367, u" Previously-requested image. ");
MESSAGE(WatchdogExpired, 368, u" A system watchdog timer expired, causing the system to reboot.");
// This and the next two stand for ranges, not single codes: in SMBIOS 9 to 127 are reserved, 128
// to 191 belong to vendors and 192 to 255 to products.
MESSAGE(FutureBootStatus, 369, u" Reserved for future assignment via this specification. ");
MESSAGE(VendorBootStatus, 370, u" Vendor/OEM-specific implementations.");
MESSAGE(ProductBootStatus, 371, u" Product-specific implementations.");

// Batteries, reset, security and remote access
MESSAGE(ManufactureDateHeader, 373, u"SBDS Manufacture Date: ");
// SMBIOS packs the date into one word as (year - 1980) * 512 + month * 32 + day. For example,
// 0x3041 is 24 * 512 + 2 * 32 + 1: year 24 after 1980, month 2, day 1.
MESSAGE(ManufactureDate, 374, u"%02d/%02d/%4d\r\n");
MESSAGE(ResetHeader, 375, u"System Reset Capabilities: ");
MESSAGE(ResetReservedBits, 376, u"Bits 7:6 are reserved bits, must be zero\r\n");
MESSAGE(HasWatchdog, 377, u"System contains a watchdog timer\r\n");
MESSAGE(HasNoWatchdog, 378, u"System does not contain a watchdog timer\r\n");
MESSAGE(BootOptionOnLimit, 379, u"Boot Option on Limit: ");
MESSAGE(OperatingSystem, 380, u"Operating system\r\n");
MESSAGE(SystemUtilities, 381, u"System utilities\r\n");
// The texts for operating system and utilities fit under both boot option headings, but declining
// to reboot has two wordings, this one and NoReboot.
MESSAGE(NoRebootOnLimit, 382, u"Do not reboot Bits\r\n");
MESSAGE(BootOption, 383, u"Boot Option :");
MESSAGE(NoReboot, 384, u"Do not reboot\r\n");
MESSAGE(SecurityHeader, 385, u"Hardware Security Settings: \r\n");
// The first of four settings that SMBIOS packs into one byte, two bits each from the top, in the
// order of their headings here. 0 is disabled, 1 enabled, 2 not implemented and 3 unknown. A byte
// of 0x90 thus has this password not implemented, the keyboard password enabled and the other two
// settings disabled.
MESSAGE(PowerOnPassword, 386, u"Power-on Password Status: ");
MESSAGE(Disabled, 387, u"Disabled\r\n");
MESSAGE(Enabled, 388, u"Enabled\r\n");
MESSAGE(NotImplemented, 389, u"Not Implemented\r\n");
MESSAGE(KeyboardPassword, 390, u"Keyboard Password Status: ");
MESSAGE(AdministratorPassword, 391, u"Administrator Password Status: ");
MESSAGE(FrontPanelReset, 392, u"Front Panel Reset Status: ");
MESSAGE(ConnectionsHeader, 393, u"Connections: ");
// Two bits remain in use: bit 0 for inbound and bit 1 for outbound connections, so a value of 1
// means inbound alone.
MESSAGE(ConnectionsReservedBits, 394, u"Bits 7:2 are reserved bits, must be zero\r\n");
MESSAGE(OutboundEnabled, 395, u"Outbound Connection Enabled\r\n");
MESSAGE(OutboundDisabled, 396, u"Outbound Connection Disabled\r\n");
MESSAGE(InboundEnabled, 397, u"Inbound Connection Enabled\r\n");
MESSAGE(InboundDisabled, 398, u"Inbound Connection Disabled\r\n");

// Power supplies
MESSAGE(SupplyHeader, 399, u"Power Supply Characteristics: \r\n");
// Below the two reserved bits SMBIOS packs type (13:10), status (9:7), range switching (6:3) and
// three flags. 0x11A3 is type 4, switching; status 3, OK; range 4, auto-switch; not unplugged,
// present and hot replaceable.
MESSAGE(SupplyReservedBits, 400, u"Bits 15:14 are reserved bits, must be zero\r\n");
MESSAGE(SupplyType, 401, u"Type - ");
MESSAGE(SupplyOther, 402, u" Other\r\n");
MESSAGE(Linear, 403, u" Linear\r\n");
MESSAGE(Switching, 404, u" Switching\r\n");
MESSAGE(Battery, 405, u" Battery\r\n");
MESSAGE(Ups, 406, u" UPS\r\n");
MESSAGE(Converter, 407, u" Converter\r\n");
MESSAGE(Regulator, 408, u" Regulator\r\n");
MESSAGE(ReservedSupplyType, 409, u" Reserved \r\n");
MESSAGE(SupplyStatus, 410, u" Status - ");
MESSAGE(SupplyOk, 411, u" OK\r\n");
MESSAGE(SupplyNonCritical, 412, u" Non-critical\r\n");
MESSAGE(SupplyCritical, 413, u" Critical, power supply has failed and has been taken off-line\r\n");
MESSAGE(UndefinedSupplyStatus, 414, u" Undefined \r\n");
MESSAGE(RangeSwitching, 415, u"Input Voltage Range Switching - ");
MESSAGE(Manual, 416, u" Manual\r\n");
MESSAGE(AutoSwitch, 417, u" Auto-switch\r\n");
MESSAGE(WideRange, 418, u" Wide range\r\n");
MESSAGE(NotApplicable, 419, u" Not applicable\r\n");
MESSAGE(ReservedSwitching, 420, u" Reserved  \r\n");
MESSAGE(Unplugged, 421, u"Power supply is unplugged from the wall\r\n");
MESSAGE(Plugged, 422, u"Power supply is plugged from the wall\r\n");
MESSAGE(SupplyPresent, 423, u"Power supply is present\r\n");
MESSAGE(SupplyAbsent, 424, u"Power supply is not present\r\n");
MESSAGE(HotReplaceable, 425, u"Power supply is hot replaceable\r\n");
MESSAGE(NotHotReplaceable, 426, u"Power supply is not hot replaceable\r\n");

// Fields whose values or bits have names
MESSAGE(BiosSize, 427, u"BiosSize:  %d KB\r\n");
MESSAGE(NoInfo, 428, u"No Info");
// Starts with the break and ends without one, so it can follow a line of named bits that is still
// open. The value shows the bits that have no name.
MESSAGE(UnnamedBits, 429, u"\r\nIt also has reserved bits set 1 --- reserved bits: 0x%x");
MESSAGE(WakeupTypeHeader, 430, u"System Wakeup Type:");
MESSAGE(BoardFeaturesHeader, 431, u"Base Board Feature Flags:");
MESSAGE(BoardTypeHeader, 432, u"Base Board Board Type:");
MESSAGE(ChassisTypeHeader, 433, u"System Enclosure or Chassis Types:");
// A whole line among the headings, since the lock is one flag of the chassis type byte and not a
// type.
MESSAGE(ChassisLock, 434, u"Chassis Lock present\r\n");
MESSAGE(ChassisStateHeader, 435, u"System Enclosure or Chassis Status: ");
MESSAGE(ChassisSecurityHeader, 436, u"System Enclosure or Chassis Security Status: ");
MESSAGE(ProcessorTypeHeader, 437, u"Processor Type: ");
MESSAGE(UpgradeHeader, 438, u"Processor Upgrade: ");
MESSAGE(ProcessorCharacteristicsHeader, 439, u"Processor Characteristics: ");
MESSAGE(DetectMethodHeader, 440, u"Memory Controller Error DetectMethod:");
// Ends its line, while InterleaveHeader and MemorySpeedHeader leave theirs open for the values.
MESSAGE(CorrectCapabilityHeader, 441, u"Memory Controller Error Correct Capability:\r\n");
MESSAGE(InterleaveHeader, 442, u"Memory Controller Interleave Support:");
MESSAGE(MemorySpeedHeader, 443, u"Memory Controller Memory Speed:");
MESSAGE(ModuleVoltageHeader, 444, u"The required voltages for each memory module sockets:\r\n");
MESSAGE(ModuleTypeHeader, 445, u"Memory Module Memory Type: ");
MESSAGE(ModuleErrorHeader, 446, u"Memory Module Error Status: ");
MESSAGE(SramTypeHeader, 447, u"Cache SRAM Type: ");
MESSAGE(CacheCorrectionHeader, 448, u"Cache Error Correcting Type: ");
MESSAGE(CacheTypeHeader, 449, u"Cache System Cache Type:");
MESSAGE(AssociativityHeader, 450, u"Cache Associativity:");
MESSAGE(ConnectorTypeHeader, 451, u"Port Connector Type: ");
MESSAGE(PortTypeHeader, 452, u"Port Type: ");
MESSAGE(SlotTypeHeader, 453, u"System Slot Type: ");
MESSAGE(BusWidthHeader, 454, u"System Slot Data Bus Width: ");
MESSAGE(SlotUsageHeader, 455, u"System Slot Current Usage: ");
MESSAGE(SlotLengthHeader, 456, u"System Slot Length: ");
MESSAGE(SlotCharacteristics1Header, 457, u"Slot characteristics 1: ");
MESSAGE(SlotCharacteristics2Header, 458, u"Slot characteristics 2: ");
MESSAGE(OnboardTypeHeader, 459, u"Onboard Device Type: ");
MESSAGE(LogTypeHeader, 460, u"System Event Log Type: ");
MESSAGE(DataFormatHeader, 461, u"Event Log Variable Data Format Types: ");
MESSAGE(PostResults1Header, 462, u"POST Results Bitmap - First DWORD:\r\n");
// The bitmap is shown as two 32-bit halves, so bit 0 of this one is bit 32 of the whole.
MESSAGE(PostResults2Header, 463, u"POST Results Bitmap - Second DWORD:\r\n");
MESSAGE(ManagementTypeHeader, 464, u"System Management Types: ");
MESSAGE(OemAssigned, 465, u"OEM assigned\r\n");
MESSAGE(FutureManagementType, 466, u"Reserved for future assignment via this specification\r\n");
MESSAGE(ProbeOutOfRange, 467, u"A system-management probe or cooling device is out-of-range\r\n");
MESSAGE(ArrayLocationHeader, 468, u"Physical Memory Array Location: ");
MESSAGE(ArrayUseHeader, 469, u"Physical Memory Array Use: ");
MESSAGE(ArrayCorrectionHeader, 470, u"Physical Memory Array Error Correction Types: ");
MESSAGE(FormFactorHeader, 471, u"Memory Device - Form Factor: ");
MESSAGE(MemoryTypeHeader, 472, u"Memory Device - Type: ");
MESSAGE(TypeDetailHeader, 473, u"Memory Device - Type Detail: ");
MESSAGE(ErrorTypeHeader, 474, u"32-bit Memory Error Information - Type: ");
MESSAGE(GranularityHeader, 475, u"Memory Error - Error granularity: ");
MESSAGE(OperationHeader, 476, u"Memory Error - Error Operation: ");
MESSAGE(PointerTypeHeader, 477, u"Pointing Device - Type: ");
MESSAGE(PointerInterfaceHeader, 478, u"Pointing Device - Interface:");
MESSAGE(ChemistryHeader, 479, u"Portable Battery - Device Chemistry:");
MESSAGE(VoltageLocationHeader, 480, u"Voltage Probe - Location:");
MESSAGE(VoltageStatusHeader, 481, u"Voltage Probe - Status:");
MESSAGE(CoolingStatusHeader, 482, u"Cooling Device - Status: ");
MESSAGE(CoolingTypeHeader, 483, u"Cooling Device - Type: ");
MESSAGE(TemperatureStatusHeader, 484, u"Temperature Probe - Status:");
MESSAGE(CurrentStatusHeader, 485, u"Electrical Current Probe - Status:");
MESSAGE(CurrentLocationHeader, 486, u"Electrical Current Probe - Location:");
MESSAGE(ManagementDeviceHeader, 487, u"Management Device Type:");
MESSAGE(AddressTypeHeader, 488, u"Management Device - Address Type:");
MESSAGE(ChannelTypeHeader, 489, u"Memory Channel Type:");
MESSAGE(BmcInterfaceHeader, 490, u"BMC Interface Type:");
MESSAGE(StructureTypeHeader, 491, u"Structure Type:");
// Stands with the other probe headings, although its number belongs after 508. A free number for a
// new message must therefore be sought in the whole list and not just beside its neighbours.
MESSAGE(TemperatureLocationHeader, 509, u"Temperature Probe - Location:");

// The view and the statistics
MESSAGE(QueryTitle, 492, u"Query Structure, conditions are:\r\n");
MESSAGE(AnyType, 493, u"QueryType   = Random \r\n");
MESSAGE(QueryType, 494, u"QueryType   = %d\r\n");
MESSAGE(AnyHandle, 495, u"QueryHandle = Random\r\n");
MESSAGE(QueryHandle, 496, u"QueryHandle = 0x%x\r\n");
MESSAGE(ShowType, 497, u"ShowType    = ");
// The type is in decimal and the handle in hex, as in the two query conditions above.
MESSAGE(StructureTitle, 498, u"Type=%d, Handle=0x%x\r\nDump Structure as:\r\n");
// Ends in a comma, so that StructureAddress can finish the line.
MESSAGE(IndexAndLength, 499, u"Index=%d,Length=0x%x,");
MESSAGE(StructureAddress, 500, u"Addr=0x%p\r\n");
MESSAGE(EntryLength, 501, u"Entry Length: 0x%x\r\n");
MESSAGE(ReferencedHandle, 502, u"Referenced Handle: 0x%x\r\n");
MESSAGE(ReferencedOffset, 503, u"Referenced Offset: 0x%x\r\n");
// The first of five pieces that make up one row of the statistics. Fixed widths keep the columns
// straight: a type is one byte and fits three digits, a handle is 16 bits and fits four hex
// digits. An index above 9999 would widen its row.
MESSAGE(RowIndex, 504, u"Index=%04d   ");
MESSAGE(RowType, 505, u"Type=%03d   ");
MESSAGE(RowHandle, 506, u"Handle=0x%04x   ");
MESSAGE(RowOffset, 507, u"Offset=0x%04x   ");
// The last piece of the row has no break, so whatever prints the row must end the line.
MESSAGE(RowLength, 508, u"Length=0x%04x");
MESSAGE(TableDamaged, 511, u"SmbiosView: SMBIOS table damaged\r\n");
MESSAGE(NoMemoryForStatistics, 512, u"SmbiosView: Out of memory\r\n");

// Help pages, after every message.
HELP_PAGE(SmbiosViewPage, 779);

}  // namespace shell::smbios::Msg
