// The decoders of coded fields, by the file that defines them. Names are worded as in the SMBIOS standard,
// without its trademark signs.
#pragma once

#include "shell/commands/smbios/report.h"

namespace shell::smbios {

// bios.cpp
extern const Decoder SmbiosPrintBiosCharacteristics;
extern const Decoder SmbiosPrintBiosCharacteristicsExt1;
extern const Decoder SmbiosPrintBiosCharacteristicsExt2;

// system.cpp
extern const Decoder SmbiosPrintStructureType;
extern const Decoder SmbiosPrintSystemWakeupType;
extern const Decoder SmbiosPrintBaseBoardFeatureFlags;
extern const Decoder SmbiosPrintBaseBoardType;
extern const Decoder SmbiosPrintChassisType;
extern const Decoder SmbiosPrintChassisState;
extern const Decoder SmbiosPrintChassisSecurityStatus;
extern const Decoder SmbiosPrintBootStatus;
extern const Decoder SmbiosPrintResetCapabilities;
extern const Decoder SmbiosPrintHardwareSecurity;
extern const Decoder SmbiosPrintRemoteAccessConnections;

// processor_families.cpp
extern const Decoder SmbiosPrintProcessorFamily;
extern const Decoder SmbiosPrintProcessorFamily2;

// processor.cpp
extern const Decoder SmbiosPrintProcessorType;
extern const Decoder SmbiosPrintProcessorVoltage;
extern const Decoder SmbiosPrintProcessorStatus;
extern const Decoder SmbiosPrintProcessorUpgrade;
extern const Decoder SmbiosPrintProcessorCharacteristics;
extern const Decoder SmbiosPrintCacheConfiguration;
extern const Decoder SmbiosPrintCacheSramType;
extern const Decoder SmbiosPrintCacheErrorCorrectionType;
extern const Decoder SmbiosPrintCacheSystemCacheType;
extern const Decoder SmbiosPrintCacheAssociativity;

// memory.cpp
extern const Decoder SmbiosPrintMemoryErrorDetectMethod;
extern const Decoder SmbiosPrintMemoryErrorCorrectCapability;
extern const Decoder SmbiosPrintMemoryInterleaveSupport;
extern const Decoder SmbiosPrintMemorySpeeds;
extern const Decoder SmbiosPrintMemoryModuleVoltage;
extern const Decoder SmbiosPrintMemoryModuleType;
extern const Decoder SmbiosPrintBankConnections;
extern const Decoder SmbiosPrintMemoryModuleSize;
extern const Decoder SmbiosPrintMemoryModuleErrorStatus;
extern const Decoder SmbiosPrintMemoryArrayLocation;
extern const Decoder SmbiosPrintMemoryArrayUse;
extern const Decoder SmbiosPrintMemoryArrayErrorCorrection;
extern const Decoder SmbiosPrintMemoryDeviceFormFactor;
extern const Decoder SmbiosPrintMemoryDeviceType;
extern const Decoder SmbiosPrintMemoryDeviceTypeDetail;
extern const Decoder SmbiosPrintMemoryErrorType;
extern const Decoder SmbiosPrintMemoryErrorGranularity;
extern const Decoder SmbiosPrintMemoryErrorOperation;
extern const Decoder SmbiosPrintMemoryChannelType;

// Without a slot count, only the size of one module is shown.
void SmbiosPrintMaxMemoryModuleSize(const Report& Out, UINT32 SizeExponent, Result<UINT8> SlotCount);

// devices.cpp
extern const Decoder SmbiosPrintPortConnectorType;
extern const Decoder SmbiosPrintPortType;
extern const Decoder SmbiosPrintSystemSlotType;
extern const Decoder SmbiosPrintSlotDataBusWidth;
extern const Decoder SmbiosPrintSlotCurrentUsage;
extern const Decoder SmbiosPrintSlotLength;
extern const Decoder SmbiosPrintSlotCharacteristics1;
extern const Decoder SmbiosPrintSlotCharacteristics2;
extern const Decoder SmbiosPrintOnboardDeviceType;
extern const Decoder SmbiosPrintPointingDeviceType;
extern const Decoder SmbiosPrintPointingDeviceInterface;

void SmbiosPrintSlotId(const Report& Out, UINT32 SlotId, UINT8 SlotType);

// management.cpp
extern const Decoder SmbiosPrintBatteryDeviceChemistry;
extern const Decoder SmbiosPrintSbdsManufactureDate;
extern const Decoder SmbiosPrintPowerSupplyCharacteristics;
extern const Decoder SmbiosPrintVoltageProbeStatus;
extern const Decoder SmbiosPrintVoltageProbeLocation;
extern const Decoder SmbiosPrintCoolingDeviceStatus;
extern const Decoder SmbiosPrintCoolingDeviceType;
extern const Decoder SmbiosPrintTemperatureProbeStatus;
extern const Decoder SmbiosPrintTemperatureProbeLocation;
extern const Decoder SmbiosPrintCurrentProbeStatus;
extern const Decoder SmbiosPrintCurrentProbeLocation;
extern const Decoder SmbiosPrintManagementDeviceType;
extern const Decoder SmbiosPrintManagementDeviceAddressType;
extern const Decoder SmbiosPrintBmcInterfaceType;

// events.cpp
extern const Decoder SmbiosPrintEventLogAccessMethod;
extern const Decoder SmbiosPrintEventLogStatus;
extern const Decoder SmbiosPrintEventLogHeaderFormat;
extern const Decoder SmbiosPrintEventLogRecordLength;
extern const Decoder SmbiosPrintEventLogType;
extern const Decoder SmbiosPrintEventLogDataFormat;
extern const Decoder SmbiosPrintPostResultsDword1;
extern const Decoder SmbiosPrintPostResultsDword2;
extern const Decoder SmbiosPrintSystemManagementType;

// Access methods, header formats and data formats from here on belong to vendors.
inline constexpr UINT32 FirstVendorCode = 0x80;
inline constexpr BitGroup RecordLengthBits{6, 0};

void PrintLogHeaderKind(const Report& Out, UINT32 Format, StringId Unassigned);

}  // namespace shell::smbios
