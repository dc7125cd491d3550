/*
 * Checks how volumes and block devices get their mapping names, both the numbered FS and BLK ones
 * and the consistent ones spelled from device paths. AddDevice turns a path text into an installed
 * handle. The tests then build the name table or the mappings and read back the names in gMapList.
 * A rebuild must also carry the current directory along with its device. The last test uses a
 * whole shell to check the search path.
 */
#include "shell/framework/mappings.h"

#include <list>

#include "base/protocol.h"
#include "device_path/text.h"
#include "shell/framework/consistent_map.h"
#include "support/shell_fixture.h"
#include "uefi/block_io.h"
#include "uefi/usb_io.h"

namespace shell {
namespace {

std::u16string gCwd;

class MappingsTest : public MachineTest {
protected:
  ~MappingsTest() override { ForgetAllMappings(); }

  // Naming never calls a volume or a disk, so any interface will do.
  EFI_HANDLE AddDevice(std::u16string_view Path, const EFI_GUID& Protocol, const void* Interface = "") {
    const DevicePath& Stored = mPaths.emplace_back(Must(DevicePathFromText(Path)));
    // The path protocol is released from its owner and stays installed. RemoveLastProtocol
    // therefore takes away only the second protocol and leaves a handle that still has a path.
    const EFI_HANDLE Handle = Must(InstalledProtocol::Install(nullptr, *Stored.Raw())).Release();
    mInterfaces.push_back(Must(InstalledProtocol::Install(Handle, Protocol, Interface)));
    return Handle;
  }
  void AddFileSystem(std::u16string_view Path) { AddDevice(Path, EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid); }
  void RemoveLastProtocol() { mInterfaces.pop_back(); }

  static std::u16string Names() {
    std::u16string Joined;
    for (const auto& Mapping : gMapList) {
      Joined += Mapping->MapName.View();
    }
    return Joined;
  }

private:
  // The firmware keeps pointers into these paths. A list does not move its elements as it grows,
  // so they stay valid when more devices are added.
  std::list<DevicePath> mPaths;
  std::list<InstalledProtocol> mInterfaces;
};

TEST_F(MappingsTest, ConsistentNamesSpellTheNodesInLettersAndDigitsByTurns) {
  AddFileSystem(u"PciRoot(0)/Pci(1,0)");
  const EFI_USB_IO_PROTOCOL UsbCdrom{.UsbGetInterfaceDescriptor = [](auto*, auto* Descriptor) {
    *Descriptor = {.InterfaceClass = 8, .InterfaceSubClass = 2};
    return EFI_SUCCESS;
  }};
  AddDevice(u"PciRoot(0)/Pci(1,0)/USB(1,2)", EFI_USB_IO_PROTOCOL::Guid, &UsbCdrom);
  const ConsistMapTable Table = Must(ConsistMapBuildTable());

  // After the prefix and the table number, values are written in letters and decimal digits by
  // turns. Letters count in base 25 with a as 0: 650 is 1*625 + 1*25 + 0, so "bba".
  // Scsi(650,25)/Unit(25) thus gives bba, 25, ba. A path with no entry in the table gets no name.
  const std::pair<std::u16string, std::u16string> Cases[] = {
      {u"Sata(0,0xFFFF,0)/HD(1,MBR,1,2,3)", u"HD0a65535a1:"},
      {u"Scsi(650,25)/Unit(25)", u"F0bba25ba:"},
      {u"Ata(Secondary,Slave,0)/HD(2,MBR,1,2,3)/CDROM(1,0,0)", u"CD0d2b:"},
      {u"HD(1,MBR,1,2,3)/Floppy(7)", u"FP0b7:"},
      {u"I1394(1F)/I1394(1F)", u"F0bp1615:"},
      {u"MAC(00112233441F,1)/I2O(9)", u"F0aabbccddeebp9:"},
      {u"VenMedia(00000000-0000-0000-0000-00000000001F)/Unit(1)", u"F0" + std::u16string(30, u'a') + u"bpb:"},
      {u"USB(1,2)/HD(3,MBR,1,2,3)", u"CD0b2d:"},
      {u"Fibre(26,3)/Uart(25,8,N,1)", u"F0bb3ba8b1:"},
      {u"IPv4(0.0.0.17,TCP,Static,0.0.0.2)", u"F0aaaaaaac0aaaaaabb0:"},
      {u"SAS(5,6,0,NoTopology,0,0,0,0)", u"F0neihnnleaailbbnjkpnmaabaidppmken5g0a:"},
      {u"USB(5,2)", u"none"},
      {u"Pci(2,0)", u"none"},
      {u"Path(3,18,00)/Path(4,3,00)", u"F0:"},
  };
  for (const auto& [Tail, Expected] : Cases) {
    const Result<String> Name =
        ConsistMapNameOf(Must(DevicePathFromText(u"PciRoot(0)/Pci(1,0)/" + Tail)), Table);
    EXPECT_EQ(Name ? std::u16string(Name->View()) : u"none", Expected);
  }
}

TEST_F(MappingsTest, DevicesAreNumberedByTheirPathsWhateverTheOrderOfDiscovery) {
  // A block device without a device path cannot be mapped, so with this one alone the build finds
  // nothing.
  const auto Pathless = Must(InstalledProtocol::Install(nullptr, EFI_BLOCK_IO_PROTOCOL::Guid, ""));
  EXPECT_EQ(ShellCommandBuildMappings(), EFI_NOT_FOUND);

  AddFileSystem(u"PciRoot(0)/Pci(2,0)/Unit(1)");
  AddDevice(u"PciRoot(0)/Pci(1,0)", EFI_BLOCK_IO_PROTOCOL::Guid);
  AddFileSystem(u"PciRoot(0)/Pci(2,0)/Unit(0)");
  AddFileSystem(u"PciRoot(0)/Unit(0)/Pci(2,0)");
  AddFileSystem(u"Unit(2)");
  EXPECT_OK(ShellCommandBuildMappings());
  // Unit(0) was added after Unit(1) but comes first, as FS0. In the path with Unit(0) before
  // Pci(2,0), the name stops at the unit and takes the number of PciRoot(0), so it is F1a and not
  // an F3 name. The block device gets no consistent name.
  EXPECT_EQ(Names(), u"FS0:F3a:FS1:F3b:FS2:F1a:FS3:F0c:BLK0:");
}

TEST_F(MappingsTest, TheCurrentDirectoryFollowsItsDeviceThroughARebuild) {
  gWriteCwdVariable = [](ZStringView Value) {
    gCwd = Value;
    return EFI_SUCCESS;
  };
  AddFileSystem(u"Unit(5)");
  EXPECT_OK(ShellCommandBuildMappings());
  // The only volume is Unit(5), hence F0f, and the lookup ignores case.
  gActiveMapping = ShellCommandFindMapping(u"f0F:");
  EXPECT_OK(gActiveMapping->CurrentDirectoryPath.Assign(u"\\efi"));

  AddFileSystem(u"Unit(1)");
  EXPECT_OK(ShellCommandBuildMappings());
  // Unit(1) sorts before Unit(5) and takes over FS0. The active device is now FS1, and its
  // directory, the written variable and the active mapping must all follow it there.
  EXPECT_EQ(gCwd, u"FS1:\\efi");
  EXPECT_EQ(gActiveMapping, ShellCommandFindMapping(u"fs1:"));

  gActiveMapping = ShellCommandFindMapping(u"fs0:");
  // fs0: is Unit(1), the device added last. Once its file system is gone, no current directory can
  // remain, so the variable is emptied and the active mapping cleared.
  RemoveLastProtocol();
  EXPECT_OK(ShellCommandBuildMappings());
  EXPECT_EQ(gCwd, u"");
  EXPECT_EQ(gActiveMapping, nullptr);
}

class SearchPathTest : public ShellTest {};

TEST_F(SearchPathTest, ListsTheToolDirectoriesOfEveryVolume) {
  AddVolume();
  // Only the end is compared, since other directories may come first. Within a volume the order is
  // tools, boot, root.
  EXPECT_TRUE(
      Output("echo %path%")
          .ends_with(
              "FS0:\\efi\\tools\\;FS0:\\efi\\boot\\;FS0:\\;FS1:\\efi\\tools\\;FS1:\\efi\\boot\\;FS1:\\\n"));
}

}  // namespace
}  // namespace shell
