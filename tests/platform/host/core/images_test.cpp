/*
 * Checks how the simulated firmware loads, starts, ends and unloads PE images. The images are the
 * subject built from subject.cpp and its driver form, and the load options passed to them choose
 * what they do. Files reach LoadImage from a buffer, a load-file device, a folder volume or a
 * firmware volume. Tests then look at the returned status, the leaks reported or the reason the
 * machine stopped.
 */
#include <gmock/gmock.h>

#include "host/core/path_bytes.h"
#include "support/machine_test.h"
#include "support/temporary_volume.h"
#include "uefi/firmware_volume.h"
#include "uefi/load_file.h"
#include "uefi/loaded_image.h"
#include "uefi/pe_coff.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;
using testing::UnorderedElementsAre;

// A device whose only file is the subject.
struct SubjectServer : EFI_LOAD_FILE_PROTOCOL {
  explicit SubjectServer(host::Machine& Machine) {
    LoadFile = [](EFI_LOAD_FILE_PROTOCOL*, const EFI_DEVICE_PATH_PROTOCOL*, BOOLEAN, UINTN* Size,
                  void* Data) {
      const Bytes File = MachineTest::ImageBytes("tests/Subject");
      // The exchange stores the size needed and yields the size offered. A caller that offers 0
      // thus learns the size and gets EFI_BUFFER_TOO_SMALL, then calls again with enough room.
      if (std::exchange(*Size, File.size()) < File.size()) {
        return EFI_BUFFER_TOO_SMALL;
      }
      std::ranges::copy(File, static_cast<UINT8*>(Data));
      return EFI_SUCCESS;
    };
    Handle = Machine.Install<EFI_LOAD_FILE_PROTOCOL>(nullptr, *this);
    // With a device path on the same handle, the subject can load a second copy of itself through
    // LoadImage.
    Machine.Install(Handle, EFI_DEVICE_PATH_PROTOCOL::Guid, Path.data());
  }

  Bytes Path = host::ExtendPath({}, {MESSAGING_DEVICE_PATH, MSG_URI_DP}, {});
  EFI_HANDLE Handle;
};

class HostImages : public MachineTest {
public:
  static EFI_LOADED_IMAGE_PROTOCOL* Loaded(EFI_HANDLE Image) {
    void* Interface = nullptr;
    // The status may be ignored because a handle without the protocol leaves a null result, which
    // the exit test expects of an ended image.
    Ignore(gBS->HandleProtocol(Image, &EFI_LOADED_IMAGE_PROTOCOL::Guid, &Interface));
    return static_cast<EFI_LOADED_IMAGE_PROTOCOL*>(Interface);
  }

  static EFI_STATUS RunPath(const Bytes& Path) {
    EFI_HANDLE Image = nullptr;
    // No buffer is given, so the firmware has to find the file by its path.
    TRY(gBS->LoadImage(false, gImageHandle, host::AsPath(Path), nullptr, 0, &Image));
    return gBS->StartImage(Image, nullptr, nullptr);
  }

  // Size is separate from File so that a test can offer just the beginning of a file.
  static EFI_STATUS LoadBytes(const Bytes& File, UINTN Size) {
    EFI_HANDLE Image = nullptr;
    return gBS->LoadImage(false, gImageHandle, nullptr, File.data(), Size, &Image);
  }
};

TEST_F(HostImages, EveryLoadHasFreshGlobalsEvenBesideARunningCopy) {
  const SubjectServer Server(Machine());
  for (int Round = 0; Round < 3; ++Round) {
    // Each round runs two copies, one inside the other. The subject returns an error if its
    // globals are not at their initial values, so EXPECT_OK proves them fresh.
    EXPECT_OK(RunImage("tests/Subject", u"nest", Server.Handle));
  }
  ExpectNoLeaks();
}

TEST_F(HostImages, ALoadedImageShowsItsHeadersAndItsOrigin) {
  const SubjectServer Server(Machine());
  const EFI_LOADED_IMAGE_PROTOCOL& Image = *Loaded(Load("tests/SubjectDriver", {}, Server.Handle));
  EXPECT_EQ(Image.DeviceHandle, Server.Handle);
  EXPECT_EQ(Image.FilePath->SubType, MEDIA_FILEPATH_DP);
  EXPECT_EQ(Image.ImageCodeType, EfiBootServicesCode);

  // The image is laid out as in memory, so relative virtual addresses serve directly as offsets
  // into this view.
  const std::string_view Mapped(static_cast<const char*>(Image.ImageBase), Image.ImageSize);
  const auto* Dos = static_cast<const EFI_IMAGE_DOS_HEADER*>(Image.ImageBase);
  const auto* Headers = reinterpret_cast<const EFI_IMAGE_NT_HEADERS64*>(&Mapped[Dos->e_lfanew]);
  EXPECT_EQ(Headers->OptionalHeader.Subsystem, EFI_IMAGE_SUBSYSTEM_EFI_BOOT_SERVICE_DRIVER);
  const auto* Debug = reinterpret_cast<const EFI_IMAGE_DEBUG_DIRECTORY_ENTRY*>(
      &Mapped[Headers->OptionalHeader.DataDirectory[EFI_IMAGE_DIRECTORY_ENTRY_DEBUG].VirtualAddress]);
  // The name of the symbol file follows the fixed part of the CodeView record and ends with a
  // zero.
  EXPECT_STREQ(&Mapped[Debug->RVA + sizeof(EFI_IMAGE_DEBUG_CODEVIEW_RSDS_ENTRY)], "SubjectDriver.pdb");
}

TEST_F(HostImages, AFileIsFoundOnAVolumeAndNoFailureLeavesAnythingOpen) {
  auto& Volume = Machine().Attach<TemporaryVolume>();
  const Bytes File = ImageBytes("tests/Subject");
  Volume.Write("tools/subject.efi", std::string(File.begin(), File.end()));
  const auto Below = [](const EFI_DEVICE_PATH_PROTOCOL* Path, std::u16string_view Name) {
    // The node holds the terminating zero too, hence the size plus one. That is within bounds
    // because the names passed are literals.
    return host::ExtendPath(host::NodeBytes(Path), {MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP},
                            std::as_bytes(std::span(Name.data(), Name.size() + 1)));
  };
  const Bytes Folder = Below(Volume.DevicePath(), u"\\tools");
  EXPECT_TRUE(IsError(RunPath(Folder)));
  EXPECT_EQ(RunPath(Below(host::AsPath(Folder), u"missing.efi")), EFI_NOT_FOUND);
  // The name differs in case from the stored file and is split from its folder over two nodes. In
  // each round the load must fail exactly when a fault struck, and leave nothing open either way.
  ForEachFault(Fault::FileOperation, [&] {
    const EFI_STATUS Status = RunPath(Below(host::AsPath(Folder), u"SUBJECT.EFI"));
    EXPECT_EQ(IsError(Status), FaultFired());
    ExpectNoLeaks();
  });
}

TEST_F(HostImages, AFileIsFoundInAFirmwareVolumeByItsGuid) {
  // The GUID serves merely as a file name here; the reader must ask for that file's PE32 section.
  EFI_FIRMWARE_VOLUME2_PROTOCOL Volume{.ReadSection = [](auto, const EFI_GUID* Name, EFI_SECTION_TYPE Type,
                                                         UINTN, void** Data, UINTN* Size, auto) {
    EXPECT_EQ(std::pair(*Name, Type), std::pair(EFI_GLOBAL_VARIABLE, EFI_SECTION_PE32));
    const Bytes File = ImageBytes("tests/Subject");
    *Size = File.size();
    // The buffer passes to the caller, which has to free it: the leak check below covers this.
    EXPECT_OK(gBS->AllocatePool(EfiBootServicesData, *Size, Data));
    std::ranges::copy(File, static_cast<UINT8*>(*Data));
    return EFI_SUCCESS;
  }};
  Bytes Path = host::ExtendPath({}, {MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_VOL_DP}, {});
  Machine().Install(Machine().Install(nullptr, Volume), EFI_DEVICE_PATH_PROTOCOL::Guid, Path.data());
  EXPECT_OK(RunPath(host::ExtendPath(host::NodeBytes(host::AsPath(Path)),
                                     {MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP},
                                     std::as_bytes(std::span(&EFI_GLOBAL_VARIABLE, 1)))));
  ExpectNoLeaks();
}

TEST_F(HostImages, DamagedAndForeignFilesAreRefused) {
  Bytes File = ImageBytes("tests/Subject");
  // Cuts at different depths: nothing at all, just past the 64-byte DOS header, further on, and
  // halfway through the file.
  for (const UINTN Size : {UINTN{0}, UINTN{70}, UINTN{400}, File.size() / 2}) {
    EXPECT_EQ(LoadBytes(File, Size), EFI_LOAD_ERROR) << Size;
  }
  // The PE signature takes four bytes and the machine type follows, low byte first, so offset 5 is
  // its high byte. For an AArch64 file this turns 0xAA64 into 0x8664, which is x64.
  File[reinterpret_cast<EFI_IMAGE_DOS_HEADER*>(File.data())->e_lfanew + 5] = EFI_IMAGE_MACHINE_X64 >> 8;
  EXPECT_EQ(LoadBytes(File, File.size()), EFI_UNSUPPORTED);
}

TEST_F(HostImages, ExitEndsTheImageAndHandsOverItsData) {
  EFI_HANDLE Image = Load("tests/Subject", u"exit");
  UINTN Size = 0;
  CHAR16* Data = nullptr;
  EXPECT_EQ(gBS->StartImage(Image, &Size, &Data), EFI_ABORTED);
  EXPECT_EQ(Size, 6u);
  // The exit data is a pool block that belongs to whoever started the image.
  EXPECT_OK(gBS->FreePool(Data));
  // An application is unloaded as it exits, so its handle is already dead and cannot be unloaded
  // again.
  EXPECT_EQ(Loaded(Image), nullptr);
  EXPECT_EQ(gBS->UnloadImage(Image), EFI_INVALID_PARAMETER);
}

TEST_F(HostImages, WhatADriverCanReachLeaksOnlyOnceItIsUnloaded) {
  EFI_HANDLE Driver = Load("tests/SubjectDriver", u"leak");
  ASSERT_OK(gBS->StartImage(Driver, nullptr, nullptr));
  EXPECT_EQ(gBS->StartImage(Driver, nullptr, nullptr), EFI_INVALID_PARAMETER);
  // The 22 bytes are missing here because a global of the resident driver still points to them.
  // Unloading takes that global away, and they count as lost too.
  EXPECT_THAT(Leaks(), UnorderedElementsAre(StartsWith("11 bytes"), StartsWith("an event")));
  ASSERT_OK(gBS->UnloadImage(Driver));
  EXPECT_THAT(Leaks(),
              UnorderedElementsAre(StartsWith("11 bytes"), StartsWith("22 bytes"), StartsWith("an event")));
}

TEST_F(HostImages, AnAssertionAppearsOnTheUartAndStopsTheImage) {
  EXPECT_THAT(
      ExpectAssertion([&] { Ignore(RunImage("tests/Subject", u"assert")); }),
      AllOf(StartsWith("ASSERT [Subject] tests/platform/host/core/subject.cpp("), HasSubstr("Order !=")));
}

TEST_F(HostImages, AResetComesBackWithItsReasonAndARebootKeepsLastingVariables) {
  PutVariable(u"Lasting", EFI_GLOBAL_VARIABLE, {1});
  PutVariable(u"Fleeting", EFI_GLOBAL_VARIABLE, {2}, VolatileAttributes);
  const host::Stop Reset = ExpectStop(StopReason::Reset, [&] { Start("tests/Subject", u"reset"); });
  // The subject passes three bytes without a terminator, and they come back as "why".
  EXPECT_EQ(std::tuple(Reset.ResetType, Reset.ResetStatus, Reset.ResetData),
            std::tuple(EfiResetWarm, EFI_TIMEOUT, "why"));
  Reboot();
  EXPECT_EQ(VariableData(u"Lasting"), Bytes{1});
  EXPECT_EQ(VariableData(u"Fleeting"), std::nullopt);
  // The machine must be able to run images again after the reboot.
  EXPECT_OK(RunImage("tests/Subject"));
}

#if __has_feature(address_sanitizer)
TEST_F(HostImages, AnOverrunOfPoolMemoryIsReportedWithItsSourceLine) {
  ASSERT_OK(RunImage("tests/SubjectDriver"));  // stays resident, so what follows runs in a second copy
  // The death test runs its statement in a child process, so the sanitizer's abort does not end
  // the suite.
  EXPECT_DEATH(Ignore(RunImage("tests/SubjectDriver", u"overrun")),
               "heap-buffer-overflow.*subject.cpp:[0-9]+");
}
#endif

}  // namespace
