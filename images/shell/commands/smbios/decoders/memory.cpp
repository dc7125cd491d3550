// Memory: controllers and modules, arrays and devices, errors and channels.
#include <limits>

#include "base/arithmetic.h"
#include "shell/commands/smbios/decoders/decoders.h"

namespace shell::smbios {
namespace {

constexpr SMBIOS_VALUE_ROW DetectMethods[] = {{1, "Other"}, "Unknown",    "None",        "8-bit Parity",
                                              "32-bit ECC", "64-bit ECC", "128-bit ECC", "CRC"};

constexpr SMBIOS_VALUE_ROW CorrectCapabilities[] = {
    {0, "Other"},     "Unknown", "None", "Single-Bit Error Correcting", "Double-Bit Error Correcting",
    "Error Scrubbing"};

constexpr SMBIOS_VALUE_ROW Interleaves[] = {{1, "Other"},
                                            "Unknown",
                                            "One-Way Interleave",
                                            "Two-Way Interleave",
                                            "Four-Way Interleave",
                                            "Eight-Way Interleave",
                                            "Sixteen-Way Interleave"};

constexpr SMBIOS_VALUE_ROW Speeds[] = {{0, "Other"}, "Unknown", "70ns", "60ns", "50ns"};

constexpr SMBIOS_VALUE_ROW ModuleVoltages[] = {{0, "5V"}, "3.3V", "2.9V"};

constexpr SMBIOS_VALUE_ROW ModuleTypes[] = {{0, "Other"}, "Unknown",   "Standard", "Fast Page Mode",
                                            "EDO",        "Parity",    "ECC",      "SIMM",
                                            "DIMM",       "Burst EDO", "SDRAM"};

constexpr SMBIOS_VALUE_ROW ModuleErrors[] = {
    {0, "Uncorrectable errors received for the module"},
    "Correctable errors received for the module",
    "Error Status information should be obtained from the event log"};

constexpr SMBIOS_VALUE_ROW ArrayLocations[] = {{1, "Other"},
                                               "Unknown",
                                               "System board or motherboard",
                                               "ISA add-on card",
                                               "EISA add-on card",
                                               "PCI add-on card",
                                               "MCA add-on card",
                                               "PCMCIA add-on card",
                                               "Proprietary add-on card",
                                               "NuBus",
                                               {0xA0, "PC-98/C20 add-on card"},
                                               "PC-98/C24 add-on card",
                                               "PC-98/E add-on card",
                                               "PC-98/Local bus add-on card"};

constexpr SMBIOS_VALUE_ROW ArrayUses[] = {{1, "Other"},   "Unknown",          "System memory", "Video memory",
                                          "Flash memory", "Non-volatile RAM", "Cache memory"};

constexpr SMBIOS_VALUE_ROW ArrayCorrections[] = {{1, "Other"},     "Unknown",       "None", "Parity",
                                                 "Single-bit ECC", "Multi-bit ECC", "CRC"};

constexpr SMBIOS_VALUE_ROW FormFactors[] = {
    {1, "Other"}, "Unknown", "SIMM",         "SIP",  "Chip",   "DIP",   "ZIP",    "Proprietary Card",
    "DIMM",       "TSOP",    "Row of chips", "RIMM", "SODIMM", "SRIMM", "FB-DIMM"};

constexpr SMBIOS_VALUE_ROW DeviceTypes[] = {
    {0x01, "Other"},  {0x02, "Unknown"}, {0x03, "DRAM"},  {0x04, "EDRAM"}, {0x05, "VRAM"},
    {0x06, "SRAM"},   {0x07, "RAM"},     {0x08, "ROM"},   {0x09, "FLASH"}, {0x0A, "EEPROM"},
    {0x0B, "FEPROM"}, {0x0C, "EPROM"},   {0x0D, "CDRAM"}, {0x0E, "3DRAM"}, {0x0F, "SDRAM"},
    {0x10, "SGRAM"},  {0x11, "RDRAM"},   {0x12, "DDR"},   {0x13, "DDR2"},  {0x14, "DDR2 FB-DIMM"},
    {0x18, "DDR3"},   {0x19, "FBD2"},    {0x1A, "DDR4"},  {0x1B, "LPDDR"}, {0x1C, "LPDDR2"},
    {0x1D, "LPDDR3"}, {0x1E, "LPDDR4"},
};

constexpr SMBIOS_VALUE_ROW TypeDetails[] = {{1, "Other"},
                                            "Unknown",
                                            "Fast-paged",
                                            "Static column",
                                            "Pseudo-static",
                                            "RAMBUS",
                                            "Synchronous",
                                            "CMOS",
                                            "EDO",
                                            "Window DRAM",
                                            "Cache DRAM",
                                            "Non-volatile",
                                            "Registered (Buffered)",
                                            "Unbuffered (Unregistered)"};

constexpr SMBIOS_VALUE_ROW ErrorTypes[] = {{1, "Other"},
                                           "Unknown",
                                           "OK",
                                           "Bad read",
                                           "Parity error",
                                           "Single-bit error",
                                           "Double-bit error",
                                           "Multi-bit error",
                                           "Nibble error",
                                           "Checksum error",
                                           "CRC error",
                                           "Corrected single-bit error",
                                           "Corrected error",
                                           "Uncorrectable error"};

constexpr SMBIOS_VALUE_ROW Granularities[] = {
    {1, "Other"}, "Unknown", "Device level", "Memory partition level"};

constexpr SMBIOS_VALUE_ROW Operations[] = {{1, "Other"}, "Unknown", "Read", "Write", "Partial write"};

constexpr SMBIOS_VALUE_ROW ChannelTypes[] = {{1, "Other"}, "Unknown", "RamBus", "SyncLink"};

// Nothing, if it does not fit in 64 bits.
std::optional<UINT64> PowerOfTwo(UINT32 Exponent) {
  return Exponent < std::numeric_limits<UINT64>::digits ? std::optional(UINT64{1} << Exponent) : std::nullopt;
}

void ExplainBankConnections(const Report& Out, UINT32 Value) {
  constexpr UINT32 NoConnection = 0xF;
  const UINT32 Upper = BitsOf(Value, 7, 4);
  const UINT32 Lower = BitsOf(Value, 3, 0);
  if (Upper != NoConnection && Lower != NoConnection) {
    Out.Print(Msg::TwoBanks, Upper, Lower, Upper, Lower);
  } else if (const UINT32 Only = std::min(Upper, Lower); Only != NoConnection) {
    Out.Print(Msg::OneBank, Only, Only);
  } else {
    Out.Print(Msg::NoBanks);
  }
}

void ExplainModuleSize(const Report& Out, UINT32 Value) {
  constexpr UINT32 FirstCode = 0x7D;
  const UINT32 Exponent = BitsOf(Value, 6, 0);
  if (Exponent >= FirstCode) {
    Out.PrintOneOf(Exponent - FirstCode, {Msg::SizeNotDeterminable, Msg::NoMemoryEnabled, Msg::NotInstalled});
  } else if (const std::optional<UINT64> Size = PowerOfTwo(Exponent)) {
    Out.Print(Msg::ModuleSize, *Size);
  } else {
    Out.Print(Msg::Unknown);
  }
  Out.PrintEither(HasBit(Value, 7), Msg::DoubleBank, Msg::SingleBank);
}

}  // namespace

constexpr Decoder SmbiosPrintMemoryErrorDetectMethod =
    ByValue(Msg::DetectMethodHeader, Names<DetectMethods, NoBlank>);
constexpr Decoder SmbiosPrintMemoryErrorCorrectCapability =
    ByBits(Msg::CorrectCapabilityHeader, Names<CorrectCapabilities, NoBlank>);
constexpr Decoder SmbiosPrintMemoryInterleaveSupport =
    ByValue(Msg::InterleaveHeader, Names<Interleaves, NoBlank>);
constexpr Decoder SmbiosPrintMemorySpeeds = ByBits(Msg::MemorySpeedHeader, Names<Speeds, OneBlank>);
constexpr Decoder SmbiosPrintMemoryModuleVoltage =
    ByBits(Msg::ModuleVoltageHeader, Names<ModuleVoltages, OneBlank>);
constexpr Decoder SmbiosPrintMemoryModuleType = ByBits(Msg::ModuleTypeHeader, Names<ModuleTypes, OneBlank>);
constexpr Decoder SmbiosPrintBankConnections = ByRules(Msg::BankConnectionsHeader, ExplainBankConnections);
constexpr Decoder SmbiosPrintMemoryModuleSize = ByRules(Msg::ModuleSizeHeader, ExplainModuleSize);
constexpr Decoder SmbiosPrintMemoryModuleErrorStatus =
    ByBits(Msg::ModuleErrorHeader, Names<ModuleErrors, OneBlank>);
constexpr Decoder SmbiosPrintMemoryArrayLocation =
    ByValue(Msg::ArrayLocationHeader, Names<ArrayLocations, TwoBlanks>);
constexpr Decoder SmbiosPrintMemoryArrayUse = ByValue(Msg::ArrayUseHeader, Names<ArrayUses, OneBlank>);
constexpr Decoder SmbiosPrintMemoryArrayErrorCorrection =
    ByValue(Msg::ArrayCorrectionHeader, Names<ArrayCorrections, TwoBlanks>);
constexpr Decoder SmbiosPrintMemoryDeviceFormFactor =
    ByValue(Msg::FormFactorHeader, Names<FormFactors, TwoBlanks>);
constexpr Decoder SmbiosPrintMemoryDeviceType = ByValue(Msg::MemoryTypeHeader, Names<DeviceTypes, TwoBlanks>);
constexpr Decoder SmbiosPrintMemoryDeviceTypeDetail =
    ByBits(Msg::TypeDetailHeader, Names<TypeDetails, OneBlank>);
constexpr Decoder SmbiosPrintMemoryErrorType = ByValue(Msg::ErrorTypeHeader, Names<ErrorTypes, TwoBlanks>);
constexpr Decoder SmbiosPrintMemoryErrorGranularity =
    ByValue(Msg::GranularityHeader, Names<Granularities, TwoBlanks>);
constexpr Decoder SmbiosPrintMemoryErrorOperation =
    ByValue(Msg::OperationHeader, Names<Operations, TwoBlanks>);
constexpr Decoder SmbiosPrintMemoryChannelType =
    ByValue(Msg::ChannelTypeHeader, Names<ChannelTypes, BlanksAround>);

void SmbiosPrintMaxMemoryModuleSize(const Report& Out, UINT32 SizeExponent, Result<UINT8> SlotCount) {
  const std::optional<UINT64> Size = PowerOfTwo(SizeExponent);
  Out.Print(Msg::LargestModule);
  if (Size) {
    Out.Print(u"%lu MB\n", *Size);
  } else {
    Out.Print(Msg::Unknown);
  }
  if (Out.Level() < SHOW_DETAIL || !SlotCount) {
    return;
  }
  Out.Print(Msg::LargestMemory);
  if (const auto Total = Size ? CheckedMultiply(*Size, *SlotCount) : std::nullopt) {
    Out.Print(Msg::SizeProduct, *Size, *SlotCount, *Total);
  } else {
    Out.Print(Msg::Unknown);
  }
}

}  // namespace shell::smbios
