// Processors and their caches.
#include "shell/commands/smbios/decoders/decoders.h"

namespace shell::smbios {
namespace {

constexpr SMBIOS_VALUE_ROW ProcessorTypes[] = {{1, "Other"},     "Unknown",       "Central Processor",
                                               "Math Processor", "DSP Processor", "Video Processor"};

constexpr SMBIOS_VALUE_ROW Upgrades[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Daughter Board"},
    {0x04, "ZIF Socket"},
    {0x05, "Replaceable Piggy Back"},
    {0x06, "None"},
    {0x07, "LIF Socket"},
    {0x08, "Slot 1"},
    {0x09, "Slot 2"},
    {0x0A, "370-pin socket"},
    {0x0B, "Slot A"},
    {0x0C, "Slot M"},
    {0x0D, "Socket 423"},
    {0x0E, "Socket A (Socket 462)"},
    {0x0F, "Socket 478"},
    {0x10, "Socket 754"},
    {0x11, "Socket 940"},
    {0x12, "Socket 939"},
    {0x13, "Socket mPGA604"},
    {0x14, "Socket LGA771"},
    {0x15, "Socket LGA775"},
    {0x16, "Socket S1"},
    {0x17, "Socket AM2"},
    {0x18, "Socket F (1207)"},
    {0x19, "Socket LGA1366"},
    {0x1A, "Socket G34"},
    {0x1B, "Socket AM3"},
    {0x1C, "Socket C32"},
    {0x1D, "Socket LGA1156"},
    {0x1E, "Socket LGA1567"},
    {0x1F, "Socket PGA988A"},
    {0x20, "Socket BGA1288"},
    {0x21, "Socket rPGA988B"},
    {0x22, "Socket BGA1023"},
    {0x23, "Socket BGA1224"},
    {0x24, "Socket LGA1155"},
    {0x25, "Socket LGA1356"},
    {0x26, "Socket LGA2011"},
    {0x27, "Socket FS1"},
    {0x28, "Socket FS2"},
    {0x29, "Socket FM1"},
    {0x2A, "Socket FM2"},
    {0x2B, "Socket LGA2011-3"},
    {0x2C, "Socket LGA1356-3"},
};

constexpr SMBIOS_VALUE_ROW Characteristics[] = {{1, "Unknown"},
                                                "64-bit Capable",
                                                "Multi-Core",
                                                "Hardware Thread",
                                                "Execute Protection",
                                                "Enhanced Virtualization",
                                                "Power/Performance Control"};

constexpr SMBIOS_VALUE_ROW SramTypes[] = {{0, "Other"},     "Unknown",     "Non-Burst",   "Burst",
                                          "Pipeline Burst", "Synchronous", "Asynchronous"};

constexpr SMBIOS_VALUE_ROW CacheCorrections[] = {{1, "Other"}, "Unknown",        "None",
                                                 "Parity",     "Single-bit ECC", "Multi-bit ECC"};

constexpr SMBIOS_VALUE_ROW CacheTypes[] = {{1, "Other"}, "Unknown", "Instruction", "Data", "Unified"};

constexpr SMBIOS_VALUE_ROW Associativities[] = {{1, "Other"},
                                                "Unknown",
                                                "Direct Mapped",
                                                "2-way Set-Associative",
                                                "4-way Set-Associative",
                                                "Fully Associative",
                                                "8-way Set-Associative",
                                                "16-way Set-Associative",
                                                "12-way Set-Associative",
                                                "24-way Set-Associative",
                                                "32-way Set-Associative",
                                                "48-way Set-Associative",
                                                "64-way Set-Associative",
                                                "20-way Set-Associative"};

struct ReservedBit {
  UINT8 Number;
  StringId Complaint;
};

void ComplainOfFirstSet(const Report& Out, UINT32 Value, std::span<const ReservedBit> Bits) {
  const auto First = std::ranges::find_if(Bits, [&](ReservedBit Bit) { return HasBit(Value, Bit.Number); });
  if (First != Bits.end()) {
    Out.Print(First->Complaint);
  }
}

void ExplainVoltage(const Report& Out, UINT32 Value) {
  static constexpr StringId LegacyBits[] = {Msg::Volts5,  Msg::Volts3Point3, Msg::Volts2Point9, Msg::Bit3Set,
                                            Msg::Bit4Set, Msg::Bit5Set,      Msg::Bit6Set};
  if (HasBit(Value, 7)) {
    Out.Print(Msg::CurrentVoltage, BitsOf(Value, 6, 0));
  } else {
    Out.PrintSetBits(Value, LegacyBits);
  }
}

void ExplainStatus(const Report& Out, UINT32 Value) {
  static constexpr ReservedBit Reserved[] = {
      {7, Msg::Bit7Set}, {5, Msg::Bit5Set}, {4, Msg::Bit4Set}, {3, Msg::Bit3Set}};
  ComplainOfFirstSet(Out, Value, Reserved);
  Out.PrintEither(HasBit(Value, 6), Msg::SocketPopulated, Msg::SocketUnpopulated);
  Out.PrintOneOf(BitsOf(Value, 2, 0),
                 {Msg::Unknown, Msg::CpuEnabled, Msg::CpuDisabledByUser, Msg::CpuDisabledByBios, Msg::CpuIdle,
                  Msg::Reserved, Msg::Reserved, Msg::Others});
}

void ExplainCacheConfiguration(const Report& Out, UINT32 Value) {
  static constexpr ReservedBit Reserved[] = {{15, Msg::Bit15Set}, {14, Msg::Bit14Set}, {13, Msg::Bit13Set},
                                             {12, Msg::Bit12Set}, {11, Msg::Bit11Set}, {10, Msg::Bit10Set},
                                             {4, Msg::Bit4Set}};
  ComplainOfFirstSet(Out, Value, Reserved);
  Out.PrintOneOf(BitsOf(Value, 9, 8),
                 {Msg::WriteThrough, Msg::WriteBack, Msg::VariesWithAddress, Msg::Unknown});
  Out.PrintEither(HasBit(Value, 7), Msg::Enabled, Msg::Disabled);
  Out.PrintOneOf(BitsOf(Value, 6, 5), {Msg::Internal, Msg::External, Msg::Reserved, Msg::Unknown});
  Out.PrintEither(HasBit(Value, 3), Msg::Socketed, Msg::NotSocketed);
  Out.Print(Msg::CacheLevel, BitsOf(Value, 2, 0) + 1);
}

}  // namespace

constexpr Decoder SmbiosPrintProcessorType =
    ByValue(Msg::ProcessorTypeHeader, Names<ProcessorTypes, OneBlank>);
constexpr Decoder SmbiosPrintProcessorVoltage = ByRules(Msg::VoltageHeader, ExplainVoltage);
constexpr Decoder SmbiosPrintProcessorStatus = ByRules(Msg::ProcessorStatusHeader, ExplainStatus);
constexpr Decoder SmbiosPrintProcessorUpgrade = ByValue(Msg::UpgradeHeader, Names<Upgrades, NoBlank>);
constexpr Decoder SmbiosPrintProcessorCharacteristics =
    ByBits(Msg::ProcessorCharacteristicsHeader, Names<Characteristics, OneBlank>);
constexpr Decoder SmbiosPrintCacheConfiguration =
    ByRules(Msg::CacheConfigurationHeader, ExplainCacheConfiguration);
constexpr Decoder SmbiosPrintCacheSramType = ByBits(Msg::SramTypeHeader, Names<SramTypes, OneBlank>, {7, 0});
constexpr Decoder SmbiosPrintCacheErrorCorrectionType =
    ByValue(Msg::CacheCorrectionHeader, Names<CacheCorrections, NoBlank>);
constexpr Decoder SmbiosPrintCacheSystemCacheType = ByValue(Msg::CacheTypeHeader, Names<CacheTypes, NoBlank>);
constexpr Decoder SmbiosPrintCacheAssociativity =
    ByValue(Msg::AssociativityHeader, Names<Associativities, NoBlank>);

}  // namespace shell::smbios
