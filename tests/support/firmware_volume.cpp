/*
 * Builds a firmware volume that tests fill one section at a time, and starts PcdStore from one
 * that holds the given database as a raw section.
 */
#include "support/firmware_volume.h"

#include "firmware/file_guids.h"

TestFirmwareVolume::TestFirmwareVolume(host::Machine& /*Owner*/) {
  // Volumes must differ in name.
  const auto Earlier = static_cast<UINT32>(OrEmpty(HandlesWith<EFI_FIRMWARE_VOLUME2_PROTOCOL>()).size());
  // With two volumes installed already, this one's name begins with 3.
  EXPECT_OK(Install({.Data1 = Earlier + 1}));
}

TestFirmwareVolume& TestFirmwareVolume::With(const EFI_GUID& File, EFI_SECTION_TYPE Type, ByteSpan Contents) {
  EXPECT_OK(AddSection(File, Type, Must(Buffer::CopyOf(Contents))));
  return *this;
}

EFI_STATUS StartPcdStore(MachineTest& Test, ByteSpan Image) {
  auto& Volume = Test.Machine().Attach<TestFirmwareVolume>().With(gPcdStoreImageGuid, EFI_SECTION_RAW, Image);
  const EFI_STATUS Status = Test.RunImage("PcdStore", {}, Volume.Handle());
  Test.ForgetLeaks();
  return Status;
}
