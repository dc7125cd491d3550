// The fields of the system event log and of its records.
#include "shell/commands/smbios/decoders/decoders.h"

namespace shell::smbios {
namespace {

constexpr SMBIOS_VALUE_ROW LogTypes[] = {
    {0x00, "Reserved"},
    {0x01, "Single-bit ECC memory error"},
    {0x02, "Multi-bit ECC memory error"},
    {0x03, "Parity memory error"},
    {0x04, "Bus time-out"},
    {0x05, "I/O Channel Check"},
    {0x06, "Software NMI"},
    {0x07, "POST Memory Resize"},
    {0x08, "POST Error"},
    {0x09, "PCI Parity Error"},
    {0x0A, "PCI System Error"},
    {0x0B, "CPU Failure"},
    {0x0C, "EISA FailSafe Timer time-out"},
    {0x0D, "Correctable memory log disabled"},
    {0x0E, "Logging disabled for a specific Event Type"},
    {0x0F, "Reserved"},
    {0x10, "System Limit Exceeded"},
    {0x11, "Asynchronous hardware timer expired and issued a system reset"},
    {0x12, "System configuration information"},
    {0x13, "Hard-disk information"},
    {0x14, "System reconfigured"},
    {0x15, "Uncorrectable CPU-complex error"},
    {0x16, "Log Area Reset/Cleared"},
    {0x17, "System boot"},
    {Range(0x18, 0x7F), "Unused by SMBIOS specification"},
    {Range(0x80, 0xFE), "System and OEM specified"},
    {0xFF, "End-of-log"},
};

constexpr SMBIOS_VALUE_ROW DataFormats[] = {{0, "None"},
                                            "Handle",
                                            "Multiple-Event",
                                            "Multiple-Event Handle",
                                            "POST Results Bitmap",
                                            "System Management Type",
                                            "Multiple-Event System Management Type",
                                            {Range(0x07, 0x7F), "Unused "},
                                            {Range(0x80, 0xFF), "OEM assigned "}};

constexpr SMBIOS_VALUE_ROW PostResults1[] = {
    {0, "Channel 2 Timer error"},
    {1, "Master PIC (8259 #1) error"},
    {2, "Slave PIC (8259 #2) error"},
    {3, "CMOS RAM Battery Failure"},
    {4, "CMOS RAM System Options Not Set"},
    {5, "CMOS RAM Checksum Error"},
    {6, "CMOS RAM Configuration Error"},
    {7, "Mouse and Keyboard Swapped"},
    {8, "Keyboard Locked"},
    {9, "Keyboard Not Functional"},
    {10, "Keyboard Controller Not Functional"},
    {11, "CMOS Memory Size Different"},
    {12, "Memory Decreased in Size"},
    {13, "Cache Memory Error"},
    {14, "Floppy Drive 0 Error"},
    {15, "Floppy Drive 1 Error"},
    {16, "Floppy Controller Failure"},
    {17, "Number of ATA Drives Reduced Error"},
    {18, "RTC Time Not Set"},
    {19, "DDC Monitor Configuration Change"},
    {20, "Reserved, set to 0"},
    {21, "Reserved, set to 0"},
    {22, "Reserved, set to 0"},
    {23, "Reserved, set to 0"},
    {24, "Second DWORD has valid data"},
    {25, "Reserved, set to 0"},
    {26, "Reserved, set to 0"},
    {27, "Reserved, set to 0"},
    {28, "Normally 0; available for OEM assignment"},
    {29, "Normally 0; available for OEM assignment"},
    {30, "Normally 0; available for OEM assignment"},
    {31, "Normally 0; available for OEM assignment"},
};

constexpr SMBIOS_VALUE_ROW PostResults2[] = {
    {0, "Normally 0; available for OEM assignment"},
    {1, "Normally 0; available for OEM assignment"},
    {2, "Normally 0; available for OEM assignment"},
    {3, "Normally 0; available for OEM assignment"},
    {4, "Normally 0; available for OEM assignment"},
    {5, "Normally 0; available for OEM assignment"},
    {6, "Normally 0; available for OEM assignment"},
    {7, "PCI Memory Conflict"},
    {8, "PCI I/O Conflict"},
    {9, "PCI IRQ Conflict"},
    {10, "PNP Memory Conflict"},
    {11, "PNP 32 bit Memory Conflict"},
    {12, "PNP I/O Conflict"},
    {13, "PNP IRQ Conflict"},
    {14, "PNP DMA Conflict"},
    {15, "Bad PNP Serial ID Checksum"},
    {16, "Bad PNP Resource Data Checksum"},
    {17, "Static Resource Conflict"},
    {18, "NVRAM Checksum Error, NVRAM Cleared"},
    {19, "System Board Device Resource Conflict"},
    {20, "Primary Output Device Not Found"},
    {21, "Primary Input Device Not Found"},
    {22, "Primary Boot Device Not Found"},
    {23, "NVRAM Cleared By Jumper"},
    {24, "NVRAM Data Invalid, NVRAM Cleared"},
    {25, "FDC Resource Conflict"},
    {26, "Primary ATA Controller Resource Conflict"},
    {27, "Secondary ATA Controller Resource Conflict"},
    {28, "Parallel Port Resource Conflict"},
    {29, "Serial Port 1 Resource Conflict"},
    {30, "Serial Port 2 Resource Conflict"},
    {31, "Audio Resource Conflict"},
};

constexpr SMBIOS_VALUE_ROW ManagementTypes[] = {
    {0x00, "+2.5V Out of range, #1"},
    {0x01, "+2.5V Out of range, #2"},
    {0x02, "+3.3V Out of range"},
    {0x03, "+5V Out of range"},
    {0x04, "-5V Out of range"},
    {0x05, "+12V Out of range"},
    {0x06, "-12V Out of range"},
    {Range(0x07, 0x0F), "Reserved for future out-of-range voltage levels "},
    {0x10, "System board temperature out of range"},
    {0x11, "Processor #1 temperature out of range"},
    {0x12, "Processor #2 temperature out of range"},
    {0x13, "Processor #3 temperature out of range"},
    {0x14, "Processor #4 temperature out of range"},
    {Range(0x15, 0x1F), "Reserved for future out-of-range temperatures"},
    {Range(0x20, 0x27), "Fan n (n = 0 to 7) Out of range "},
    {Range(0x28, 0x2F), "Reserved for future assignment via this specification "},
    {0x30, "Chassis secure switch activated"},
};

void ExplainAccessMethod(const Report& Out, UINT32 Value) {
  if (Value >= FirstVendorCode) {
    return Out.Print(Msg::VendorAccessMethod);
  }
  Out.PrintOneOf(Value,
                 {Msg::IndexedOneBytePort, Msg::IndexedTwoBytePorts, Msg::IndexedOneWordPort,
                  Msg::MemoryMapped, Msg::NonVolatileFunctions},
                 Msg::FutureAccessMethod);
}

void ExplainLogStatus(const Report& Out, UINT32 Value) {
  constexpr UINT32 ReservedBits = 0xFC;
  if (HasBit(Value, 0)) {
    Out.Print(Msg::LogValid);
  }
  Out.PrintEither(HasBit(Value, 1), Msg::LogFull, Msg::LogNotFull);
  if ((Value & ReservedBits) != 0) {
    Out.Print(Msg::LogStatusReserved, Value & ReservedBits);
  }
}

void ExplainHeaderFormat(const Report& Out, UINT32 Value) {
  PrintLogHeaderKind(Out, Value, Msg::FutureHeaderFormat);
}

void ExplainRecordLength(const Report& Out, UINT32 Value) {
  Out.Print(Msg::RecordLength, RecordLengthBits.Of(Value));
  Out.PrintEither(HasBit(Value, 7), Msg::RecordRead, Msg::RecordNotRead);
}

void ExplainManagementType(const Report& Out, UINT32 Value) {
  constexpr UINT32 LastNamed = 0x30;
  if (Value <= LastNamed) {
    Out.PrintValueName(Names<ManagementTypes, OneBlank>, Value);
  } else if (HasBit(Value, 31)) {
    Out.Print(Msg::OemAssigned);
  } else {
    // With 1 in the upper word, the lower one is the handle of the probe.
    Out.PrintEither(BitsOf(Value, 31, 16) == 1, Msg::ProbeOutOfRange, Msg::FutureManagementType);
  }
}

}  // namespace

constexpr Decoder SmbiosPrintEventLogAccessMethod = ByRules(Msg::AccessMethodHeader, ExplainAccessMethod);
constexpr Decoder SmbiosPrintEventLogStatus = ByRules(Msg::LogStatusHeader, ExplainLogStatus);
constexpr Decoder SmbiosPrintEventLogHeaderFormat = ByRules(Msg::HeaderFormatHeader, ExplainHeaderFormat);
constexpr Decoder SmbiosPrintEventLogRecordLength = ByRules(Msg::RecordLengthHeader, ExplainRecordLength);
constexpr Decoder SmbiosPrintEventLogType = ByValue(Msg::LogTypeHeader, Names<LogTypes, OneBlank>);
constexpr Decoder SmbiosPrintEventLogDataFormat =
    ByValue(Msg::DataFormatHeader, Names<DataFormats, OneBlank>);
constexpr Decoder SmbiosPrintPostResultsDword1 =
    ByBits(Msg::PostResults1Header, Names<PostResults1, BlanksAround>);
constexpr Decoder SmbiosPrintPostResultsDword2 =
    ByBits(Msg::PostResults2Header, Names<PostResults2, BlanksAround>);
constexpr Decoder SmbiosPrintSystemManagementType = ByRules(Msg::ManagementTypeHeader, ExplainManagementType);

void PrintLogHeaderKind(const Report& Out, UINT32 Format, StringId Unassigned) {
  if (Format >= FirstVendorCode) {
    return Out.Print(Msg::VendorHeaderFormat);
  }
  Out.PrintOneOf(Format, {Msg::NoLogHeader, Msg::Type1LogHeader}, Unassigned);
}

}  // namespace shell::smbios
