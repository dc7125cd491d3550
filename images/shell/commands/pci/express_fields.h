// The registers of the PCI Express capability, and the meaning of their bits.
#pragma once

#include "shell/commands/pci/messages.h"
#include "shell/commands/pci/registers.h"

namespace shell::pci::express {

// Reaches to the end of the last register in the table: root status starts at 0x20 and takes 4
// bytes, and 0x24 is 36. A later register needs a larger copy.
inline constexpr UINTN CapabilitySize = 36;
inline constexpr Field Capabilities = Word(0x02);
// Also used as a shift count on PortTypes, which has a bit for each of the 16 values of this
// field.
inline constexpr Field PortType = Capabilities.Bits(7, 4);
inline constexpr Field SlotImplemented = Capabilities.Bit(8);
inline constexpr Field LinkCapabilities = Dword(0x0C);
// Handed on to PcieExplainExtendedSpace once the table has been printed.
inline constexpr Field MaximumLinkWidth = LinkCapabilities.Bits(9, 4);

// Sets of device and port types: bit N stands for type N.
using PortTypes = UINT16;
inline constexpr PortTypes Endpoint = 1 << 0;
inline constexpr PortTypes LegacyEndpoint = 1 << 1;
inline constexpr PortTypes RootPort = 1 << 4;
inline constexpr PortTypes UpstreamPort = 1 << 5;
inline constexpr PortTypes DownstreamPort = 1 << 6;
inline constexpr PortTypes BridgeToPci = 1 << 7;
inline constexpr PortTypes IntegratedEndpoint = 1 << 9;
inline constexpr PortTypes EventCollector = 1 << 10;
// Includes the type numbers that have no constant here, so a port of unknown type still has its
// general fields explained.
inline constexpr PortTypes AnyType = UINT16_MAX;
// Bits 0, 1 and 9, which is 0x0203.
inline constexpr PortTypes Endpoints = Endpoint | LegacyEndpoint | IntegratedEndpoint;
inline constexpr PortTypes SlotPorts = RootPort | DownstreamPort;
// Exclusive or removes types only because AnyType has every bit set: 0xFFFF ^ 0x0600 is 0xF9FF.
// These two types sit inside the root complex and have no link to describe.
inline constexpr PortTypes Linked = AnyType ^ (IntegratedEndpoint | EventCollector);
// Used for the read completion boundary, which is not shown for either kind of switch port.
inline constexpr PortTypes NotSwitchPorts = AnyType ^ (UpstreamPort | DownstreamPort);
// The ports at the upstream end of a link, which may disable it. Removing 0x02A3 leaves 0xFD5C, in
// which the root port, the downstream port and the unlisted types remain.
inline constexpr PortTypes LinkOwners = AnyType ^ (Endpoints | UpstreamPort | BridgeToPci);

// The wording of a field's values: one format for each value from 0, with '|' between them. The last
// serves for all higher values too.
inline constexpr CHAR8 Decimal[] = "%d";
inline constexpr CHAR8 HexByte[] = "0x%02x";
inline constexpr CHAR8 HexWord[] = "0x%04x";
inline constexpr CHAR8 Lanes[] = "x%d";
// The position is the type number, so the order must agree with the bit numbers above: the fifth
// name, for type 4, is the root port. Types 11 to 15 share the last entry.
inline constexpr CHAR8 PciePortTypeNames[] =
    "PCI Express Endpoint|Legacy PCI Express Endpoint|Unknown Type|Unknonw Type|"
    "Root Port of PCI Express Root Complex|Upstream Port of PCI Express Switch|"
    "Downstream Port of PCI Express Switch|PCI Express to PCI/PCI-X Bridge|PCI/PCI-X to PCI Express Bridge|"
    "Root Complex Integrated Endpoint|Root Complex Event Collector|Unknown Type";
// Value N stands for 128 << N bytes up to N = 5, which is 4096; 6 and 7 fall to "Unknown". Both
// the payload and the read request fields use it.
inline constexpr CHAR8 TransferSizes[] =
    "128 bytes|256 bytes|512 bytes|1024 bytes|2048 bytes|4096 bytes|Unknown";
// Eight wordings for a field of three bits, so each value has its own. The same holds for the
// three latency lists that follow.
inline constexpr CHAR8 AcceptableL0sLatencies[] =
    "Maximum of 64 ns|Maximum of 128 ns|Maximum of 256 ns|Maximum of 512 ns|"
    "Maximum of 1 us|Maximum of 2 us|Maximum of 4 us|No limit";
inline constexpr CHAR8 AcceptableL1Latencies[] =
    "Maximum of 1 us|Maximum of 2 us|Maximum of 4 us|Maximum of 8 us|"
    "Maximum of 16 us|Maximum of 32 us|Maximum of 64 us|No limit";
inline constexpr CHAR8 L0sExitLatencies[] =
    "Less than 64ns|64ns to less than 128ns|128ns to less than 256ns|256ns to less than 512ns|"
    "512ns to less than 1us|1us to less than 2us|2us-4us|More than 4us";
inline constexpr CHAR8 L1ExitLatencies[] =
    "Less than 1us|1us to less than 2us|2us to less than 4us|4us to less than 8us|"
    "8us to less than 16us|16us to less than 32us|32us-64us|More than 64us";
// The factor for the power limit value beside it, in watts: a value of 0x19 with scale 1 means 25
// times 0.1, or 2.5 W.
inline constexpr CHAR8 PowerLimitScales[] = "1.0x|0.1x|0.01x|0.001x";
// Shared by the attention and power indicators; 0 is not a valid setting.
inline constexpr CHAR8 IndicatorStates[] = "Reserved|On|Blink|Off";

// One line: "  Name(High:Low):", and the value in the register's column.
struct Meaning {
  // The defaults let a line stop early: without further arguments the value is shown in decimal,
  // for every port type, in the register's column. High comes before low.
  constexpr Meaning(const CHAR8* Called, UINT8 HighBit, UINT8 LowBit, const CHAR8* Wording = Decimal,
                    PortTypes Having = AnyType, UINT8 OwnColumn = 0)
      : Name(Called), Values(Wording), High(HighBit), Low(LowBit), Types(Having), Column(OwnColumn) {}

  const CHAR8* Name;
  const CHAR8* Values;
  UINT8 High;
  UINT8 Low;
  // Ports outside this set do not get the line, even when the rest of the register is explained.
  PortTypes Types;
  UINT8 Column;  // 0 for the register's
};

// Equal high and low bits make ShowMeaning print "(8):" and not "(8:8):". There is no parameter
// for a column, so a single bit that needs its own is written out as a Meaning.
constexpr Meaning Flag(const CHAR8* Name, UINT8 Bit, const CHAR8* Values = Decimal,
                       PortTypes Types = AnyType) {
  return {Name, Bit, Bit, Values, Types};
}

// The slot bit is listed only for the ports that can have a slot, the same set that Implements
// tests before it looks at the bit.
inline constexpr Meaning CapabilitiesBits[] = {
    {"Capability Version", 3, 0, HexWord},
    {"Device/PortType", 7, 4, PciePortTypeNames},
    Flag("Slot Implemented", 8, Decimal, SlotPorts),
    {"Interrupt Message Number", 13, 9, "0x%05x"},
};

// Acceptable latencies and function level reset concern endpoints, and the captured power limit
// concerns upstream ports, so one device never shows all of these lines.
inline constexpr Meaning DeviceCapabilitiesBits[] = {
    {"Max_Payload_Size Supported", 2, 0, TransferSizes},
    {"Phantom Functions Supported", 4, 3},
    Flag("Extended Tag Field Supported", 5, "5-bit Tag field supported|8-bit Tag field supported"),
    {"Endpoint L0s Acceptable Latency", 8, 6, AcceptableL0sLatencies, Endpoints},
    {"Endpoint L1 Acceptable Latency", 11, 9, AcceptableL1Latencies, Endpoints},
    Flag("Role-based Error Reporting", 15),
    {"Captured Slot Power Limit Value", 25, 18, HexByte, UpstreamPort},
    {"Captured Slot Power Limit Scale", 27, 26, PowerLimitScales, UpstreamPort},
    Flag("Function Level Reset Capability", 28, Decimal, Endpoints),
};

// Bit 15 has this meaning only on a bridge to PCI, so other types do not show it. The size fields
// are the settings in force, whereas the capabilities register gives the largest supported
// payload.
inline constexpr Meaning DeviceControlBits[] = {
    Flag("Correctable Error Reporting Enable", 0),
    Flag("Non-Fatal Error Reporting Enable", 1),
    Flag("Fatal Error Reporting Enable", 2),
    Flag("Unsupported Request Reporting Enable", 3),
    Flag("Enable Relaxed Ordering", 4),
    {"Max_Payload_Size", 7, 5, TransferSizes},
    Flag("Extended Tag Field Enable", 8),
    Flag("Phantom Functions Enable", 9),
    Flag("Auxiliary (AUX) Power PM Enable", 10),
    Flag("Enable No Snoop", 11),
    {"Max_Read_Request_Size", 14, 12, TransferSizes},
    {"Bridge Configuration Retry Enable", 15, 15, Decimal, BridgeToPci, /*OwnColumn=*/42},
};

// Hardware keeps the four error bits set until software writes ones to them, so they may tell of
// errors long past. Reading them here clears nothing.
inline constexpr Meaning DeviceStatusBits[] = {
    Flag("Correctable Error Detected", 0), Flag("Non-Fatal Error Detected", 1),
    Flag("Fatal Error Detected", 2),       Flag("Unsupported Request Detected", 3),
    Flag("AUX Power Detected", 4),         Flag("Transactions Pending", 5),
};

// Speed codes 0 and 4 to 15 are shown as "Unknown". The width is the number of lanes itself, so 16
// is printed as "x16".
inline constexpr Meaning LinkCapabilitiesBits[] = {
    {"Maximum Link Speed", 3, 0, "Unknown|2.5 GT/s|5.0 GT/s|8.0 GT/s|Unknown"},
    {"Maximum Link Width", 9, 4, Lanes},
    {"Active State Power Management Support", 11, 10,
     "Not Supported|L0s Supported|L1 Supported|L0s and L1 Supported"},
    {"L0s Exit Latency", 14, 12, L0sExitLatencies},
    {"L1 Exit Latency", 17, 15, L1ExitLatencies},
    Flag("Clock Power Management", 18),
    Flag("Surprise Down Error Reporting Capable", 19),
    Flag("Data Link Layer Link Active Reporting Capable", 20),
    Flag("Link Bandwidth Notification Capability", 21),
    {"Port Number", 31, 24, HexByte},
};

// In the first field bit 0 stands for L0s and bit 1 for L1, so 3 enables both.
inline constexpr Meaning LinkControlBits[] = {
    {"Active State Power Management Control", 1, 0,
     "Disabled|L0s Entry Enabled|L1 Entry Enabled|L0s and L1 Entry Enabled"},
    Flag("Read Completion Boundary (RCB)", 3, "64 byte|128 byte", NotSwitchPorts),
    Flag("Link Disable", 4, Decimal, LinkOwners),
    Flag("Common Clock Configuration", 6),
    Flag("Extended Synch", 7),
    Flag("Enable Clock Power Management", 8),
    Flag("Hardware Autonomous Width Disable", 9),
    Flag("Link Bandwidth Management Interrupt Enable", 10),
    Flag("Link Autonomous Bandwidth Interrupt Enable", 11),
};

// The speed and width in use, which can be lower than the maxima in the link capabilities.
inline constexpr Meaning LinkStatusBits[] = {
    {"Current Link Speed", 3, 0, "Reserved|2.5 GT/s|5.0 GT/s|8.0 GT/s|Reserved"},
    {"Negotiated Link Width", 9, 4, Lanes},
    Flag("Link Training", 11),
    Flag("Slot Clock Configuration", 12),
    Flag("Data Link Layer Link Active", 13),
    Flag("Link Bandwidth Management Status", 14),
    Flag("Link Autonomous Bandwidth Status", 15),
};

// The slot power limit is the value times the scale, as with the captured limit of an upstream
// port.
inline constexpr Meaning SlotCapabilitiesBits[] = {
    Flag("Attention Button Present", 0),
    Flag("Power Controller Present", 1),
    Flag("MRL Sensor Present", 2),
    Flag("Attention Indicator Present", 3),
    Flag("Power Indicator Present", 4),
    Flag("Hot-Plug Surprise", 5),
    Flag("Hot-Plug Capable", 6),
    {"Slot Power Limit Value", 14, 7, HexByte},
    {"Slot Power Limit Scale", 16, 15, PowerLimitScales},
    Flag("Electromechanical Interlock Present", 17),
    Flag("No Command Completed Support", 18),
    {"Physical Slot Number", 31, 19},
};

// The power controller bit is inverted: 0 turns the slot's power on and 1 turns it off, hence the
// order of its wording.
inline constexpr Meaning SlotControlBits[] = {
    Flag("Attention Button Pressed Enable", 0),
    Flag("Power Fault Detected Enable", 1),
    Flag("MRL Sensor Changed Enable", 2),
    Flag("Presence Detect Changed Enable", 3),
    Flag("Command Completed Interrupt Enable", 4),
    Flag("Hot-Plug Interrupt Enable", 5),
    {"Attention Indicator Control", 7, 6, IndicatorStates},
    {"Power Indicator Control", 9, 8, IndicatorStates},
    Flag("Power Controller Control", 10, "Power On|Power Off"),
    Flag("Electromechanical Interlock Control", 11),
    Flag("Data Link Layer State Changed Enable", 12),
};

// Bits 0 to 4 and 8 record events until software clears them, while bits 5 to 7 show the present
// state of the slot.
inline constexpr Meaning SlotStatusBits[] = {
    Flag("Attention Button Pressed", 0),
    Flag("Power Fault Detected", 1),
    Flag("MRL Sensor Changed", 2),
    Flag("Presence Detect Changed", 3),
    Flag("Command Completed", 4),
    Flag("MRL Sensor State", 5, "MRL  Closed|MRL  Opened"),
    Flag("Presence Detect State", 6, "Slot Empty|Card Present in slot"),
    Flag("Electromechanical Interlock Status", 7,
         "Electromechanical Interlock Disengaged|Electromechanical Interlock Engaged"),
    Flag("Data Link Layer State Changed", 8),
};

// The first three choose which errors reported below this root port raise a system error. The last
// takes effect only if the root capabilities offer the feature.
inline constexpr Meaning RootControlBits[] = {
    Flag("System Error on Correctable Error Enable", 0), Flag("System Error on Non-Fatal Error Enable", 1),
    Flag("System Error on Fatal Error Enable", 2),       Flag("PME Interrupt Enable", 3),
    Flag("CRS Software Visibility Enable", 4),
};

inline constexpr Meaning RootCapabilitiesBits[] = {Flag("CRS Software Visibility", 0)};

// The requester ID holds the bus in bits 15:8, the device in 7:3 and the function in 2:0, so
// 0x0100 is bus 1, device 0, function 0. It has meaning only while PME Status is set.
inline constexpr Meaning RootStatusBits[] = {
    {"PME Requester ID", 15, 0, HexWord},
    Flag("PME Status", 16),
    Flag("PME Pending", 17),
};

// Decides whether the fields of a register are explained for a port. Implements tests Link, Slot
// and Root; All and Device apply to every port.
enum class PCIE_FIELD_GROUP : UINT8 { All, Device, Link, Slot, Root };

struct PCIE_EXPLAIN_ROW {
  // A message that takes the offset and then the raw value of the register.
  StringId Token;
  // The offset counts from the start of the capability, not of configuration space.
  Field Register;
  // Has a default, as the members after it do, so that a row may consist of a message and a
  // register alone.
  PCIE_FIELD_GROUP Group = PCIE_FIELD_GROUP::All;
  UINT8 Column = 0;  // in which the values of its fields stand
  // A view of one of the arrays above. Where it is empty, only the raw value is printed.
  std::span<const Meaning> Meanings;
};

// Registers are printed in this order. To keep the values aligned, a column must exceed the
// longest label of its list: "  Electromechanical Interlock Status(7):" has 40 characters, so slot
// status uses 41. The first two rows are the capability's header and have no fields to explain.
inline constexpr PCIE_EXPLAIN_ROW PcieRegisterTable[] = {
    {Msg::CapabilityId, Byte(0x00)},
    {Msg::NextCapability, Byte(0x01)},
    {Msg::ExpressCapabilities, Capabilities, PCIE_FIELD_GROUP::All, 36, CapabilitiesBits},
    {Msg::DeviceCapabilities, Dword(0x04), PCIE_FIELD_GROUP::Device, 44, DeviceCapabilitiesBits},
    {Msg::DeviceControl, Word(0x08), PCIE_FIELD_GROUP::Device, 44, DeviceControlBits},
    {Msg::DeviceStatus, Word(0x0A), PCIE_FIELD_GROUP::Device, 44, DeviceStatusBits},
    {Msg::LinkCapabilities, LinkCapabilities, PCIE_FIELD_GROUP::Link, 54, LinkCapabilitiesBits},
    {Msg::LinkControl, Word(0x10), PCIE_FIELD_GROUP::Link, 54, LinkControlBits},
    {Msg::LinkStatus, Word(0x12), PCIE_FIELD_GROUP::Link, 54, LinkStatusBits},
    {Msg::SlotCapabilities, Dword(0x14), PCIE_FIELD_GROUP::Slot, 54, SlotCapabilitiesBits},
    {Msg::SlotControl, Word(0x18), PCIE_FIELD_GROUP::Slot, 54, SlotControlBits},
    {Msg::SlotStatus, Word(0x1A), PCIE_FIELD_GROUP::Slot, 41, SlotStatusBits},
    {Msg::RootControl, Word(0x1C), PCIE_FIELD_GROUP::Root, 48, RootControlBits},
    {Msg::RootCapabilities, Word(0x1E), PCIE_FIELD_GROUP::Root, 48, RootCapabilitiesBits},
    {Msg::RootStatus, Dword(0x20), PCIE_FIELD_GROUP::Root, 48, RootStatusBits},
};

}  // namespace shell::pci::express
