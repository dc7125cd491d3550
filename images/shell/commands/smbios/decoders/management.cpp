// Power and its supervision: batteries, supplies, probes, cooling and management devices.
#include "shell/commands/smbios/decoders/decoders.h"

namespace shell::smbios {
namespace {

// A probe or a cooling device keeps its status and its place or kind in one byte.
constexpr BitGroup StatusBits{7, 5};
constexpr BitGroup KindBits{4, 0};

constexpr SMBIOS_VALUE_ROW Chemistries[] = {
    {1, "Other"},           "Unknown",     "Lead Acid", "Nickel Cadmium",
    "Nickel metal hydride", "Lithium-ion", "Zinc air",  "Lithium Polymer"};

constexpr SMBIOS_VALUE_ROW Statuses[] = {{1, "Other"},   "Unknown",  "OK",
                                         "Non-critical", "Critical", "Non-recoverable"};

constexpr SMBIOS_VALUE_ROW Locations[] = {{1, "Other"},  "Unknown",        "Processor",
                                          "Disk",        "Peripheral Bay", "System Management Module",
                                          "Motherboard", "Memory Module",  "Processor Module",
                                          "Power Unit",  "Add-in Card"};

constexpr SMBIOS_VALUE_ROW CoolingTypes[] = {
    {1, "Other"},     "Unknown",          "Fan",       "Centrifugal Blower",       "Chip Fan",
    "Cabinet Fan",    "Power Supply Fan", "Heat Pipe", "Integrated Refrigeration", {0x10, "Active Cooling"},
    "Passive Cooling"};

constexpr SMBIOS_VALUE_ROW ManagementDevices[] = {{1, "Other"},
                                                  "Unknown",
                                                  "National Semiconductor LM75",
                                                  "National Semiconductor LM78",
                                                  "National Semiconductor LM79",
                                                  "National Semiconductor LM80",
                                                  "National Semiconductor LM81",
                                                  "Analog Devices ADM9240",
                                                  "Dallas Semiconductor DS1780",
                                                  "Maxim 1617",
                                                  "Genesys GL518SM",
                                                  "Winbond W83781D",
                                                  "Holtek HT82H791"};

constexpr SMBIOS_VALUE_ROW AddressTypes[] = {{1, "Other"}, "Unknown", "I/O Port", "Memory", "SM Bus"};

constexpr SMBIOS_VALUE_ROW BmcInterfaces[] = {
    {0, "Unknown"},
    "KCS: Keyboard Controller Style",
    "SMIC: Server Management Interface Chip",
    "BT: Block Transfer",
    {Range(0x04, 0xFF), "Reserved for future assignment by this specification"}};

constexpr NameTable StatusNames = Names<Statuses, BlanksAround>;
constexpr NameTable LocationNames = Names<Locations, BlanksAround>;

void ExplainManufactureDate(const Report& Out, UINT32 Value) {
  constexpr UINT32 FirstYear = 1980;
  Out.Print(Msg::ManufactureDate, BitsOf(Value, 4, 0), BitsOf(Value, 8, 5), FirstYear + BitsOf(Value, 15, 9));
}

void ExplainPowerSupply(const Report& Out, UINT32 Value) {
  if (BitsOf(Value, 15, 14) != 0) {
    Out.Print(Msg::SupplyReservedBits);
  }
  Out.Print(Msg::SupplyType);
  Out.PrintOneOf(BitsOf(Value, 13, 10),
                 {Msg::ReservedSupplyType, Msg::SupplyOther, Msg::Unknown, Msg::Linear, Msg::Switching,
                  Msg::Battery, Msg::Ups, Msg::Converter, Msg::Regulator},
                 Msg::ReservedSupplyType);
  Out.Print(Msg::SupplyStatus);
  Out.PrintOneOf(BitsOf(Value, 9, 7),
                 {Msg::UndefinedSupplyStatus, Msg::SupplyOther, Msg::Unknown, Msg::SupplyOk,
                  Msg::SupplyNonCritical, Msg::SupplyCritical},
                 Msg::UndefinedSupplyStatus);
  Out.Print(Msg::RangeSwitching);
  Out.PrintOneOf(BitsOf(Value, 6, 3),
                 {Msg::ReservedSwitching, Msg::SupplyOther, Msg::Unknown, Msg::Manual, Msg::AutoSwitch,
                  Msg::WideRange, Msg::NotApplicable},
                 Msg::ReservedSwitching);
  Out.PrintEither(HasBit(Value, 2), Msg::Unplugged, Msg::Plugged);
  Out.PrintEither(HasBit(Value, 1), Msg::SupplyPresent, Msg::SupplyAbsent);
  Out.PrintEither(HasBit(Value, 0), Msg::HotReplaceable, Msg::NotHotReplaceable);
}

}  // namespace

constexpr Decoder SmbiosPrintBatteryDeviceChemistry =
    ByValue(Msg::ChemistryHeader, Names<Chemistries, BlanksAround>);
constexpr Decoder SmbiosPrintSbdsManufactureDate =
    ByRules(Msg::ManufactureDateHeader, ExplainManufactureDate);
constexpr Decoder SmbiosPrintPowerSupplyCharacteristics = ByRules(Msg::SupplyHeader, ExplainPowerSupply);
constexpr Decoder SmbiosPrintVoltageProbeStatus = ByValue(Msg::VoltageStatusHeader, StatusNames, StatusBits);
constexpr Decoder SmbiosPrintVoltageProbeLocation =
    ByValue(Msg::VoltageLocationHeader, LocationNames, KindBits);
constexpr Decoder SmbiosPrintCoolingDeviceStatus = ByValue(Msg::CoolingStatusHeader, StatusNames, StatusBits);
constexpr Decoder SmbiosPrintCoolingDeviceType =
    ByValue(Msg::CoolingTypeHeader, Names<CoolingTypes, BlanksAround>, KindBits);
constexpr Decoder SmbiosPrintTemperatureProbeStatus =
    ByValue(Msg::TemperatureStatusHeader, StatusNames, StatusBits);
constexpr Decoder SmbiosPrintTemperatureProbeLocation =
    ByValue(Msg::TemperatureLocationHeader, LocationNames, KindBits);
constexpr Decoder SmbiosPrintCurrentProbeStatus = ByValue(Msg::CurrentStatusHeader, StatusNames, StatusBits);
constexpr Decoder SmbiosPrintCurrentProbeLocation =
    ByValue(Msg::CurrentLocationHeader, LocationNames, KindBits);
constexpr Decoder SmbiosPrintManagementDeviceType =
    ByValue(Msg::ManagementDeviceHeader, Names<ManagementDevices, BlanksAround>);
constexpr Decoder SmbiosPrintManagementDeviceAddressType =
    ByValue(Msg::AddressTypeHeader, Names<AddressTypes, BlanksAround>);
constexpr Decoder SmbiosPrintBmcInterfaceType =
    ByValue(Msg::BmcInterfaceHeader, Names<BmcInterfaces, BlanksAround>);

}  // namespace shell::smbios
