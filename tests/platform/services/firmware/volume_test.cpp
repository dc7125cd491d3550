#include "support/firmware_volume.h"
#include "support/hex.h"

namespace {

using VolumeTest = MachineTest;

TEST_F(VolumeTest, AFileIsItsAlignedSectionsAndFillsWhatRoomItIsGiven) {
  constexpr EFI_GUID Name{1};
  auto& Added = Machine().Attach<TestFirmwareVolume>();
  Added.With(Name, EFI_SECTION_RAW, Hex("aa")).With({2}, EFI_SECTION_RAW, Hex("bb"));
  Added.With(Name, EFI_SECTION_PE32, Hex("ccdd"));
  const auto* Volume = Must(ProtocolOn<EFI_FIRMWARE_VOLUME2_PROTOCOL>(Added.Handle()));
  UINTN Size = 0;
  EFI_FV_FILETYPE Type = 0;
  const auto Read = [&](const EFI_GUID& File, void** Data) {
    UINT32 Unused = 0;
    return Volume->ReadFile(Volume, &File, Data, &Size, &Type, &Unused, &Unused);
  };

  EXPECT_EQ(Read({3}, nullptr), EFI_NOT_FOUND);
  EXPECT_OK(Read(Name, nullptr));
  EXPECT_EQ(Type, EFI_FV_FILETYPE_DRIVER);
  Bytes Contents(Size--);
  void* Data = Contents.data();
  EXPECT_EQ(Read(Name, &Data), EFI_WARN_BUFFER_TOO_SMALL);
  EXPECT_EQ(Contents.back(), 0);
  EXPECT_OK(Read(Name, &Data));
  EXPECT_EQ(Contents, Hex("05000019 aa 000000 06000010 ccdd"));
}

}  // namespace
