#include "boot/boot_devices.h"
#include "boot/description.h"
#include "boot/variable_report.h"
#include "boot_fixture.h"
#include "support/stand_in.h"
#include "uefi/disk_info.h"
#include "uefi/variable_lock.h"

namespace {

using OptionStore = BootTest;
using BootDevices = BootTest;

TEST_F(OptionStore, NamesTakeExactlyFourUpperCaseDigits) {
  EXPECT_EQ(BmParseLoadOptionVariableName(u"Boot000A")->Number, 10);
  EXPECT_EQ(BmParseLoadOptionVariableName(u"SysPrepFFFF")->Type, LoadOptionTypeSysPrep);
  for (const auto* Name : {u"Boot000a", u"Boot00A", u"Boot0000A", u"Bootx000", u"BootNext", u"0000", u""}) {
    EXPECT_FALSE(BmParseLoadOptionVariableName(Name));
  }
  EXPECT_EQ(LoadOptionVariableName(LoadOptionTypePlatformRecovery, 0xABCD).View(), u"PlatformRecoveryABCD");
}

TEST_F(OptionStore, TheStoredFormIsExactAndChecked) {
  const Bytes Good{9, 0, 0, 0, 10, 0, 'A', 0, 0, 0, 1, 1, 6, 0, 0, 2, 0x7F, 0xFF, 4, 0, 0xEE};
  EXPECT_EQ(ToBytes(Must(EncodeLoadOption(9, u"A", PathOf("Pci(2,0)"), Bytes{0xEE}))), Good);
  for (UINTN Size = 0; Size <= Good.size(); ++Size) {
    EXPECT_EQ(BmCheckLoadOptionBytes(Bytes(Good.begin(), Good.begin() + Size)), Size >= 20) << Size;
  }
  for (const auto [Offset, Value] :
       {std::pair<int, UINT8>{4, 0}, {4, 9}, {12, 0}, {12, 3}, {12, 11}, {18, 5}}) {
    Bytes Bad = Good;
    Bad[Offset] = Value;
    EXPECT_FALSE(BmCheckLoadOptionBytes(Bad)) << Offset << " " << +Value;
  }
  Bytes Padded = Good;
  Padded[4] = 11;
  EXPECT_TRUE(Must(LoadOptionView::Parse(Padded)).OptionalData.empty());
}

TEST_F(OptionStore, TheLowestFreeNumberAvoidsTheOrderAndBootNext) {
  const std::tuple<Numbers, Bytes, UINT16> Cases[] = {{{0, 1, 3}, {}, 2},     {{2, 1, 0}, {}, 3},
                                                      {{0, 1, 2}, {3, 0}, 4}, {{}, {}, 0},
                                                      {{}, {0, 0}, 1},        {{}, {0}, 0}};
  for (const auto& [Listed, Next, Free] : Cases) {
    PutOrder(Listed);
    PutGlobal(u"BootNext", Next);
    EXPECT_EQ(BmLowestFreeOptionNumber(LoadOptionTypeBoot), Free);
  }
}

TEST_F(OptionStore, InsertingAndDeletingKeepTheOrder) {
  for (const auto& [Name, Position] : {std::pair{u"a", EndOfOrder}, {u"b", 0}, {u"c", 1}, {u"d", 99}}) {
    LOAD_OPTION_RECORD Option = MakeOption(Name, "Pci(1,0)");
    EXPECT_OK(EfiBootManagerInsertLoadOption(Option, Position));
    EXPECT_EQ(EfiBootManagerInsertLoadOption(Option), EFI_ALREADY_STARTED);
  }
  EXPECT_EQ(Order(), (Numbers{1, 2, 0, 3}));
  EXPECT_EQ(VariableAttributes(u"Boot0003"), 7);
  EXPECT_OK(BmDeleteLoadOptionVariable(2, LoadOptionTypeBoot));
  EXPECT_EQ(BmDeleteLoadOptionVariable(2, LoadOptionTypeBoot), EFI_NOT_FOUND);
  EXPECT_EQ(BmDeleteLoadOptionVariable(0x10000, LoadOptionTypeBoot), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Stored(), (Texts{"b", "a", "d"}));
}

TEST_F(OptionStore, CollectingDropsMissingAndMalformedOptions) {
  PutOption(u"Boot0003", u"good");
  PutGlobal(u"Boot0002", {1, 2, 3});
  PutOrder({1, 3, 2});
  EXPECT_EQ(Stored(), Texts{"good"});
  EXPECT_EQ(Order(), Numbers{3});
  EXPECT_FALSE(VariableData(u"Boot0002"));
}

TEST_F(OptionStore, NoFaultLosesAnOptionOrItsPlace) {
  for (const Fault Kind : StoreFaults) {
    LOAD_OPTION_RECORD Added = MakeOption(u"new", "Pci(2,0)");
    EFI_STATUS Status = EFI_SUCCESS;
    const auto Prepare = [&] {
      PutOption(u"Boot0000", u"a");
      PutOption(u"Boot0001", u"next");
      PutOption(u"Boot0002", u"b");
      PutGlobal(u"Boot0003", {});
      PutGlobal(u"BootNext", {1, 0});
      PutOrder({2, 0});
      Added.OptionNumber = LoadOptionNumberNone;
    };
    const auto Act = [&] {
      Ignore(EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot));
      Status = EfiBootManagerInsertLoadOption(Added);
    };
    ForEachFault(Kind, Prepare, Act, [&] {
      EXPECT_EQ(Order(), IsError(Status) ? (Numbers{2, 0}) : (Numbers{2, 0, 3}));
      EXPECT_EQ(Stored(), IsError(Status) ? (Texts{"b", "a"}) : (Texts{"b", "a", "new"}));
    });
  }
}

TEST_F(OptionStore, RecoveryOptionsAreLockedVolatileAndSorted) {
  static Texts Locked;
  Locked.clear();
  static VARIABLE_WRITE_LOCK_PROTOCOL Locks{[](auto*, const CHAR16* Name, auto*) {
    Locked.push_back(host::ToUtf8(Name));
    return EFI_SUCCESS;
  }};
  InstallStandIn(Locks);
  for (const auto& [Number, Name] : {std::pair{2, u"c"}, {0, u"a"}, {1, u"b"}}) {
    EXPECT_OK(BmSetLoadOptionVariable(Must(
        EfiBootManagerMakeLoadOption(Number, LoadOptionTypePlatformRecovery, 1, Name, PathOf("Pci(1,0)")))));
  }
  PutVariable(u"PlatformRecovery0003", Locks.Guid, *VariableData(u"PlatformRecovery0000"));
  PutGlobal(u"PlatformRecovery0004", {1});
  EXPECT_EQ(Descriptions(EfiBootManagerCollectLoadOptions(LoadOptionTypePlatformRecovery)),
            (Texts{"a", "b", "c"}));
  EXPECT_EQ(VariableAttributes(u"PlatformRecovery0001"), 6);
  EXPECT_EQ(Locked.at(0), "PlatformRecovery0002");
}

TEST_F(OptionStore, AFailedWriteIsReportedWithItsNameAndData) {
  FailNth(Fault::VariableWrite, 1);
  const EFI_STATUS Status = BmSetVariableAndReportStatus(u"V", gAutoCreatedBootOptionGuid, 3, Bytes{0xAB});
  Bytes Expected = ToBytes(gAutoCreatedBootOptionGuid);
  for (const UINT64 Field : {UINT64{4}, UINT64{1}, static_cast<UINT64>(Status), UINT64{3}}) {
    Expected.insert(Expected.end(), BytesOf(Field).begin(), BytesOf(Field).end());
  }
  Expected.insert(Expected.end(), {'V', 0, 0, 0, 0xAB});
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0].Type, 2);
  EXPECT_EQ(Reports[0].Value, 0x03058002);
  EXPECT_EQ(Reports[0].Data, Expected);
}

TEST_F(BootDevices, AreDescribedByTheirPaths) {
  const auto Describe = [](EFI_HANDLE Handle) {
    return host::ToUtf8(Must(BmMakeBootDescription(Handle)).View());
  };
  const std::tuple<const char*, BOOLEAN, const char*> Disks[] = {{"Floppy(0)", true, "Floppy"},
                                                                 {"Ctrl(1)", true, "Removable Disk"},
                                                                 {"Ctrl(2)", false, "Hard Drive"},
                                                                 {"Ata(Primary,Master,0)", true, "DVD/CDROM"},
                                                                 {"Sata(0,0,0)", false, "Hard Drive"},
                                                                 {"USB(1,0)/Unit(0)", true, "USB Device"},
                                                                 {"USB(1,0)/Scsi(0,0)", true, "SCSI Device"},
                                                                 {"Pci(1,0)", false, "Misc Device"}};
  for (const auto& [Path, Removable, Text] : Disks) {
    EXPECT_EQ(Describe(AddDisk(Path, {.RemovableMedia = Removable})), std::string("UEFI ") + Text);
  }
  FakeLoader Loader;
  const std::pair<const char*, const char*> Loaders[] = {
      {"MAC(0A0B0C0D0E0F,1)/IPv4(0.0.0.0)", "PXEv4 (MAC:0A0B0C0D0E0F)"},
      {"MAC(0A0B0C0D0E0F,1)/Vlan(5)/IPv6(::)/Uri(x)", "HTTPv6 (MAC:0A0B0C0D0E0F VLAN5)"},
      {"Msg(11,0A0B)", "Misc Device"},
      {"Pci(2,0)/Rescue", "Rescue"},
      {"Sata(1,0,0)", "Misc Device"}};
  for (const auto& [Path, Text] : Loaders) {
    EXPECT_EQ(Describe(Machine().Install(AddDevice(Path), Loader)), std::string("UEFI ") + Text);
  }
}

TEST_F(BootDevices, AreListedByKindUnderTheirOwnNames) {
  FakeLoader Loader;
  Machine().Install(AddDevice("Pci(9,0)/Net"), Loader);
  Machine().Install(nullptr, Loader);
  ShareFiles(AddVolume(), AddDevice("Pci(8,0)"));
  const auto Answer = [](EFI_DISK_INFO_PROTOCOL* This, void* Data, UINT32* Size) {
    const bool IsScsi = This->Interface == EFI_DISK_INFO_SCSI_INTERFACE_GUID;
    SetMem(Data, *Size, ' ');
    CopyMem(static_cast<char*>(Data) + (IsScsi ? 8 : 54), "iDks", 4);
    CopyMem(static_cast<char*>(Data) + (IsScsi ? 30 : 38), "21", 2);
    return EFI_SUCCESS;
  };
  EFI_DISK_INFO_PROTOCOL Ata{.Interface = EFI_DISK_INFO_AHCI_INTERFACE_GUID, .Identify = Answer};
  EFI_DISK_INFO_PROTOCOL Scsi{.Interface = EFI_DISK_INFO_SCSI_INTERFACE_GUID, .Inquiry = Answer};
  Machine().Install(AddDisk("Sata(0,0,0)"), Ata);
  Machine().Install(AddDisk("Scsi(0,0)"), Scsi);
  FakeUsb Stick({u"  Maker ", u"X", u""});
  for (const char* Port : {"USB(1,0)", "USB(2,0)", "USB(3,0)"}) {
    Machine().Install(AddDisk(Port, {.RemovableMedia = true}), Stick);
  }
  EXPECT_EQ(Descriptions(BmEnumerateBootDevices()),
            (Texts{"UEFI Maker X ", "UEFI Maker X  2", "UEFI Maker X  3", "UEFI Misc Device", "UEFI Disk 12",
                   "UEFI iDks 21", "UEFI Non-Block Boot Device", "UEFI Net"}));
}

TEST_F(BootDevices, RefreshingTouchesOnlyStaleAndNewOptionsWhateverFails) {
  AddDisk("USB(1,0)");
  AddDisk("Scsi(0,0)");
  const Bytes Tag = ToBytes(gAutoCreatedBootOptionGuid);
  const auto Prepare = [&] {
    PutOption(u"Boot0000", u"gone", "Pci(7,0)", Tag);
    PutOption(u"Boot0001", u"mine", "Pci(7,0)");
    PutOption(u"Boot0002", u"UEFI SCSI Device", "Scsi(0,0)", Tag);
    PutOption(u"Boot0003", u"legacy", "BBS(HD,x,0)", Tag);
    PutOrder({2, 0, 1, 0, 3});
  };
  for (const Fault Kind : StoreFaults) {
    ForEachFault(Kind, Prepare, EfiBootManagerRefreshBootOptionList, [&] {
      EfiBootManagerRefreshBootOptionList();
      EXPECT_EQ(Stored(), (Texts{"UEFI SCSI Device", "mine", "legacy", "UEFI USB Device"}));
    });
  }
  FailFromNth(Fault::VariableWrite, 1);
  EfiBootManagerRefreshBootOptionList();
  EXPECT_FALSE(FaultFired());
}

}  // namespace
