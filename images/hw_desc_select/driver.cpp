// HwDescSelect: gives the operating system a device tree, or tells the platform's drivers to describe the
// hardware with ACPI.
#include "base/debug.h"
#include "base/protocol.h"
#include "base/variable.h"
#include "firmware/description_preference.h"
#include "firmware/file_guids.h"
#include "firmware/section.h"
#include "hw_desc_select/form.h"
#include "uefi/device_tree.h"

namespace {

// A protocol without an interface.
constexpr EFI_GUID gKestranePlatformHasAcpiGuid = "F0966B41-C23F-41B9-9604-0FF7E111965A"_guid;

constexpr std::string_view EntryName = "HwDescSelectEntryPoint";

Result<Buffer> LoadDefaultDtb() {
  Result<Buffer> Blob = ReadSectionFromAnyFv({gDefaultDtbFileGuid, EFI_SECTION_RAW});
  if (!Blob && Blob.error() != EFI_OUT_OF_RESOURCES) {
    return Failure(EFI_NOT_FOUND);
  }
  return Blob;
}

// Kept holds the reserved bytes.
Result<Description> StorePreference(Description Preference, DT_ACPI_PREF_DATA Kept = {}) {
  Kept.Preference = Preference;
  TRY(WriteVariable(PreferenceVariable, gHwDescSelectFormSetGuid, PreferenceAttributes, BytesOf(Kept)));
  return Preference;
}

// A preference that cannot be used is replaced.
Result<Description> ReadPreference() {
  DT_ACPI_PREF_DATA Stored{};
  UINTN Size = sizeof(Stored);
  if (IsError(
          gRT->GetVariable(PreferenceVariable.c_str(), &gHwDescSelectFormSetGuid, nullptr, &Size, &Stored))) {
    PrintDebugMessage(DEBUG_WARN, "%a: no DT/ACPI preference found, defaulting to DT\n", EntryName);
    return StorePreference(Description::DeviceTree);
  }
  if (Stored.Preference != Description::DeviceTree && Stored.Preference != Description::Acpi) {
    PrintDebugMessage(DEBUG_WARN, "%a: invalid value for %s, defaulting to DT\n", EntryName,
                      PreferenceVariable);
    return StorePreference(Description::DeviceTree, Stored);
  }
  return Stored.Preference;
}

EFI_STATUS AnnounceAcpi() {
  auto Marker = InstalledProtocol::Install(gImageHandle, gKestranePlatformHasAcpiGuid, nullptr);
  if (!Marker) {
    PrintDebugMessage(DEBUG_ERROR, "%a: failed to install gKestranePlatformHasAcpiGuid as a protocol\n",
                      EntryName);
    return Marker.error();
  }
  Marker->Release();
  return EFI_SUCCESS;
}

EFI_STATUS InstallDeviceTree(Buffer Dtb) {
  const EFI_STATUS Status = gBS->InstallConfigurationTable(&EFI_DTB_TABLE_GUID, Dtb.data());
  if (IsError(Status)) {
    PrintDebugMessage(DEBUG_ERROR, "%a: failed to install FDT configuration table\n", EntryName);
  } else {
    Ignore(Dtb.Release());
  }
  return Status;
}

}  // namespace

EFI_STATUS HwDescSelectEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  Result<Buffer> Dtb = LoadDefaultDtb();
  if (!Dtb) {
    PrintDebugMessage(DEBUG_WARN, "%a: no DTB blob could be loaded, defaulting to ACPI (Status == %r)\n",
                      EntryName, Dtb.error());
    // A lack of memory decides this boot only: it must not cost the user's choice.
    if (Dtb.error() != EFI_OUT_OF_RESOURCES) {
      TRY(StorePreference(Description::Acpi));
    }
    // There is nothing to choose, and so no form.
    return AnnounceAcpi();
  }
  const Description Preference = TRY(ReadPreference());
  TRY(Preference == Description::Acpi ? AnnounceAcpi() : InstallDeviceTree(std::move(*Dtb)));
  return InstallHwDescSelectForm();
}
