/*
 * Checks how the framework names GUIDs, numbers handles, follows the links between drivers and
 * controllers, and turns protocols into text. The tests install their own handles and interfaces
 * through the boot services and then query them. The HII services are started before each test,
 * and HandleParsingRelease is called after it. The dump tests pass a hand-filled protocol through
 * VerboseDump and look for pieces of the answer, with the colour escapes still in it.
 */
#include <gmock/gmock.h>

#include "device_path/text.h"
#include "hii/packages.h"
#include "host/devices/utf8.h"
#include "shell/framework/guid_name_table.h"
#include "shell/framework/guid_names.h"
#include "shell/framework/handle_index.h"
#include "shell/framework/handle_relations.h"
#include "shell/framework/protocol_dump.h"
#include "support/machine_test.h"
#include "uefi/device_information.h"
#include "uefi/driver_model.h"
#include "uefi/loaded_image.h"

namespace shell {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// A GUID without a name of its own. Its address also serves as the default interface in NewHandle,
// so uninstalling must pass this same pointer.
constexpr EFI_GUID Unnamed = "0A0B0C0D-0102-0304-0506-0708090A0B0C"_guid;

class HandleParsingTest : public MachineTest {
protected:
  void SetUp() override { ASSERT_OK(HiiServicesConstructor(gImageHandle, gST)); }
  void TearDown() override { HandleParsingRelease(); }

  // Starting from a null handle makes the boot service create a new one. The handle keeps the
  // pointer and not a copy, so Interface must stay valid while the handle is in use.
  static EFI_HANDLE NewHandle(const EFI_GUID& Protocol = Unnamed, const void* Interface = &Unnamed) {
    EFI_HANDLE Handle = nullptr;
    EXPECT_OK(gBS->InstallProtocolInterface(&Handle, &Protocol, EFI_NATIVE_INTERFACE,
                                            const_cast<void*>(Interface)));
    return Handle;
  }

  // T::Guid is used both to install the interface and to ask for its dump, so the two cannot
  // differ. "(none)" marks a failed dump and keeps it apart from an empty text.
  template <typename T>
  static std::string VerboseDump(const T& Interface) {
    const Result<String> Text = HandleParsingDumpProtocol(NewHandle(T::Guid, &Interface), T::Guid, true);
    return Text ? host::ToUtf8(Text->View()) : "(none)";
  }
};

// The names' ids step over those of the dumps' messages, which share their package.
TEST_F(HandleParsingTest, EveryKnownGuidIsCalledByItsOwnName) {
  std::vector<EFI_GUID> Named;
  using Table = std::span<const KnownGuid>;
  // When a GUID has several rows, the first one gives its name, so later rows are skipped. The
  // host's table is walked first because its names take precedence over those in GuidNameTable.
  for (const Table Rows : {Table(HostEmulationGuidNames), Table(GuidNameTable)}) {
    for (const KnownGuid& Row : Rows) {
      if (std::ranges::find(Named, Row.Guid) == Named.end()) {
        Named.push_back(Row.Guid);
        EXPECT_EQ(Must(HandleParsingGuidToName(Row.Guid)), Row.Name);
      }
    }
  }
}

TEST_F(HandleParsingTest, NamesAndGuidsFindTheirFirstRows) {
  // This GUID goes by two names. Looking up the GUID gives ShellEnvironment2, yet the other name,
  // in whatever case, leads back to the same GUID.
  constexpr EFI_GUID OlderShell = "47C7B221-C42A-11D2-8E57-00A0C969723B"_guid;
  EXPECT_EQ(Must(HandleParsingGuidToName(OlderShell)), u"ShellEnvironment2");
  EXPECT_EQ(*Must(HandleParsingNameToGuid(u"shellENVIRONMENT")), OlderShell);
  EXPECT_EQ(Must(HandleParsingNameToGuid(u"pcd"))->Data1, 0x11B34006U);
  EXPECT_EQ(Must(HandleParsingGuidToName(Unnamed)), u"UnknownDevice");
  EXPECT_EQ(HandleParsingAddGuidName(OlderShell, u"Mine"), EFI_ACCESS_DENIED);

  EXPECT_OK(HandleParsingAddGuidName(Unnamed, u"Mine"));
  // The pointer is kept while more names are added, and is read again afterwards: growing the list
  // must not move GUIDs already handed out.
  const EFI_GUID* Kept = Must(HandleParsingNameToGuid(u"MINE"));
  UINT32 Next = 0;
  // Next rises on each attempt, so a retry never meets a GUID that an earlier one left behind.
  // After the loop it holds the GUID of the last attempt, whose name must have been stored.
  ForEachFault(Fault::Allocation, [&] { Ignore(HandleParsingAddGuidName({++Next}, u"BlockIO")); });
  EXPECT_EQ(*Kept, Unnamed);
  EXPECT_EQ(Must(HandleParsingGuidToName({Next})), u"BlockIO");
  // The added GUIDs share the name BlockIO with a row of the table, and the lookup by name still
  // gives the table's row.
  EXPECT_EQ(Must(HandleParsingNameToGuid(u"BlockIO"))->Data1, 0x964E5B21U);
}

TEST_F(HandleParsingTest, ANumberIsNeverGivenTwice) {
  const EFI_HANDLE Gone = NewHandle();
  const UINTN Number = HandleParsingHandleToIndex(Gone);
  // Asking for a number already given must work even when an allocation fails.
  FailNth(Fault::Allocation, 1);
  EXPECT_EQ(HandleParsingIndexToHandle(Number), Gone);
  StopFailing();

  // Removing its only protocol destroys the handle. Its number then leads nowhere, and the next
  // new handle gets Number + 1 instead of the freed number.
  ASSERT_OK(gBS->UninstallProtocolInterface(Gone, &Unnamed, const_cast<EFI_GUID*>(&Unnamed)));
  EXPECT_EQ(HandleParsingIndexToHandle(Number), nullptr);
  EXPECT_EQ(HandleParsingHandleToIndex(Gone), 0U);
  EXPECT_EQ(HandleParsingHandleToIndex(NewHandle()), Number + 1);
  // Zero is never a handle's number: it is the answer for an unknown handle, so it must not lead
  // to one.
  EXPECT_EQ(HandleParsingIndexToHandle(0), nullptr);
}

TEST_F(HandleParsingTest, AChildlessControllerHidesNoChildren) {
  EFI_DRIVER_BINDING_PROTOCOL Binding{};
  const EFI_HANDLE Driver = NewHandle(Binding.Guid, &Binding);
  const EFI_HANDLE Childless = NewHandle();
  const EFI_HANDLE Bus = NewHandle();
  const EFI_HANDLE Child = NewHandle();
  void* Interface = nullptr;
  // The driver manages two controllers, and only Bus has a child. Childless is opened first, so a
  // search that stopped at a controller without children would miss Child.
  ASSERT_OK(
      gBS->OpenProtocol(Childless, &Unnamed, &Interface, Driver, Childless, EFI_OPEN_PROTOCOL_BY_DRIVER));
  ASSERT_OK(gBS->OpenProtocol(Bus, &Unnamed, &Interface, Driver, Bus, EFI_OPEN_PROTOCOL_BY_DRIVER));
  // The child link is an open of the parent's protocol, by the driver, with Child as the
  // controller.
  ASSERT_OK(
      gBS->OpenProtocol(Bus, &Unnamed, &Interface, Driver, Child, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER));

  EXPECT_THAT(Must(HandleParsingDriverChildHandles(Driver)), ElementsAre(Child));
  EXPECT_THAT(Must(HandleParsingFindRelated(Driver, nullptr, ManagedControllers)),
              ElementsAre(Childless, Bus));
  EXPECT_THAT(Must(HandleParsingFindRelated(nullptr, Child, ParentDevices)), ElementsAre(Bus));
  EXPECT_THAT(Must(HandleParsingChildControllers(Bus)), ElementsAre(Child));
  // A managed controller without children gives an empty list. Child has no driver managing it, so
  // the same question about it fails with EFI_NOT_FOUND.
  EXPECT_TRUE(Must(HandleParsingChildControllers(Childless)).empty());
  EXPECT_EQ(StatusOf(HandleParsingChildControllers(Child)), EFI_NOT_FOUND);
  EXPECT_EQ(StatusOf(HandleParsingFindRelated(nullptr, Bus, ChildDevices)), EFI_INVALID_PARAMETER);
}

TEST_F(HandleParsingTest, AnImageShowsWholeAddressesAndOnlyItsOwnOptions) {
  // The options start one byte in and are five bytes long: 'o', 0, 'k', 0, 'x'. That makes two
  // whole characters and half of a third, with no terminator, so the dump must stop at "ok" and
  // leave out the x.
  Bytes Options{0, 'o', 0, 'k', 0, 'x'};
  const EFI_LOADED_IMAGE_PROTOCOL Image{.LoadOptionsSize = 5,
                                        .LoadOptions = &Options[1],
                                        .ImageBase = reinterpret_cast<void*>(0x123456789A),
                                        .ImageCodeType = EfiLoaderCode,
                                        .ImageDataType = EfiPersistentMemory};
  const std::string Text = VerboseDump(Image);
  EXPECT_THAT(Text, HasSubstr("LoadOptions...: %Hok%N\r\n     ImageBase.....: %H123456789A%N"));
  EXPECT_THAT(Text, HasSubstr("%HEfiLoaderCode%N\r\n     DataType......: %H<null string>%N"));

  const DevicePath Long = Must(DevicePathFromText(u"0123456789012345678901234567890"));
  // The path has 31 characters. With a limit of 30, two dots and the last 28 characters are kept;
  // with 31 it fits whole.
  EXPECT_EQ(Must(HandleParsingShortPathText(Long, false, 30)), u"..3456789012345678901234567890");
  EXPECT_EQ(Must(HandleParsingShortPathText(Long, false, 31)).size(), 31U);
}

TEST_F(HandleParsingTest, FirmwareDescriptorsAreWalkedByTheirOwnSizeInsideTheAnswer) {
  static constexpr UINTN Stride = 120;
  // Static because the protocol holds plain function pointers, and a lambda with captures cannot
  // become one.
  static UINT32 Version;
  const EFI_FIRMWARE_MANAGEMENT_PROTOCOL Firmware{[](auto*, UINTN* Size, void* Descriptors,
                                                     UINT32* DescriptorVersion, UINT8* Count,
                                                     UINTN* DescriptorSize, UINT32*, CHAR16**) {
    // The exchange stores the needed size, 240 bytes, and tests the size the caller brought. A
    // buffer that is too small therefore gets both the error and the size to retry with.
    if (std::exchange(*Size, 2 * Stride) < 2 * Stride) {
      return EFI_BUFFER_TOO_SMALL;
    }
    const EFI_FIRMWARE_IMAGE_DESCRIPTOR Image{
        .ImageIndex = 1, .ImageIdName = u"boot", .AttributesSupported = 1, .AttributesSetting = 9};
    StoreUnaligned(Descriptors, Image);
    StoreUnaligned(static_cast<UINT8*>(Descriptors) + Stride, Image);
    *DescriptorVersion = Version;
    *Count = 200;
    *DescriptorSize = Stride;
    return EFI_SUCCESS;
  }};
  Version = 2;
  const std::string Text = VerboseDump(Firmware);
  EXPECT_THAT(Text, HasSubstr("%H( IMAGE_ATTRIBUTE_IMAGE_UPDATABLE IMAGE_ATTRIBUTE_IN_USE )%N"));
  // At version 2 the next item follows LowestSupportedImageVersion directly, so fields that came
  // with later versions are not shown.
  EXPECT_THAT(Text, HasSubstr("LowestSupportedImageVersion : %H0x00000000%N\r\n  The ImageId value"));
  EXPECT_THAT(Text, HasSubstr("ImageInfo[%H1%N]"));
  EXPECT_THAT(Text, Not(HasSubstr("ImageInfo[%H2%N]")));
  // Versions outside the known range give no dump at all, since the layout of their descriptors is
  // unknown.
  for (const UINT32 Unknown : {0, 4}) {
    Version = Unknown;
    EXPECT_EQ(VerboseDump(Firmware), "(none)");
  }
}

TEST_F(HandleParsingTest, AnAdapterIsAskedOnlyAboutTypesWithNames) {
  // One type the dump can decode, one without a name, and one that has a name but is no adapter
  // information type. The second must be followed at once by the third, without a query between
  // them.
  static constexpr EFI_GUID Types[] = {gEfiAdapterInfoMediaStateGuid, Unnamed, EFI_GLOBAL_VARIABLE};
  const EFI_ADAPTER_INFORMATION_PROTOCOL Adapter{.GetInformation =
                                                     [](auto*, const EFI_GUID*, void** Block, UINTN* Size) {
                                                       *Block = Must(New<EFI_STATUS>(EFI_NO_MEDIA)).release();
                                                       *Size = sizeof(EFI_STATUS);
                                                       return EFI_SUCCESS;
                                                     },
                                                 .GetSupportedTypes =
                                                     [](auto*, EFI_GUID** Answer, UINTN* Count) {
                                                       *Answer =
                                                           Must(Vector<EFI_GUID>::CopyOf(Types)).Release();
                                                       *Count = std::size(Types);
                                                       return EFI_SUCCESS;
                                                     }};
  const std::string Text = VerboseDump(Adapter);
  // EFI_NO_MEDIA is an error status with code 12; the dump shows 0x0000000C, without the error
  // bit.
  EXPECT_THAT(Text, HasSubstr("MediaState: %H0x0000000C - No Media%N"));
  EXPECT_THAT(Text, HasSubstr(" - %BUnknownInfoType%N\r\n    Guid[%H3%N]"));
  EXPECT_THAT(Text, HasSubstr(" - %BEFIGlobalVariable%N\r\n    The 'InformationType'"));
}

}  // namespace
}  // namespace shell
