// The system event log, which lies outside the table, where its structure says.
#pragma once

#include "shell/commands/smbios/fields.h"

namespace shell::smbios {

// The `FieldRoutine` of the structure's descriptor count: prints the descriptors, then the log itself.
void PrintEventLog(const Report& Out, const Record& Structure, UINT32 DescriptorCount);

}  // namespace shell::smbios
