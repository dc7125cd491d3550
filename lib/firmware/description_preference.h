// The variable that keeps the user's choice of hardware description.
#pragma once

#include "base/text_view.h"
#include "uefi/system_table.h"

// The variable's vendor, and also the GUID of the form set that edits it.
inline constexpr EFI_GUID gHwDescSelectFormSetGuid = "2B7A240D-D5AD-4FD6-BE1C-DFA4415F5526"_guid;

inline constexpr ZStringView PreferenceVariable = u"DtAcpiPref";
inline constexpr UINT32 PreferenceAttributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;

enum class Description : UINT8 { DeviceTree = 0, Acpi = 1 };

struct DT_ACPI_PREF_DATA {
  Description Preference;
  std::array<UINT8, 3> Reserved;
};
static_assert(sizeof(DT_ACPI_PREF_DATA) == 4);
