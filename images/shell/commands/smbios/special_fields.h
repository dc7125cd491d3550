// The fields that a row of a layout cannot print by itself: those that depend on another field, and lists.
// Each is a `FieldRoutine`.
#pragma once

#include "shell/commands/smbios/fields.h"

namespace shell::smbios {

void PrintBiosSize(const Report& Out, const Record& Bios, UINT32 Value);
void PrintFamily(const Report& Out, const Record& Processor, UINT32 Family);
void PrintLargestModule(const Report& Out, const Record& Controller, UINT32 Exponent);
void SmbiosPrintMemorySlotHandles(const Report& Out, const Record& Controller, UINT32 Count);
void PrintSlotId(const Report& Out, const Record& Slot, UINT32 Id);
void PrintOnboardDevices(const Report& Out, const Record& Devices, UINT32);
void PrintStrings(const Report& Out, const Record& Owner, UINT32 Count);
void PrintGroupItems(const Report& Out, const Record& Group, UINT32);
void PrintChannelDevices(const Report& Out, const Record& Channel, UINT32 Count);
void PrintAdditionalEntries(const Report& Out, const Record& Information, UINT32 Count);
void PrintDeviceStatus(const Report& Out, const Record& Device, UINT32 Value);

}  // namespace shell::smbios
