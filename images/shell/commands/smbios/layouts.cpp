/*
 * Maps a structure type number to the table of rows that PrintFields walks to show it. Rows print
 * in table order, which need not be offset order, and two rows may read the same bytes. Offsets
 * count from the start of the structure, whose first four bytes, the SMBIOS header, have no row.
 * The tables have static storage, so the views that LayoutOf returns stay valid. A new type needs
 * a table and an entry in Layouts.
 */
#include "shell/commands/smbios/layouts.h"

#include "shell/commands/smbios/decoders/decoders.h"
#include "shell/commands/smbios/event_log.h"
#include "shell/commands/smbios/special_fields.h"

namespace shell::smbios {
namespace {

// PrintField narrows the quadword at 0x0A to 32 bits for its decoder. The release numbers are
// gated with From(2, 4), so in an older table they are skipped even when the structure is long
// enough to hold them.
constexpr Field Bios[] = {
    Text(0x04, "Vendor"),
    Text(0x05, "BiosVersion"),
    Decimal(Word(0x06), "BiosSegment"),
    Text(0x08, "BiosReleaseDate"),
    Custom(Byte(0x09), PrintBiosSize),
    Coded(Qword(0x0A), SmbiosPrintBiosCharacteristics),
    Coded(Byte(0x12), SmbiosPrintBiosCharacteristicsExt1),
    Coded(Byte(0x13), SmbiosPrintBiosCharacteristicsExt2),
    Decimal(Byte(0x14), "SystemBiosMajorRelease").From(2, 4),
    Decimal(Byte(0x15), "SystemBiosMinorRelease").From(2, 4),
    Decimal(Byte(0x16), "EmbeddedControllerFirmwareMajorRelease").From(2, 4),
    Decimal(Byte(0x17), "EmbeddedControllerFirmwareMinorRelease").From(2, 4),
};

// The 16 bytes at 0x08 run to 0x17, so the wake-up type follows at 0x18. They go out as a dump,
// since no single number holds them.
constexpr Field System[] = {
    Text(0x04, "Manufacturer"),
    Text(0x05, "ProductName"),
    Text(0x06, "Version"),
    Text(0x07, "SerialNumber"),
    Dump(0x08, 16, "Uuid"),
    Coded(Byte(0x18), SmbiosPrintSystemWakeupType),
    Text(0x19, "SKUNumber").From(2, 4),
    Text(0x1A, "Family").From(2, 4),
};

constexpr Field Baseboard[] = {
    Text(0x04, "Manufacturer"),
    Text(0x05, "ProductName"),
    Text(0x06, "Version"),
    Text(0x07, "SerialNumber"),
    Text(0x08, "AssetTag"),
    Coded(Byte(0x09), SmbiosPrintBaseBoardFeatureFlags),
    Text(0x0A, "LocationInChassis"),
    Hex(Word(0x0B), "ChassisHandle"),
    Coded(Byte(0x0D), SmbiosPrintBaseBoardType),
};

// The type byte is shown as a plain number with bit 7, the SMBIOS lock flag, still in it, so 0x83
// reads 131, and then through its decoder. Three states share one decoder, so a Say row leads into
// each. It names the same byte as the value, so a short record drops both together.
constexpr Field Chassis[] = {
    Text(0x04, "Manufacturer"),
    Decimal(Byte(0x05), "Type"),
    Coded(Byte(0x05), SmbiosPrintChassisType),
    Text(0x06, "Version"),
    Text(0x07, "SerialNumber"),
    Text(0x08, "AssetTag"),
    Say(Byte(0x09), Msg::BootupState),
    Coded(Byte(0x09), SmbiosPrintChassisState),
    Say(Byte(0x0A), Msg::PowerSupplyState),
    Coded(Byte(0x0A), SmbiosPrintChassisState),
    Say(Byte(0x0B), Msg::ThermalState),
    Coded(Byte(0x0B), SmbiosPrintChassisState),
    Say(Byte(0x0C), Msg::SecurityStatus),
    Coded(Byte(0x0C), SmbiosPrintChassisSecurityStatus),
    Dump(0x0D, 4, "OemDefined").From(2, 3),
};

// PrintFamily gets the whole record besides the byte at 0x06. The 8-bit counts at 0x23 to 0x25 and
// the 16-bit ones from 0x2A are separate rows with separate gates: a 2.5 table can show the first
// three, a 3.0 table all six.
constexpr Field Processor[] = {
    Text(0x04, "SocketDesignation"),
    Coded(Byte(0x05), SmbiosPrintProcessorType),
    Custom(Byte(0x06), PrintFamily),
    Text(0x07, "ProcessorManufacture"),
    Dump(0x08, 8, "ProcessorId"),
    Text(0x10, "ProcessorVersion"),
    Coded(Byte(0x11), SmbiosPrintProcessorVoltage),
    Decimal(Word(0x12), "ExternalClock"),
    Decimal(Word(0x14), "MaxSpeed"),
    Decimal(Word(0x16), "CurrentSpeed"),
    Coded(Byte(0x18), SmbiosPrintProcessorStatus),
    Coded(Byte(0x19), SmbiosPrintProcessorUpgrade),
    Hex(Word(0x1A), "L1CacheHandle"),
    Hex(Word(0x1C), "L2CacheHandle"),
    Hex(Word(0x1E), "L3CacheHandle"),
    Text(0x20, "SerialNumber").From(2, 3),
    Text(0x21, "AssetTag").From(2, 3),
    Text(0x22, "PartNumber").From(2, 3),
    Decimal(Byte(0x23), "CoreCount").From(2, 5),
    Decimal(Byte(0x24), "EnabledCoreCount").From(2, 5),
    Decimal(Byte(0x25), "ThreadCount").From(2, 5),
    Coded(Word(0x26), SmbiosPrintProcessorCharacteristics).From(2, 5),
    Decimal(Word(0x2A), "CoreCount2").From(3, 0),
    Decimal(Word(0x2C), "EnabledCoreCount2").From(3, 0),
    Decimal(Word(0x2E), "ThreadCount2").From(3, 0),
};

// The Supported and Current messages tell apart two runs of one decoder. The slot count at 0x0E is
// shown and then passed to a routine for the handles. Their number varies, so a row with a fixed
// offset could not describe anything that follows them.
constexpr Field MemoryController[] = {
    Coded(Byte(0x04), SmbiosPrintMemoryErrorDetectMethod),
    Coded(Byte(0x05), SmbiosPrintMemoryErrorCorrectCapability),
    Say(Byte(0x06), Msg::Supported),
    Coded(Byte(0x06), SmbiosPrintMemoryInterleaveSupport),
    Say(Byte(0x07), Msg::Current),
    Coded(Byte(0x07), SmbiosPrintMemoryInterleaveSupport),
    Custom(Byte(0x08), PrintLargestModule),
    Coded(Word(0x09), SmbiosPrintMemorySpeeds),
    Coded(Word(0x0B), SmbiosPrintMemoryModuleType),
    Coded(Byte(0x0D), SmbiosPrintMemoryModuleVoltage),
    Decimal(Byte(0x0E), "AssociatedMemorySlotNum"),
    Custom(Byte(0x0E), SmbiosPrintMemorySlotHandles),
};

constexpr Field MemoryModule[] = {
    Text(0x04, "SocketDesignation"),
    Coded(Byte(0x05), SmbiosPrintBankConnections),
    Decimal(Byte(0x06), "CurrentSpeed"),
    Coded(Word(0x07), SmbiosPrintMemoryModuleType),
    Say(Byte(0x09), Msg::InstalledSize),
    Coded(Byte(0x09), SmbiosPrintMemoryModuleSize),
    Say(Byte(0x0A), Msg::EnabledSize),
    Coded(Byte(0x0A), SmbiosPrintMemoryModuleSize),
    Coded(Byte(0x0B), SmbiosPrintMemoryModuleErrorStatus),
};

// Both size words appear as stored. SMBIOS keeps a granularity flag in bit 15, so 0x8010 prints as
// 0x8010 and is not converted to kilobytes.
constexpr Field Cache[] = {
    Text(0x04, "SocketDesignation"),
    Coded(Word(0x05), SmbiosPrintCacheConfiguration),
    Hex(Word(0x07), "MaximumCacheSize"),
    Hex(Word(0x09), "InstalledSize"),
    Hex(Word(0x0B), "SupportedSRAMType"),
    Hex(Word(0x0D), "CurrentSRAMType"),
    Coded(Word(0x0D), SmbiosPrintCacheSramType),
    Hex(Byte(0x0F), "CacheSpeed"),
    Coded(Byte(0x10), SmbiosPrintCacheErrorCorrectionType),
    Coded(Byte(0x11), SmbiosPrintCacheSystemCacheType),
    Coded(Byte(0x12), SmbiosPrintCacheAssociativity),
};

// The rows run left to right, then down. The byte at 0x05 gets its leading word from a Caption and
// the one at 0x07 from a message; neither ends the line, so the connector type continues it.
constexpr Field PortConnector[] = {
    Text(0x04, "InternalReferenceDesignator"),       Caption(Byte(0x05), "Internal "),
    Coded(Byte(0x05), SmbiosPrintPortConnectorType), Text(0x06, "ExternalReferenceDesignator"),
    Say(Byte(0x07), Msg::ExternalConnector),         Coded(Byte(0x07), SmbiosPrintPortConnectorType),
    Coded(Byte(0x08), SmbiosPrintPortType),
};

// The slot ID at 0x09 means different things for different slot types, so PrintSlotId needs the
// record, where the type sits at 0x05.
constexpr Field Slot[] = {
    Text(0x04, "SlotDesignation"),
    Coded(Byte(0x05), SmbiosPrintSystemSlotType),
    Coded(Byte(0x06), SmbiosPrintSlotDataBusWidth),
    Coded(Byte(0x07), SmbiosPrintSlotCurrentUsage),
    Coded(Byte(0x08), SmbiosPrintSlotLength),
    Custom(Word(0x09), PrintSlotId),
    Coded(Byte(0x0B), SmbiosPrintSlotCharacteristics1),
    Coded(Byte(0x0C), SmbiosPrintSlotCharacteristics2),
    Hex(Word(0x0D), "SegmentGroupNum").From(2, 6),
    Hex(Byte(0x0F), "BusNum").From(2, 6),
    Hex(Byte(0x10), "DevFuncNum").From(2, 6),
};

// The Always place is empty, so the routine gets a Value of 0 and has to take what it needs from
// the record itself.
constexpr Field OnboardDevices[] = {Custom(Always, PrintOnboardDevices)};

// Serves types 11 and 12. The same byte is shown as the count and then given to PrintStrings as
// its Value.
constexpr Field StringList[] = {Decimal(Byte(0x04), "StringCount"), Custom(Byte(0x04), PrintStrings)};

constexpr Field Language[] = {
    Decimal(Byte(0x04), "InstallableLanguages"),
    Decimal(Byte(0x05), "Flags"),
    Dump(0x06, 15, "Reserved"),
    Text(0x15, "CurrentLanguages"),
};

constexpr Field Group[] = {Text(0x04, "GroupName"), Custom(Always, PrintGroupItems)};

// Rows leave offset order to show the access method at 0x0A next to its address at 0x10. The count
// at 0x15 is read again by the last row, which must stay last: PrintEventLog prints the
// descriptors and the log, and the structure's own fields belong above them.
constexpr Field EventLog[] = {
    Hex(Word(0x04), "LogAreaLength"),
    Hex(Word(0x06), "LogHeaderStartOffset"),
    Hex(Word(0x08), "LogDataStartOffset"),
    Coded(Byte(0x0A), SmbiosPrintEventLogAccessMethod),
    Hex(Dword(0x10), "AccessMethodAddress"),
    Coded(Byte(0x0B), SmbiosPrintEventLogStatus),
    Hex(Dword(0x0C), "LogChangeToken"),
    Coded(Byte(0x14), SmbiosPrintEventLogHeaderFormat),
    Hex(Byte(0x15), "NumberOfSupportedLogTypeDescriptors"),
    Hex(Byte(0x16), "LengthOfLogTypeDescriptor"),
    Custom(Byte(0x15), PrintEventLog),
};

constexpr Field MemoryArray[] = {
    Coded(Byte(0x04), SmbiosPrintMemoryArrayLocation),        Coded(Byte(0x05), SmbiosPrintMemoryArrayUse),
    Coded(Byte(0x06), SmbiosPrintMemoryArrayErrorCorrection), Hex(Dword(0x07), "MaximumCapacity"),
    Hex(Word(0x0B), "MemoryErrorInformationHandle"),          Hex(Word(0x0D), "NumberOfMemoryDevices"),
    Hex(Qword(0x0F), "ExtendedMaximumCapacity").From(2, 7),
};

// Size is the stored word, so 0x7FFF, which in SMBIOS points to the extended size, prints as
// 32767. Speed is in hex and the configured speed in decimal: 1600 reads 0x640 in one row and 1600
// in the other.
constexpr Field MemoryDevice[] = {
    Hex(Word(0x04), "MemoryArrayHandle"),
    Hex(Word(0x06), "MemoryErrorInformationHandle"),
    Decimal(Word(0x08), "TotalWidth"),
    Decimal(Word(0x0A), "DataWidth"),
    Decimal(Word(0x0C), "Size"),
    Coded(Byte(0x0E), SmbiosPrintMemoryDeviceFormFactor),
    Hex(Byte(0x0F), "DeviceSet"),
    Text(0x10, "DeviceLocator"),
    Text(0x11, "BankLocator"),
    Coded(Byte(0x12), SmbiosPrintMemoryDeviceType),
    Coded(Word(0x13), SmbiosPrintMemoryDeviceTypeDetail),
    Hex(Word(0x15), "Speed"),
    Text(0x17, "Manufacturer"),
    Text(0x18, "SerialNumber"),
    Text(0x19, "AssetTag"),
    Text(0x1A, "PartNumber"),
    Hex(Byte(0x1B), "Attributes").From(2, 6),
    Decimal(Dword(0x1C), "ExtendedSize").From(2, 7),
    Decimal(Word(0x20), "ConfiguredMemoryClockSpeed").From(2, 7),
    Decimal(Word(0x22), "MinimumVoltage").From(2, 8),
    Decimal(Word(0x24), "MaximumVoltage").From(2, 8),
    Decimal(Word(0x26), "ConfiguredVoltage").From(2, 8),
};

constexpr Field MemoryError32[] = {
    Coded(Byte(0x04), SmbiosPrintMemoryErrorType),
    Coded(Byte(0x05), SmbiosPrintMemoryErrorGranularity),
    Coded(Byte(0x06), SmbiosPrintMemoryErrorOperation),
    Hex(Dword(0x07), "VendorSyndrome"),
    Hex(Dword(0x0B), "MemoryArrayErrorAddress"),
    Hex(Dword(0x0F), "DeviceErrorAddress"),
    Hex(Dword(0x13), "ErrorResolution"),
};

// The 32-bit addresses and the extended ones are separate rows. From version 2.7 on both pairs are
// shown, and nothing here chooses between them.
constexpr Field ArrayAddress[] = {
    Hex(Dword(0x04), "StartingAddress"),
    Hex(Dword(0x08), "EndingAddress"),
    Hex(Word(0x0C), "MemoryArrayHandle"),
    Hex(Byte(0x0E), "PartitionWidth"),
    Hex(Qword(0x0F), "ExtendedStartingAddress").From(2, 7),
    Hex(Qword(0x17), "ExtendedEndingAddress").From(2, 7),
};

constexpr Field DeviceAddress[] = {
    Hex(Dword(0x04), "StartingAddress"),
    Hex(Dword(0x08), "EndingAddress"),
    Hex(Word(0x0C), "MemoryDeviceHandle"),
    Hex(Word(0x0E), "MemoryArrayMappedAddressHandle"),
    Hex(Byte(0x10), "PartitionRowPosition"),
    Hex(Byte(0x11), "InterleavePosition"),
    Hex(Byte(0x12), "InterleavedDataDepth"),
    Hex(Qword(0x13), "ExtendedStartingAddress").From(2, 7),
    Hex(Qword(0x1B), "ExtendedEndingAddress").From(2, 7),
};

constexpr Field PointingDevice[] = {
    Coded(Byte(0x04), SmbiosPrintPointingDeviceType),
    Coded(Byte(0x05), SmbiosPrintPointingDeviceInterface),
    Decimal(Byte(0x06), "NumberOfButtons"),
};

// The date at 0x12 is a packed word, so it goes to a decoder and not to a Hex row.
constexpr Field Battery[] = {
    Text(0x04, "Location"),
    Text(0x05, "Manufacturer"),
    Text(0x06, "ManufactureDate"),
    Text(0x07, "SerialNumber"),
    Text(0x08, "DeviceName"),
    Coded(Byte(0x09), SmbiosPrintBatteryDeviceChemistry),
    Hex(Word(0x0A), "DeviceCapacity"),
    Hex(Word(0x0C), "DesignVoltage"),
    Text(0x0E, "SBDSVersionNumber"),
    Hex(Byte(0x0F), "MaximumErrorInBatteryData"),
    Hex(Word(0x10), "SBDSSerialNumber"),
    Coded(Word(0x12), SmbiosPrintSbdsManufactureDate),
    Text(0x14, "SBDSDeviceChemistry"),
    Hex(Byte(0x15), "DesignCapacityMultiplier"),
    Hex(Dword(0x16), "OEMSpecific"),
};

constexpr Field Reset[] = {
    Coded(Byte(0x04), SmbiosPrintResetCapabilities),
    Hex(Word(0x05), "ResetCount"),
    Hex(Word(0x07), "ResetLimit"),
    Hex(Word(0x09), "TimerInterval"),
    Hex(Word(0x0B), "Timeout"),
};

constexpr Field Security[] = {Coded(Byte(0x04), SmbiosPrintHardwareSecurity)};

// SMBIOS keeps these values in BCD, so hex is the readable form: month 12 is stored as 0x12 and
// prints as 0x12, where decimal would show 18.
constexpr Field PowerControls[] = {
    Hex(Byte(0x04), "NextScheduledPowerOnMonth"),  Hex(Byte(0x05), "NextScheduledPowerOnDayOfMonth"),
    Hex(Byte(0x06), "NextScheduledPowerOnHour"),   Hex(Byte(0x07), "NextScheduledPowerOnMinute"),
    Hex(Byte(0x08), "NextScheduledPowerOnSecond"),
};

// Builds the ten rows that the three probe types have in common. SMBIOS packs the status into bits
// 7:5 of the byte at 0x05 and the location into bits 4:0, and both decoders get the whole byte:
// 0x67 holds status 3 and location 7. The rows keep the decoders' addresses, so the arguments must
// have static storage for the results to be constants.
consteval auto Probe(const Decoder& Status, const Decoder& Location) {
  return std::array{
      Text(0x04, "Description"),       Coded(Byte(0x05), Status),       Coded(Byte(0x05), Location),
      Hex(Word(0x06), "MaximumValue"), Hex(Word(0x08), "MinimumValue"), Hex(Word(0x0A), "Resolution"),
      Hex(Word(0x0C), "Tolerance"),    Hex(Word(0x0E), "Accuracy"),     Hex(Dword(0x10), "OEMDefined"),
      Hex(Word(0x14), "NominalValue"),
  };
}

constexpr auto VoltageProbe = Probe(SmbiosPrintVoltageProbeStatus, SmbiosPrintVoltageProbeLocation);
constexpr auto TemperatureProbe =
    Probe(SmbiosPrintTemperatureProbeStatus, SmbiosPrintTemperatureProbeLocation);
constexpr auto CurrentProbe = Probe(SmbiosPrintCurrentProbeStatus, SmbiosPrintCurrentProbeLocation);

constexpr Field Cooling[] = {
    Hex(Word(0x04), "TemperatureProbeHandle"),
    Coded(Byte(0x06), SmbiosPrintCoolingDeviceStatus),
    Coded(Byte(0x06), SmbiosPrintCoolingDeviceType),
    Hex(Byte(0x07), "CoolingUnitGroup"),
    Hex(Dword(0x08), "OEMDefined"),
    Hex(Word(0x0C), "NominalSpeed"),
    Text(0x0E, "Description").From(2, 7),
};

constexpr Field RemoteAccess[] = {Text(0x04, "ManufacturerName"),
                                  Coded(Byte(0x05), SmbiosPrintRemoteAccessConnections)};

constexpr Field BootIntegrity[] = {Say(Always, Msg::BootIntegrityServices)};

// The six reserved bytes from 0x04 end at 0x09. The status row takes the one byte at 0x0A; data
// after it is not shown.
constexpr Field Boot[] = {Dump(0x04, 6, "Reserved"), Coded(Byte(0x0A), SmbiosPrintBootStatus)};

// The 64-bit counterpart of MemoryError32. The first four rows agree; the addresses take eight
// bytes each, which moves the resolution from 0x13 to 0x1B.
constexpr Field MemoryError64[] = {
    Coded(Byte(0x04), SmbiosPrintMemoryErrorType),
    Coded(Byte(0x05), SmbiosPrintMemoryErrorGranularity),
    Coded(Byte(0x06), SmbiosPrintMemoryErrorOperation),
    Hex(Dword(0x07), "VendorSyndrome"),
    Hex(Qword(0x0B), "MemoryArrayErrorAddress"),
    Hex(Qword(0x13), "DeviceErrorAddress"),
    Hex(Dword(0x1B), "ErrorResolution"),
};

constexpr Field ManagementDevice[] = {
    Text(0x04, "Description"),
    Coded(Byte(0x05), SmbiosPrintManagementDeviceType),
    Hex(Dword(0x06), "Address"),
    Coded(Byte(0x0A), SmbiosPrintManagementDeviceAddressType),
};

constexpr Field ManagementComponent[] = {
    Text(0x04, "Description"),
    Hex(Word(0x05), "ManagementDeviceHandle"),
    Hex(Word(0x07), "ComponentHandle"),
    Hex(Word(0x09), "ThresholdHandle"),
};

constexpr Field Thresholds[] = {
    Hex(Word(0x04), "LowerThresholdNonCritical"),    Hex(Word(0x06), "UpperThresholdNonCritical"),
    Hex(Word(0x08), "LowerThresholdCritical"),       Hex(Word(0x0A), "UpperThresholdCritical"),
    Hex(Word(0x0C), "LowerThresholdNonRecoverable"), Hex(Word(0x0E), "UpperThresholdNonRecoverable"),
};

constexpr Field MemoryChannel[] = {
    Coded(Byte(0x04), SmbiosPrintMemoryChannelType),
    Hex(Byte(0x05), "MaximumChannelLoad"),
    Hex(Byte(0x06), "MemoryDeviceCount"),
    Custom(Byte(0x06), PrintChannelDevices),
};

// Hex suits the revision, which SMBIOS keeps as two digits in one byte: 0x20 reads as 2.0.
constexpr Field Ipmi[] = {
    Coded(Byte(0x04), SmbiosPrintBmcInterfaceType),
    Hex(Byte(0x05), "IPMISpecificationRevision"),
    Hex(Byte(0x06), "I2CSlaveAddress"),
    Hex(Byte(0x07), "NVStorageDeviceAddress"),
    Hex(Qword(0x08), "BaseAddress"),
};

constexpr Field PowerSupply[] = {
    Hex(Byte(0x04), "PowerUnitGroup"),
    Text(0x05, "Location"),
    Text(0x06, "DeviceName"),
    Text(0x07, "Manufacturer"),
    Text(0x08, "SerialNumber"),
    Text(0x09, "AssetTagNumber"),
    Text(0x0A, "ModelPartNumber"),
    Text(0x0B, "RevisionLevel"),
    Hex(Word(0x0C), "MaxPowerCapacity"),
    Coded(Word(0x0E), SmbiosPrintPowerSupplyCharacteristics),
    Hex(Word(0x10), "InputVoltageProbeHandle"),
    Hex(Word(0x12), "CoolingDeviceHandle"),
    Hex(Word(0x14), "InputCurrentProbeHandle"),
};

// Entries in SMBIOS state their own length, so they cannot be rows at fixed offsets; the routine
// gets the count and the record.
constexpr Field Additional[] = {Hex(Byte(0x04), "NumberOfAdditionalInformationEntries"),
                                Custom(Byte(0x04), PrintAdditionalEntries)};

// One device for each structure, unlike the list of type 10. In SMBIOS, bit 7 of the byte at 0x05
// is the enabled flag and the rest is the type, so 0x83 is an enabled device of type 3. Both rows
// get the whole byte.
constexpr Field OnboardDevice[] = {
    Text(0x04, "ReferenceDesignation"),
    Custom(Byte(0x05), PrintDeviceStatus),
    Coded(Byte(0x05), SmbiosPrintOnboardDeviceType),
    Hex(Byte(0x06), "DeviceTypeInstance"),
    Hex(Word(0x07), "SegmentGroupNum"),
    Hex(Byte(0x09), "BusNum"),
    Hex(Byte(0x0A), "DevFuncNum"),
};

constexpr Field HostInterface[] = {Hex(Byte(0x04), "InterfaceType")};

constexpr Field Inactive[] = {Say(Always, Msg::InactiveStructure)};

constexpr Field EndOfTable[] = {Say(Always, Msg::EndOfTable)};

// Has no entry in the table below, as no one type number stands for it; LayoutOf falls back to it.
constexpr Field Undefined[] = {Say(Always, Msg::UndefinedStructure)};

// Types are keys, not positions, as the numbers jump from 42 to 126. A type should appear once:
// the search stops at the first match, so a second entry would have no effect.
constexpr std::pair<EFI_SMBIOS_TYPE, Layout> Layouts[] = {
    {0, Bios},
    {1, System},
    {2, Baseboard},
    {3, Chassis},
    {4, Processor},
    {5, MemoryController},
    {6, MemoryModule},
    {7, Cache},
    {8, PortConnector},
    {9, Slot},
    {10, OnboardDevices},
    {11, StringList},
    {12, StringList},
    {13, Language},
    {14, Group},
    {15, EventLog},
    {16, MemoryArray},
    {17, MemoryDevice},
    {18, MemoryError32},
    {19, ArrayAddress},
    {20, DeviceAddress},
    {21, PointingDevice},
    {22, Battery},
    {23, Reset},
    {24, Security},
    {25, PowerControls},
    {26, VoltageProbe},
    {27, Cooling},
    {28, TemperatureProbe},
    {29, CurrentProbe},
    {30, RemoteAccess},
    {31, BootIntegrity},
    {32, Boot},
    {33, MemoryError64},
    {34, ManagementDevice},
    {35, ManagementComponent},
    {36, Thresholds},
    {37, MemoryChannel},
    {38, Ipmi},
    {39, PowerSupply},
    {40, Additional},
    {41, OnboardDevice},
    {42, HostInterface},
    {126, Inactive},
    {127, EndOfTable},
};

}  // namespace

// Searches the pairs by their type. Type 1 finds System; type 200 reaches the end and gets
// Undefined, so the caller has at least one row to print for every type.
Layout LayoutOf(EFI_SMBIOS_TYPE Type) {
  const auto Found = std::ranges::find(Layouts, Type, &std::pair<EFI_SMBIOS_TYPE, Layout>::first);
  return Found != std::end(Layouts) ? Found->second : Undefined;
}

}  // namespace shell::smbios
