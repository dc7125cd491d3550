#include "boot/boot_file.h"

#include "boot/expansion.h"
#include "boot/ram_disk.h"
#include "boot_fixture.h"
#include "support/firmware_volume.h"

namespace {

const std::string DefaultFile = "/\\EFI\\BOOT\\BOOTAA64.EFI";

class Expanding : public BootTest {
public:
  Expanding() { Files.Write("EFI/BOOT/BOOTAA64.EFI", "default"); }

  static std::string Find(std::string_view Path) {
    const Result<BootFile> Found = BmLoadOptionImage(PathOf(Path));
    return Found ? TextOf(Found->FullPath) : "nothing";
  }
  static std::string Canonical(std::string_view Path) { return TextOf(PathOf(Path)); }
  static std::string Partition(int Number) { return "HD(" + std::to_string(Number) + ",MBR,0x77,0x1,0x1)"; }
  std::optional<Bytes> Cache() { return VariableData(u"HDDP", gHddpVariableGuid); }

  TemporaryVolume& Files = AddVolume();
};

TEST_F(Expanding, AMediumBootsTheDefaultFileOfItsFirstPartitionThatHasOne) {
  TemporaryVolume& Empty = AddVolume();
  ShareFiles(Empty, AddDevice("Pci(1,0)"));
  AddDisk("Pci(1,0)/USB(1,0)");
  ShareFiles(Empty, AddDisk("Pci(1,0)/USB(1,0)/" + Partition(1)));
  const std::string Second = "Pci(1,0)/USB(1,0)/" + Partition(2);
  ShareFiles(Files, AddDisk(Second));
  for (const std::string& Path : {std::string("Pci(1,0)/USB(1,0)"), Second, Second + DefaultFile}) {
    EXPECT_EQ(Find(Path), Canonical(Second + DefaultFile));
  }
  EXPECT_EQ(Find("Pci(1,0)"), "nothing");
  EXPECT_EQ(Find("Pci(5,0)"), "nothing");
}

TEST_F(Expanding, AFileAloneIsLookedForOnRemovableMediaFirst) {
  ShareFiles(Files, AddDisk("USB(1,0)", {.RemovableMedia = true}));
  EXPECT_EQ(Find(DefaultFile.substr(1)), Canonical("USB(1,0)" + DefaultFile));
}

TEST_F(Expanding, TheTwelveLatestPartitionsAreRemembered) {
  PutVariable(u"HDDP", gHddpVariableGuid, {1, 1, 0, 0}, 3);
  EXPECT_EQ(Find(Partition(1)), "nothing");
  EXPECT_FALSE(Cache());

  Texts Latest;
  for (int Number = 1; Number <= 13; ++Number) {
    Latest.insert(Latest.begin(), "Pci(1,0)/" + Partition(Number));
    ShareFiles(Files, AddDisk(Latest[0]));
    EXPECT_EQ(Find(Partition(Number)), Canonical(Latest[0] + DefaultFile));
  }
  Latest.pop_back();
  EXPECT_EQ(Cache(), InstanceBytes(Latest));
  EXPECT_EQ(VariableAttributes(u"HDDP", gHddpVariableGuid), 3);

  std::swap(Latest[0], Latest[1]);
  EXPECT_EQ(Find("HD(12,MBR,0x77,0x5,0x9)" + DefaultFile), Canonical(Latest[0] + DefaultFile));
  EXPECT_EQ(Cache(), InstanceBytes(Latest));
  FailNth(Fault::VariableWrite, 1);
  EXPECT_NE(Find(Partition(12)), "nothing");
  EXPECT_FALSE(FaultFired());
  for (const Fault Kind : {Fault::VariableRead, Fault::VariableWrite}) {
    ForEachFault(Kind, [&] { EXPECT_NE(Find(Partition(3)), "nothing"); });
  }
  EXPECT_EQ(Find("Path(4,1,0C000000)"), "nothing");
}

TEST_F(Expanding, AUsbDeviceIsFoundByItsClassOrSerialNumber) {
  FakeUsb Stick({u"", u"", u"A0123"});
  ShareFiles(Files, Machine().Install(AddDevice("Pci(1,0)/USB(1,0)"), Stick));
  const std::pair<const char*, bool> Cases[] = {{"UsbClass(0xFFFF,0xFFFF,8,0xFF,0xFF)", true},
                                                {"Pci(1,0)/UsbClass(0x11,0x22,8,6,0x50)", true},
                                                {"Pci(2,0)/UsbClass(0x11,0x22,8,6,0x50)", false},
                                                {"UsbClass(0x11,0x23,8,6,0x50)", false},
                                                {"UsbClass(0x11,0x22,8,6,0x51)", false},
                                                {"UsbWwid(0x11,0x22,1,123)", true},
                                                {"UsbWwid(0x11,0x22,1,12)", false},
                                                {"UsbWwid(0x11,0x22,1,0A0123)", false},
                                                {"UsbWwid(0x11,0x22,2,123)", false},
                                                {"Msg(15,FFFF)", false}};
  for (const auto& [Path, Matches] : Cases) {
    EXPECT_EQ(Find(Path), Matches ? Canonical("Pci(1,0)/USB(1,0)" + DefaultFile) : "nothing") << Path;
  }
}

TEST_F(Expanding, APathThatLeadsBackToItselfGivesNothing) {
  AddDisk(Partition(1));
  EXPECT_EQ(Find(Partition(1) + "/x"), "nothing");
  FakeUsb Stick({});
  Machine().Install(AddDevice("UsbClass(0x11,0x22,8,6,0x50)/Ctrl(1)"), Stick);
  EXPECT_EQ(Find("UsbClass(0x11,0x22,8,6,0x50)/x"), "nothing");
}

TEST_F(Expanding, AFirmwareFileIsFoundAfterItsVolumeHasMoved) {
  constexpr EFI_GUID Name = "11111111-2222-3333-4444-555555555555"_guid;
  const std::string File = "/FvFile(11111111-2222-3333-4444-555555555555)";
  const EFI_HANDLE Volume =
      Machine().Attach<TestFirmwareVolume>().With(Name, EFI_SECTION_PE32, Bytes{1}).Handle();
  EXPECT_EQ(Find("MemoryMapped(0xB,0x1000,0x1FFF)" + File), TextOf(Must(DevicePathOfHandle(Volume))) + File);
  ForgetLeaks();
}

TEST_F(Expanding, ALoadFileDeviceMatchesWhateverItsAddresses) {
  FakeLoader Loader({1, 2, 3});
  const std::string Device = Canonical("MAC(0A0B0C0D0E0F,1)/IPv4(0.0.0.0)");
  Machine().Install(AddDevice(Device), Loader);
  EXPECT_EQ(ToBytes(Must(BmLoadOptionImage(PathOf(Device))).Bytes), Loader.File);
  EXPECT_EQ(Loader.Asked, "");
  for (const char* Path : {"MAC(0A0B0C0D0E0F,1)/IPv4(10.0.0.1)", "Uri(http://server/file)"}) {
    EXPECT_EQ(Find(Path), Device);
    EXPECT_EQ(Loader.Asked, Canonical(Path));
  }
  EXPECT_EQ(Find("MAC(0A0B0C0D0E0E,1)/IPv4(0.0.0.0)"), "nothing");
  EXPECT_EQ(Find("MAC(0A0B0C0D0E0F,1)"), "nothing");
}

TEST_F(Expanding, ARamDiskKeepsItsPagesExactlyAsLongAsItIsRegistered) {
  FakeLoader Loader(Bytes(5000));
  Loader.SizeAnswer = EFI_WARN_FILE_SYSTEM;
  Machine().Install(AddDevice("Pci(1,0)"), Loader);
  EXPECT_EQ(Find("Pci(1,0)"), "nothing");
  ExpectNoLeaks();

  ServeRamDisks(Loader, Files);
  {
    const DevicePath Path = Must(BmRamDiskPathOf(Must(BmLoadOptionImage(PathOf("Pci(1,0)"))).FullPath));
    UnregisterAnswer = EFI_ACCESS_DENIED;
    EXPECT_EQ(BmReleaseRamDisk(Path), EFI_ACCESS_DENIED);
    UnregisterAnswer = EFI_SUCCESS;
    EXPECT_OK(BmReleaseRamDisk(Path));
  }
  Files.Remove("EFI/BOOT/BOOTAA64.EFI");
  EXPECT_EQ(Find("Pci(1,0)"), "nothing");
  EXPECT_FALSE(HasProtocol<EFI_BLOCK_IO_PROTOCOL>(RamDisk));
}

}  // namespace
