#include "boot/boot_devices.h"

#include "base/function_ref.h"
#include "boot/description.h"
#include "boot/launch.h"
#include "boot/media.h"
#include "boot/option_store.h"
#include "uefi/file_system.h"
#include "uefi/load_file.h"

namespace {

using DeviceFilter = FunctionRef<bool(EFI_HANDLE, DevicePathView)>;

EFI_STATUS AddCandidates(LoadOptions& Candidates, const EFI_GUID& Protocol, DeviceFilter Wanted) {
  const Result<Vector<EFI_HANDLE>> Handles = HandlesWith(Protocol);
  if (!Handles) {
    return Handles.error() == EFI_NOT_FOUND ? EFI_SUCCESS : Handles.error();
  }
  for (const EFI_HANDLE Handle : *Handles) {
    if (const Result<DevicePathView> Path = DevicePathOfHandle(Handle); Path && Wanted(Handle, *Path)) {
      const String Description = TRY(BmMakeBootDescription(Handle));
      TRY(Candidates.Append(TRY(EfiBootManagerMakeLoadOption(
          LoadOptionNumberNone, LoadOptionTypeBoot, LOAD_OPTION_ACTIVE, Description.View(), *Path))));
    }
  }
  return EFI_SUCCESS;
}

// An option that is left out gets a twin, so it has a second chance. It must not keep new devices
// out of the list for good, though.
Result<LoadOptions> ReadStoredOptions() {
  Result<LoadOptions> Stored = CollectEveryLoadOption(LoadOptionTypeBoot);
  return Stored ? std::move(Stored) : EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot);
}

EFI_STATUS Refresh() {
  LoadOptions Present = TRY(BmEnumerateBootDevices());
  const LoadOptions Stored = TRY(ReadStoredOptions());
  for (LOAD_OPTION_RECORD& Option : Present) {
    TRY(Option.OptionalData.AppendAll(BytesOf(gAutoCreatedBootOptionGuid)));
  }

  // What fails here is tried again by the next refresh.
  for (const LOAD_OPTION_RECORD& Option : Stored) {
    if (!IsLegacyOption(Option) && BmIsAutoCreatedOption(Option) &&
        EfiBootManagerFindLoadOption(Option, Present) == nullptr) {
      Ignore(BmDeleteLoadOptionVariable(Option.OptionNumber, LoadOptionTypeBoot));
    }
  }
  for (LOAD_OPTION_RECORD& Option : Present) {
    if (EfiBootManagerFindLoadOption(Option, Stored) == nullptr) {
      Ignore(EfiBootManagerInsertLoadOption(Option));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

Result<LoadOptions> BmEnumerateBootDevices() {
  LoadOptions Candidates;
  for (const MediumKind Medium : {MediumKind::Removable, MediumKind::Fixed}) {
    TRY(AddCandidates(Candidates, EFI_BLOCK_IO_PROTOCOL::Guid, [Medium](EFI_HANDLE Handle, DevicePathView) {
      return MediumKindOf(Handle) == Medium && MediaOf(Handle)->LogicalPartition == 0;
    }));
  }
  TRY(AddCandidates(Candidates, EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, [](EFI_HANDLE Handle, DevicePathView) {
    return MediumKindOf(Handle) == MediumKind::None;
  }));
  TRY(AddCandidates(Candidates, EFI_LOAD_FILE_PROTOCOL::Guid,
                    [](EFI_HANDLE, DevicePathView Path) { return !BmIsFixedFileInFv(Path); }));
  TRY(BmNumberDuplicateDescriptions(Candidates));
  return Candidates;
}

void EfiBootManagerRefreshBootOptionList() { Ignore(Refresh()); }
