// The entry points of the two kinds of table, printed as they are: checksums and lengths are not verified.
#pragma once

#include "shell/commands/smbios/report.h"
#include "uefi/smbios.h"

namespace shell::smbios {

void SmbiosPrintEntryPoint(const Report& Out, const SMBIOS_TABLE_ENTRY_POINT& Entry);
void SmbiosPrintEntryPoint(const Report& Out, const SMBIOS_TABLE_3_0_ENTRY_POINT& Entry);

}  // namespace shell::smbios
