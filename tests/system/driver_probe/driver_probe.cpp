// A small application that reports what the platform's firmware and its first two drivers have left for it.
// It then chooses ACPI for the next boot.
#include "base/console.h"
#include "base/protocol.h"
#include "base/variable.h"
#include "device_path/view.h"
#include "firmware/dxe_services.h"
#include "firmware/hob.h"
#include "firmware/platform_value.h"
#include "firmware/section.h"
#include "firmware/status_code.h"
#include "firmware/timer.h"
#include "hii/package_view.h"
#include "uefi/device_path_nodes.h"
#include "uefi/device_tree.h"
#include "uefi/loaded_image.h"

namespace {

// Serves twice: as the GUID of the package lists that are counted, and as the vendor GUID of
// DtAcpiPref.
constexpr EFI_GUID PreferenceGuid = "2B7A240D-D5AD-4FD6-BE1C-DFA4415F5526"_guid;
constexpr EFI_GUID AcpiMarkerGuid = "F0966B41-C23F-41B9-9604-0FF7E111965A"_guid;

EFI_STATUS ShowImagesFromFirmwareVolumes() {
  for (const EFI_HANDLE Handle : TRY(HandlesWith<EFI_LOADED_IMAGE_PROTOCOL>())) {
    const auto& Image = *TRY(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Handle));
    // Images loaded from elsewhere, such as a file system, are passed over. The null test comes
    // first because an image loaded from memory may have no device.
    if (Image.DeviceHandle != nullptr && HasProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(Image.DeviceHandle)) {
      // In a firmware volume a file is named by a GUID, which this node carries; the readable name
      // is in the file's user interface section.
      const auto Node =
          *TRY(DevicePathView::From(Image.FilePath)).FirstNode().As<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>();
      const Buffer Name =
          TRY(ReadSectionFromFvHandle(Image.DeviceHandle, {Node.FvFileName, EFI_SECTION_USER_INTERFACE}));
      PrintToConsole(u"driver: %s\n", PackedText::In(Name));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS DriverProbeEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  TRY(ShowImagesFromFirmwareVolumes());
  // Dispatch starts drivers that have become ready, so the images are listed before it.
  PrintToConsole(u"boot mode: %d\ndispatch: %r\n", GetBootModeFromHobList(), gDS->Dispatch());
  PrintToConsole(u"status code: %r\n", PostStatusCode(EFI_PROGRESS_CODE, 1));
  const UINT64 Earlier = *ArchTimerReadReg(TimerRegister::VirtualCount);
  TRY(gBS->Stall(1000));
  PrintToConsole(u"timer runs: %d\n", *ArchTimerReadReg(TimerRegister::VirtualCount) > Earlier);

  // Read before the token is set, so that the line shows the old value beside the new one.
  const bool Stored = PcdTokenGetBool(PcdTestKeyUsedToken);
  TRY(LocatePcdProtocol().Write.SetBool(PcdTestKeyUsedToken, true));
  PrintToConsole(u"token 1: %d, then %d\n", Stored, PcdTokenGetBool(PcdTestKeyUsedToken));

  const void* Tree = OrEmpty(FindConfigurationTableByGuid(EFI_DTB_TABLE_GUID));
  // The tree's header is big-endian: its first bytes D0 0D FE ED load as EDFE0DD0 and are swapped
  // to D00DFEED. Without a table it prints 0.
  PrintToConsole(u"device tree: %x\n", Tree != nullptr ? std::byteswap(LoadUnaligned32(Tree)) : 0);
  PrintToConsole(u"acpi: %d\n", HandlesWith(AcpiMarkerGuid).has_value());
  PrintToConsole(u"forms: %d\n", TRY(HiiCollectPackageListHandles(&PreferenceGuid)).size());

  const VariableContents Preference = TRY(ReadVariable(u"DtAcpiPref", PreferenceGuid));
  // The attributes are those just read, since firmware refuses to rewrite an existing variable
  // with different ones. If the variable can't be read, the line above returns the error and
  // nothing is written.
  return WriteVariable(u"DtAcpiPref", PreferenceGuid, Preference.Attributes, BytesOf(UINT32{1}));
}
