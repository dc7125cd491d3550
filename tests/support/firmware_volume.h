// A firmware volume for tests, and the way to start PcdStore, which must come from one.
#pragma once

#include "services/firmware/pcd_builder.h"
#include "services/firmware/volume.h"
#include "support/machine_test.h"

// `Machine().Attach<TestFirmwareVolume>()`; pass its Handle() to RunImage as the image's device.
class TestFirmwareVolume : public host::Device, public services::FirmwareVolume {
public:
  explicit TestFirmwareVolume(host::Machine& Owner);

  TestFirmwareVolume& With(const EFI_GUID& File, EFI_SECTION_TYPE Type, ByteSpan Contents);
};

// Starts the driver on this database. Whatever was allocated until then no longer counts as a leak.
EFI_STATUS StartPcdStore(MachineTest& Test, ByteSpan Image);

// The same with the platform's own settings.
inline EFI_STATUS StartPcdStore(MachineTest& Test, bool TestKeyUsed = false) {
  return StartPcdStore(Test, Must(services::BuildPlatformPcdImage(TestKeyUsed)));
}
