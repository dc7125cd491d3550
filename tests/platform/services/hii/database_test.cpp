#include "hii_fixture.h"
#include "uefi/device_path.h"

namespace hii_test {
namespace {

class HiiDatabase : public HiiTest {
protected:
  using Handles = std::vector<EFI_HII_HANDLE>;

  Handles Listed(UINT8 Type, const EFI_GUID* Guid = nullptr) {
    UINTN Size = 0;
    if (Database->ListPackageLists(Database, Type, Guid, &Size, nullptr) == EFI_NOT_FOUND) {
      return {};
    }
    Handles Found(Size / sizeof(EFI_HII_HANDLE));
    EXPECT_EQ(Database->ListPackageLists(Database, Type, Guid, &Size, Found.data()), EFI_SUCCESS);
    return Found;
  }

  const Bytes Forms = Package(EFI_HII_PACKAGE_FORMS, {1, 2, 3});
  const Bytes English = StringPackage("en-US", Block(u"English"));
};

TEST_F(HiiDatabase, ListsAndExportsEveryKindOfPackageInOrder) {
  const Bytes First = ListOf(Forms + English + Package(0xE7, {9}));
  const Bytes Second = ListOf(Package(EFI_HII_PACKAGE_TYPE_GUID, {}) +
                              Package(EFI_HII_PACKAGE_TYPE_GUID, Raw(ListGuid)) + Forms);
  const EFI_HII_HANDLE One = Add(First);
  const EFI_HII_HANDLE Two = Add(Second);

  EXPECT_EQ(Export(Two), Second);
  EXPECT_EQ(Export(nullptr), First + Second);
  EXPECT_EQ(Listed(EFI_HII_PACKAGE_TYPE_ALL), (Handles{One, Two}));
  EXPECT_EQ(Listed(EFI_HII_PACKAGE_STRINGS), Handles{One});
  EXPECT_EQ(Listed(EFI_HII_PACKAGE_TYPE_GUID, &ListGuid), Handles{Two});
  EXPECT_EQ(Listed(EFI_HII_PACKAGE_TYPE_GUID, &EFI_GLOBAL_VARIABLE), Handles{});
}

TEST_F(HiiDatabase, AStaleHandleNeverNamesALaterList) {
  const EFI_HII_HANDLE Stale = Add(ListOf(English));
  ASSERT_EQ(Database->RemovePackageList(Database, Stale), EFI_SUCCESS);
  Add(ListOf(English));

  UINTN Size = 0;
  EXPECT_EQ(Database->RemovePackageList(Database, Stale), EFI_NOT_FOUND);
  EXPECT_EQ(Database->ExportPackageLists(Database, Stale, &Size, nullptr), EFI_NOT_FOUND);
  EXPECT_EQ(StatusOf(Get(Stale, 1)), EFI_NOT_FOUND);
}

TEST_F(HiiDatabase, AddsTheDriversPathAndKeepsTypesThatAnUpdateLacks) {
  static Bytes Path{1, 1, 6, 0, 2, 3, 0x7F, 0xFF, 4, 0};
  const InstalledProtocol Device =
      InstalledProtocol::Install(nullptr, EFI_DEVICE_PATH_PROTOCOL::Guid, Path.data()).value();
  const EFI_HII_HANDLE Handle = Add(ListOf(Forms + Forms + English), Device.Handle());

  const Bytes NewForms = Package(EFI_HII_PACKAGE_FORMS, {7});
  ASSERT_EQ(Database->UpdatePackageList(Database, Handle, Header(ListOf(NewForms))), EFI_SUCCESS);
  const Bytes Expected = ListOf(English + Package(EFI_HII_PACKAGE_DEVICE_PATH, Path) + NewForms);
  EXPECT_EQ(Export(Handle), Expected);
  EXPECT_EQ(Export(Add(Expected, Device.Handle())), Expected) << "no second path";

  EFI_HANDLE Driver = nullptr;
  EXPECT_EQ(Database->GetPackageListHandle(Database, Handle, &Driver), EFI_SUCCESS);
  EXPECT_EQ(Driver, Device.Handle());
}

// An update that gives packages back as they were exported keeps them, and what they hold. Each step begins
// with a string changed since the table was read.
TEST_F(HiiDatabase, AnUpdateKeepsStringsThatItGivesBackAndReplacesTheRest) {
  const Bytes Original = ListOf(Forms + English);
  const EFI_HII_HANDLE Handle = Add(Original);
  const auto Change = [&] { return Strings->SetString(Strings, Handle, 1, "en-US", u"Changed", nullptr); };
  ASSERT_EQ(Change(), EFI_SUCCESS);
  const Bytes Changed = Export(Handle);
  const std::tuple<const char*, Bytes, std::u16string> Steps[] = {
      {"as first published", Original, u"English"},
      {"as exported", Changed, u"Changed"},
      {"a second package like one kept", ListOf(Forms + Forms + English), u"English"},
  };
  for (const auto& [Name, List, Text] : Steps) {
    ASSERT_EQ(Change(), EFI_SUCCESS);
    ASSERT_EQ(Database->UpdatePackageList(Database, Handle, Header(List)), EFI_SUCCESS) << Name;
    EXPECT_EQ(Export(Handle), List) << Name;
    EXPECT_EQ(Get(Handle, 1), Text) << Name;
  }
}

TEST_F(HiiDatabase, AMalformedListChangesNothing) {
  const Bytes Good = ListOf(Forms + English);
  const EFI_HII_HANDLE Handle = Add(Good);
  const std::pair<const char*, Bytes> Cases[] = {
      {"shorter than its header", Raw(ListGuid) + Raw(UINT32{19})},
      {"no end package", Raw(ListGuid) + Raw(UINT32{27}) + Forms},
      {"package of length 0", ListOf({0, 0, 0, 2})},
      {"package beyond the list", ListOf({9, 0, 0, 2})},
      {"string header cut short", ListOf(Package(0x04, Bytes(20)))},
      {"blocks inside the header", ListOf(Package(0x04, Bytes(50)))},
      {"unterminated string", ListOf(StringPackage("en", {0x14, 'a', 0}))},
      {"unknown block", ListOf(StringPackage("en", {0x55}))},
      {"duplicate of itself", ListOf(StringPackage("en", {0x20, 1, 0}))},
      {"extension of length 0", ListOf(StringPackage("en", {0x30, 0x40, 0}))},
      {"too many ids", ListOf(StringPackage("en", Bytes{0x21, 0xFF, 0xFF} + Block(u"x")))},
  };
  for (const auto& [Name, List] : Cases) {
    EFI_HII_HANDLE Unused = nullptr;
    EXPECT_EQ(Database->NewPackageList(Database, Header(List), nullptr, &Unused), EFI_INVALID_PARAMETER)
        << Name;
    EXPECT_EQ(Database->UpdatePackageList(Database, Handle, Header(List)), EFI_INVALID_PARAMETER) << Name;
  }
  EXPECT_EQ(Export(nullptr), Good);
}

TEST_F(HiiDatabase, AnUpdateWithoutMemoryChangesNothing) {
  const Bytes Old = ListOf(Forms + English);
  const Bytes Newer = ListOf(Forms + Forms + Forms + StringPackage("fr", Block(u"a") + Block(u"b")));
  const EFI_HII_HANDLE Handle = Add(Old);
  EFI_STATUS Status = EFI_SUCCESS;
  ForEachFault(
      Fault::Allocation, [] {},
      [&] { Status = Database->UpdatePackageList(Database, Handle, Header(Newer)); },
      [&] {
        EXPECT_EQ(Status, FaultFired() ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS);
        EXPECT_EQ(Export(Handle), FaultFired() ? Old : Newer);
      });
  EXPECT_EQ(Database->RemovePackageList(Database, Handle), EFI_SUCCESS);
  ExpectNoLeaks();
}

// The services that the fixture installed play the firmware's own.
TEST_F(HiiDatabase, TakesThePlaceOfTheFirmwaresOwnOrLeavesThemAll) {
  EFI_HANDLE Launcher = nullptr;
  EFI_STATUS Status = EFI_SUCCESS;
  ForEachFault(
      Fault::Allocation, [&] { Launcher = Load("Launcher"); },
      [&] { Status = gBS->StartImage(Launcher, nullptr, nullptr); },
      [&] {
        EXPECT_EQ(IsError(Status), FaultFired());
        EXPECT_EQ(LocateProtocol<EFI_HII_DATABASE_PROTOCOL>().value() == Database, FaultFired());
        EXPECT_EQ(LocateProtocol<EFI_HII_STRING_PROTOCOL>().value() == Strings, FaultFired());
      });
}

}  // namespace
}  // namespace hii_test
