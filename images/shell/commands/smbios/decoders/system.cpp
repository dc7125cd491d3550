// The system as a whole: its board, its chassis, and how it starts and is guarded.
#include "shell/commands/smbios/decoders/decoders.h"

namespace shell::smbios {
namespace {

constexpr SMBIOS_VALUE_ROW StructureTypes[] = {
    {0, "BIOS Information"},
    {1, "System Information"},
    {2, "Baseboard Information"},
    {3, "System Enclosure or Chassis"},
    {4, "Processor Information"},
    {5, "Memory Controller Information"},
    {6, "Memory Module Information"},
    {7, "Cache Information"},
    {8, "Port Connector Information"},
    {9, "System Slots"},
    {10, "On Board Devices Information"},
    {11, "OEM Strings"},
    {12, "System Configuration Options"},
    {13, "BIOS Language Information"},
    {14, "Group Associations"},
    {15, "System Event Log"},
    {16, "Physical Memory Array"},
    {17, "Memory Device"},
    {18, "32-Bit Memory Error Information"},
    {19, "Memory Array Mapped Address"},
    {20, "Memory Device Mapped Address"},
    {21, "Built-in Pointing Device"},
    {22, "Portable Battery"},
    {23, "System Reset"},
    {24, "Hardware Security"},
    {25, "System Power Controls"},
    {26, "Voltage Probe"},
    {27, "Cooling Device"},
    {28, "Temperature Probe"},
    {29, "Electrical Current Probe"},
    {30, "Out-of-Band Remote Access"},
    {31, "Boot Integrity Services (BIS) Entry Point"},
    {32, "System Boot Information"},
    {33, "64-Bit Memory Error Information"},
    {34, "Management Device"},
    {35, "Management Device Component"},
    {36, "Management Device Threshold Data"},
    {37, "Memory Channel"},
    {38, "IPMI Device Information"},
    {39, "System Power Supply"},
    {40, "Additional Information"},
    {41, "Onboard Devices Extended Information"},
    {42, "Management Controller Host Interface"},
    {126, "Inactive"},
    {127, "End-of-Table "},
};

constexpr SMBIOS_VALUE_ROW WakeupTypes[] = {{0, "Reserved"}, "Other",      "Unknown",
                                            "APM Timer",     "Modem Ring", "LAN Remote",
                                            "Power Switch",  "PCI PME#",   "AC Power Restored"};

constexpr SMBIOS_VALUE_ROW BoardFeatures[] = {{0, "Hosting board"},
                                              "Requires at least one daughter board or auxiliary card",
                                              "Removable",
                                              "Replaceable",
                                              "Hot swappable"};

constexpr SMBIOS_VALUE_ROW BoardTypes[] = {{1, "Unknown"},
                                           "Other",
                                           "Server Blade",
                                           "Connectivity Switch",
                                           "System Management Module",
                                           "Processor Module",
                                           "I/O Module",
                                           "Memory Module",
                                           "Daughter board",
                                           "Motherboard (includes processor, memory, and I/O)",
                                           "Processor/Memory Module",
                                           "Processor/IO Module",
                                           "Interconnect board"};

constexpr SMBIOS_VALUE_ROW ChassisTypes[] = {
    {0x01, "Other"},
    {0x02, "Unknown"},
    {0x03, "Desktop"},
    {0x04, "Low Profile Desktop"},
    {0x05, "Pizza Box"},
    {0x06, "Mini Tower"},
    {0x07, "Tower"},
    {0x08, "Portable"},
    {0x09, "Laptop"},
    {0x0A, "Notebook"},
    {0x0B, "Hand Held"},
    {0x0C, "Docking Station"},
    {0x0D, "All in One"},
    {0x0E, "Sub Notebook"},
    {0x0F, "Space-saving"},
    {0x10, "Lunch Box"},
    {0x11, "Main Server Chassis"},
    {0x12, "Expansion Chassis"},
    {0x13, "SubChassis"},
    {0x14, "Bus Expansion Chassis"},
    {0x15, "Peripheral Chassis"},
    {0x16, "RAID Chassis"},
    {0x17, "Rack Mount Chassis"},
    {0x18, "Sealed-case PC"},
    {0x19, "Multi-system chassis"},
    {0x1A, "Compact PCI"},
    {0x1B, "Advanced TCA"},
    {0x1C, "Blade"},
    {0x1D, "Blade Enclosure"},
};

constexpr SMBIOS_VALUE_ROW ChassisStates[] = {{1, "Other"}, "Unknown",  "Safe",
                                              "Warning",    "Critical", "Non-recoverable"};

constexpr SMBIOS_VALUE_ROW ChassisSecurity[] = {
    {1, "Other"}, "Unknown", "None", "External interface locked out", "External interface enabled"};

void ExplainChassisType(const Report& Out, UINT32 Value) {
  Out.PrintValueName(Names<ChassisTypes, TwoBlanks>, BitsOf(Value, 6, 0));
  if (HasBit(Value, 7)) {
    Out.Print(Msg::ChassisLock);
  }
}

void ExplainBootStatus(const Report& Out, UINT32 Value) {
  constexpr UINT32 FirstOfVendor = 128;
  constexpr UINT32 FirstOfProduct = 192;
  if (Value >= FirstOfVendor) {
    return Out.PrintEither(Value >= FirstOfProduct, Msg::ProductBootStatus, Msg::VendorBootStatus);
  }
  Out.PrintOneOf(
      Value,
      {Msg::NoErrors, Msg::NoBootableMedia, Msg::LoadFailed, Msg::FirmwareSawFailure, Msg::SystemSawFailure,
       Msg::UserRequestedBoot, Msg::SecurityViolation, Msg::RequestedImage, Msg::WatchdogExpired},
      Msg::FutureBootStatus);
}

void ExplainResetCapabilities(const Report& Out, UINT32 Value) {
  if (BitsOf(Value, 7, 6) != 0) {
    Out.Print(Msg::ResetReservedBits);
  }
  Out.PrintEither(HasBit(Value, 5), Msg::HasWatchdog, Msg::HasNoWatchdog);
  Out.Print(Msg::BootOptionOnLimit);
  Out.PrintOneOf(BitsOf(Value, 4, 3),
                 {Msg::Reserved, Msg::OperatingSystem, Msg::SystemUtilities, Msg::NoRebootOnLimit});
  Out.Print(Msg::BootOption);
  Out.PrintOneOf(BitsOf(Value, 2, 1),
                 {Msg::Reserved, Msg::OperatingSystem, Msg::SystemUtilities, Msg::NoReboot});
  Out.Print(HasBit(Value, 0) ? u"The system reset is enabled by the user\n"
                             : u"The system reset is disabled by the user\n");
}

void ExplainHardwareSecurity(const Report& Out, UINT32 Value) {
  static constexpr std::pair<StringId, BitGroup> Settings[] = {{Msg::PowerOnPassword, {7, 6}},
                                                               {Msg::KeyboardPassword, {5, 4}},
                                                               {Msg::AdministratorPassword, {3, 2}},
                                                               {Msg::FrontPanelReset, {1, 0}}};
  for (const auto& [Label, Bits] : Settings) {
    Out.Print(Label);
    Out.PrintOneOf(Bits.Of(Value), {Msg::Disabled, Msg::Enabled, Msg::NotImplemented, Msg::Unknown});
  }
}

void ExplainConnections(const Report& Out, UINT32 Value) {
  if (BitsOf(Value, 7, 2) != 0) {
    Out.Print(Msg::ConnectionsReservedBits);
  }
  Out.PrintEither(HasBit(Value, 1), Msg::OutboundEnabled, Msg::OutboundDisabled);
  Out.PrintEither(HasBit(Value, 0), Msg::InboundEnabled, Msg::InboundDisabled);
}

}  // namespace

constexpr Decoder SmbiosPrintStructureType =
    ByValue(Msg::StructureTypeHeader, Names<StructureTypes, OneBlank>);
constexpr Decoder SmbiosPrintSystemWakeupType = ByValue(Msg::WakeupTypeHeader, Names<WakeupTypes, OneBlank>);
constexpr Decoder SmbiosPrintBaseBoardFeatureFlags =
    ByBits(Msg::BoardFeaturesHeader, Names<BoardFeatures, OneBlank>);
constexpr Decoder SmbiosPrintBaseBoardType = ByValue(Msg::BoardTypeHeader, Names<BoardTypes, OneBlank>);
constexpr Decoder SmbiosPrintChassisType = ByRules(Msg::ChassisTypeHeader, ExplainChassisType);
constexpr Decoder SmbiosPrintChassisState = ByValue(Msg::ChassisStateHeader, Names<ChassisStates, OneBlank>);
constexpr Decoder SmbiosPrintChassisSecurityStatus =
    ByValue(Msg::ChassisSecurityHeader, Names<ChassisSecurity, OneBlank>);
constexpr Decoder SmbiosPrintBootStatus = ByRules(Msg::BootStatusHeader, ExplainBootStatus);
constexpr Decoder SmbiosPrintResetCapabilities = ByRules(Msg::ResetHeader, ExplainResetCapabilities);
constexpr Decoder SmbiosPrintHardwareSecurity = ByRules(Msg::SecurityHeader, ExplainHardwareSecurity);
constexpr Decoder SmbiosPrintRemoteAccessConnections = ByRules(Msg::ConnectionsHeader, ExplainConnections);

}  // namespace shell::smbios
