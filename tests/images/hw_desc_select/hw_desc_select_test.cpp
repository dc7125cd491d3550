#include "firmware/description_preference.h"
#include "firmware/file_guids.h"
#include "hii/package_view.h"
#include "hii/strings.h"
#include "support/firmware_volume.h"
#include "support/hex.h"
#include "support/stand_in.h"
#include "uefi/device_tree.h"
#include "uefi/form_browser.h"
#include "uefi/loaded_image.h"

namespace {

constexpr EFI_GUID AcpiMarker = "F0966B41-C23F-41B9-9604-0FF7E111965A"_guid;

class HwDescSelectTest : public MachineTest {
protected:
  EFI_HANDLE AddTree(const std::string& Blob = "d7") {
    auto& Volume =
        Machine().Attach<TestFirmwareVolume>().With(gDefaultDtbFileGuid, EFI_SECTION_RAW, Hex(Blob));
    ForgetLeaks();
    return Volume.Handle();
  }

  void Store(const std::string& Digits) {
    PutVariable(u"DtAcpiPref", gHwDescSelectFormSetGuid, Hex(Digits), 3);
  }
  std::optional<Bytes> Stored() { return VariableData(u"DtAcpiPref", gHwDescSelectFormSetGuid); }

  Result<Vector<EFI_HII_HANDLE>> Forms() {
    EXPECT_OK(HiiServicesConstructor(gImageHandle, gST));
    return HiiCollectPackageListHandles(&gHwDescSelectFormSetGuid);
  }

  static std::optional<UINT8> TreeInstalled() {
    const Result<void*> Tree = FindConfigurationTableByGuid(EFI_DTB_TABLE_GUID);
    return Tree ? std::optional(*static_cast<UINT8*>(*Tree)) : std::nullopt;
  }

  std::string Outcome() {
    return std::string(TreeInstalled() ? "tree" : "") + (HandlesWith(AcpiMarker) ? "acpi" : "") +
           (Forms() ? ", form" : "");
  }
};

TEST_F(HwDescSelectTest, TheStoredPreferenceDecidesAndADamagedOneIsReplaced) {
  const std::string NotFound = "HwDescSelectEntryPoint: no DT/ACPI preference found, defaulting to DT\r\n";
  const std::string Invalid = "HwDescSelectEntryPoint: invalid value for DtAcpiPref, defaulting to DT\r\n";
  const struct {
    std::string Before, After, Outcome, Warning;
  } Cases[] = {
      {"00aabbcc", "00aabbcc", "tree, form", ""},
      {"01aabbcc", "01aabbcc", "acpi, form", ""},
      {"01", "01", "acpi, form", ""},
      {"", "00000000", "tree, form", NotFound},
      {"02aabbcc", "00aabbcc", "tree, form", Invalid},
      {"ffaa", "00aa0000", "tree, form", Invalid},
      {"01aabbccdd", "00000000", "tree, form", NotFound},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Before);
    ReplaceMachine();
    Store(Case.Before);
    EXPECT_OK(RunImage("HwDescSelect", {}, AddTree()));
    EXPECT_EQ(Outcome(), Case.Outcome);
    EXPECT_EQ(Stored(), Hex(Case.After));
    EXPECT_EQ(VariableAttributes(u"DtAcpiPref", gHwDescSelectFormSetGuid), 3U);
    EXPECT_EQ(TakeDebugOutput(), Case.Warning);
    ExpectNoLeaks();
  }
}

TEST_F(HwDescSelectTest, WithoutABlobAcpiIsStoredAndThereIsNothingToChoose) {
  Store("00aabbcc");
  EXPECT_OK(RunImage("HwDescSelect"));
  EXPECT_EQ(Outcome(), "acpi");
  EXPECT_EQ(Stored(), Hex("01000000"));
  EXPECT_TRUE(HasProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Must(HandlesWith(AcpiMarker)).front()));
  EXPECT_EQ(
      TakeDebugOutput(),
      "HwDescSelectEntryPoint: no DTB blob could be loaded, defaulting to ACPI (Status == Not Found)\r\n");
}

TEST_F(HwDescSelectTest, ItsOwnVolumeIsSearchedFirstIfItHasOne) {
  AddTree("01");
  EXPECT_OK(RunImage("HwDescSelect", {}, AddTree("02")));
  EXPECT_EQ(TreeInstalled(), 2);

  ReplaceMachine();
  AddTree("03");
  const EFI_HANDLE Image = Load("HwDescSelect");
  Must(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Image))->DeviceHandle = nullptr;
  EXPECT_OK(gBS->StartImage(Image, nullptr, nullptr));
  EXPECT_EQ(TreeInstalled(), 3);
}

TEST_F(HwDescSelectTest, AFailedWriteInstallsNoDescription) {
  const EFI_HANDLE Volume = AddTree();
  FailNth(Fault::VariableWrite, 1);
  EXPECT_TRUE(IsError(RunImage("HwDescSelect", {}, Volume)));
  EXPECT_EQ(Outcome(), "");
  ExpectNoLeaks();
}

TEST_F(HwDescSelectTest, AFailedFormLeavesTheDescriptionAndNothingElse) {
  const EFI_HANDLE Volume = AddTree();
  ASSERT_FALSE(Forms());
  const UINTN Handles = Must(EveryHandle()).size();
  auto Refusing = *gHiiDatabaseProtocol;
  Refusing.NewPackageList = [](auto*, auto*, EFI_HANDLE, auto*) { return EFI_DEVICE_ERROR; };
  InstallStandIn(Refusing);
  EXPECT_EQ(RunImage("HwDescSelect", {}, Volume), EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(TreeInstalled());
  EXPECT_EQ(Must(EveryHandle()).size(), Handles);
}

TEST_F(HwDescSelectTest, ALackOfMemoryIsReportedAndLeavesThePreferenceAlone) {
  EFI_HANDLE Image = nullptr;
  EFI_STATUS Status = EFI_SUCCESS;
  const auto Prepare = [&] {
    ReplaceMachine();
    Store("00aabbcc");
    AddTree();
    Image = Load("HwDescSelect");
  };
  ForEachFault(
      Fault::Allocation, Prepare, [&] { Status = gBS->StartImage(Image, nullptr, nullptr); },
      [&] {
        EXPECT_EQ(Stored(), Hex("00aabbcc"));
        if (!IsError(Status)) {
          const bool Warned = TakeDebugOutput().contains("ACPI (Status == Out of Resources)");
          EXPECT_EQ(Outcome(), Warned ? "acpi" : "tree, form");
        }
        ExpectNoLeaks();
      });
}

TEST_F(HwDescSelectTest, TheFormEditsTheVariablesFirstByte) {
  ASSERT_OK(RunImage("HwDescSelect", {}, AddTree()));
  const EFI_HII_HANDLE Handle = Must(Forms()).front();
  const Buffer List = Must(HiiExportPackageList(Handle));
  const PackageView Package = *std::next(Must(PackageListView::Parse(List)).Packages.begin());
  const std::string Guid = "0d247a2b add5 d64f be1cdfa4415f5526";
  EXPECT_EQ(Copied(Package.OpCodes().Bytes()),
            Hex("0ea7" + Guid + "0200 0300 01 71990393 4585 044b b45e32eb8326040e" +
                "5c06 0000 0000  5c06 0000 0100  2625 0100" + Guid + "03000000 0400 4474416370695072656600" +
                "0186 0010 0400  0591 0600 0700 0100 0100 0000 14 10 00 01 00" +
                "0907 0800 10 00 00  0907 0900 00 00 01  2902  0287 0500 0000 00 2902  2902 2902"));
  EXPECT_EQ(Must(HiiFetchString(Handle, StringId(9))), u"ACPI");
}

TEST_F(HwDescSelectTest, ChoosingAcpiOnTheScreenAndPressingF10StoresIt) {
  AddTree();
  Store("00 aa bb cc");
  ASSERT_OK(RunImage("HwDescSelect"));
  ASSERT_OK(RunImage("FormPainter"));
  const EFI_HII_HANDLE Handle = Must(Forms()).front();
  const auto* Browser = Must(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  Start([&] { EXPECT_OK(Browser->SendForm(Browser, &Handle, 1, nullptr, 0, nullptr, &Request)); });
  EXPECT_TRUE(Screen().Text().contains("O/S Hardware Description   <Device Tree>")) << Screen().Text();

  Type("{Enter}{Down}{Enter}");
  EXPECT_TRUE(Screen().Text().contains("<ACPI>"));
  EXPECT_EQ(Stored(), Hex("00 aa bb cc"));
  Type("{F10}y");
  EXPECT_EQ(Stored(), Hex("01 aa bb cc"));
  EXPECT_EQ(VariableAttributes(u"DtAcpiPref", gHwDescSelectFormSetGuid), 3U);

  Type("{Esc}");
  EXPECT_FALSE(IsRunning());
  EXPECT_EQ(Request, EFI_BROWSER_ACTION_REQUEST_RESET);
}

}  // namespace
