#include "device_path/file_loader.h"
#include "device_path/text.h"
#include "support/machine_test.h"
#include "uefi/load_file.h"

namespace {

using DevicePathTest = MachineTest;

DevicePath PathOf(std::u16string_view Text) { return Must(DevicePathFromText(Text)); }

TEST_F(DevicePathTest, OnlyAWellFormedPathHasAView) {
  const Bytes Malformed[] = {
      {},
      {0x7F, 0xFF, 4},
      {0x7F, 0xFF, 5, 0, 0},
      {1, 1, 0, 0, 0x7F, 0xFF, 4, 0},
      {1, 1, 3, 0x7F, 0xFF, 4, 0},
      {1, 1, 9, 0, 0x7F, 0xFF, 4, 0},
      {1, 1, 4, 0, 0x7F, 0x01, 4, 0},
  };
  for (const Bytes& Path : Malformed) {
    EXPECT_FALSE(DevicePathView::Parse(Path));
  }
  EXPECT_EQ(Must(DevicePathView::Parse(Bytes{1, 1, 4, 0, 0x7F, 0xFF, 4, 0, 0xEE})).Bytes().size(), 8U);
  EXPECT_FALSE(AddDevicePathNode({}, Bytes{1, 1, 2, 0}));
}

TEST_F(DevicePathTest, InstancesAreJoinedAndTakenApart) {
  const DevicePath Joined = Must(JoinDevicePaths(PathOf(u"SD(1),SD(2)"), PathOf(u"SD(3)")));
  const DevicePath Three = Must(AppendInstanceToDevicePath(Joined, PathOf(u"SD(4)")));
  const Vector<DevicePath> Instances = Must(SplitDevicePathInstances(Three));
  ASSERT_EQ(Instances.size(), 3U);
  EXPECT_TRUE(Instances[1] == PathOf(u"SD(2)/SD(3)"));
  EXPECT_TRUE(Instances[2] == PathOf(u"SD(4)"));
  EXPECT_TRUE(Must(AddDevicePathNode(Three, DevicePathView().Bytes())) == Three);

  EXPECT_EQ(CompareDevicePathsAsText(PathOf(u"a").Raw(), PathOf(u"A").Raw()), 0);
  EXPECT_LT(CompareDevicePathsAsText(nullptr, Three.Raw()), 0);
}

TEST_F(DevicePathTest, AFileIsReadFromAVolumeNodeByNode) {
  TemporaryVolume& Volume = AddVolume();
  Volume.Write("a/b.txt", "text");
  const DevicePath Folder = Must(BuildFileDevicePath(Volume.Handle(), u"a"));
  EXPECT_EQ(
      AsciiTextIn(
          Must(ReadFileBufferByDevicePath(true, Must(JoinDevicePaths(Folder, PathOf(u"b.txt"))))).Bytes),
      "text");
  EXPECT_FALSE(ReadFileBufferByDevicePath(true, Folder));
}

TEST_F(DevicePathTest, ABootNeverAsksLoadFile2) {
  EFI_LOAD_FILE_PROTOCOL Loader{
      [](EFI_LOAD_FILE_PROTOCOL*, const EFI_DEVICE_PATH_PROTOCOL*, BOOLEAN, UINTN* Size, void* Data) {
        if (std::exchange(*Size, 1) == 0) {
          return EFI_BUFFER_TOO_SMALL;
        }
        *static_cast<CHAR8*>(Data) = '2';
        return EFI_SUCCESS;
      }};
  const DevicePath Device = PathOf(u"Ctrl(9)");
  EFI_HANDLE Handle = nullptr;
  ASSERT_OK(gBS->InstallMultipleProtocolInterfaces(&Handle, &EFI_DEVICE_PATH_PROTOCOL::Guid, Device.Raw(),
                                                   &EFI_LOAD_FILE2_PROTOCOL_GUID, &Loader, nullptr));
  EXPECT_EQ(AsciiTextIn(Must(ReadFileBufferByDevicePath(false, PathOf(u"Ctrl(9)/x"))).Bytes), "2");
  EXPECT_FALSE(ReadFileBufferByDevicePath(true, PathOf(u"Ctrl(9)/x")));
}

}  // namespace
