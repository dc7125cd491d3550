#include "boot/launch.h"

#include <sys/mman.h>

#include "base/event_group.h"
#include "boot/hot_keys.h"
#include "boot/memory_types.h"
#include "boot/performance_record.h"
#include "boot_fixture.h"
#include "firmware/file_guids.h"
#include "firmware/timer.h"
#include "host/core/core.h"
#include "support/firmware_volume.h"
#include "support/hob_list.h"
#include "uefi/splash_logo.h"

namespace {

class Launching : public BootTest {
public:
  Launching() { Machine().Install(AddDevice("Pci(1,0)"), Loader); }

  std::vector<UINT32> Codes() {
    std::vector<UINT32> Values;
    for (const Report& Heard : std::exchange(Reports, {})) {
      Values.push_back(Heard.Value);
    }
    return Values;
  }

  FakeLoader Loader{ImageBytes("tests/BootProbe")};
};

TEST_F(Launching, TheImageRunsAsItsStoredOptionUnderTheWatchdog) {
  static int Readied, LogosCleared;
  Readied = LogosCleared = 0;
  const Event Ready = Must(CreateReadyToBootGroupEventEx(TPL_CALLBACK, [](auto...) { ++Readied; }, nullptr));
  SPLASH_LOGO_PROTOCOL Logo{[](auto...) { return ++LogosCleared, EFI_DEVICE_ERROR; }};
  Machine().Install(nullptr, Logo);
  std::vector<UINTN> Watchdog;
  OnReport = [&](const Report& Heard) {
    Reports.push_back(Heard);
    Watchdog.push_back(Machine().Internals().WatchdogSeconds);
  };
  const Bytes Arguments = ToBytes(std::u16string(u"quiet"));
  PutOption(u"Boot0003", u"os", "Pci(1,0)", Arguments);
  PutOrder({3});
  LOAD_OPTION_RECORD Option = MakeOption(u"os", "Pci(1,0)", Arguments);

  EfiBootManagerLaunchBootOption(Option);

  EXPECT_EQ(TakeOutput(), "booted as 0003 with 'quiet'\n");
  EXPECT_EQ(Option.Status, EFI_ABORTED);
  EXPECT_EQ(ZStringView(Option.ExitData.get()), u"bye");
  EXPECT_THAT(Codes(), testing::ElementsAre(0x03051001, 0x03058000, 0x03058001, 0x03051003));
  EXPECT_THAT(Watchdog, testing::ElementsAre(0, 0, 300, 300));
  EXPECT_EQ(Machine().Internals().WatchdogSeconds, 0);
  EXPECT_EQ(std::pair(Readied, LogosCleared), std::pair(1, 1));
  EXPECT_FALSE(VariableData(u"BootCurrent"));
  EXPECT_FALSE(VariableData(u"Boot0000"));
}

TEST_F(Launching, AnUnstoredOptionGetsAnUnlistedNumberAndNoFaultHarmsTheOthers) {
  LOAD_OPTION_RECORD Option = MakeOption(u"auto", "Pci(1,0)", ToBytes(gAutoCreatedBootOptionGuid));
  PutOption(u"Boot0000", u"kept");
  PutOrder({0});
  for (const Fault Kind : {Fault::VariableRead, Fault::VariableWrite}) {
    ForEachFault(
        Kind, [&] { TakeOutput(); }, [&] { EfiBootManagerLaunchBootOption(Option); },
        [&] { EXPECT_EQ(Stored(), Texts{"kept"}); });
    EXPECT_EQ(TakeOutput(), "booted as 0001 with ''\n");
  }
  EXPECT_TRUE(VariableData(u"Boot0001"));
  EXPECT_EQ(Option.OptionNumber, LoadOptionNumberNone);
}

TEST_F(Launching, AShortFormBootsOrFailsCleanlyWhenMemoryRunsOut) {
  TemporaryVolume& Files = AddVolume();
  Files.Write("EFI/BOOT/BOOTAA64.EFI", std::string(Loader.File.begin(), Loader.File.end()));
  ShareFiles(Files, AddDisk("Pci(2,0)/HD(1,MBR,0x77,0x1,0x1)"));
  PutOption(u"Boot0000", u"kept");
  PutOrder({0});
  LOAD_OPTION_RECORD Option = MakeOption(u"os", "HD(1,MBR,0x77,0x1,0x1)");
  ForEachFault(
      Fault::Allocation, [&] { TakeOutput(); }, [&] { EfiBootManagerLaunchBootOption(Option); },
      [&] {
        EXPECT_TRUE(IsError(Option.Status));
        EXPECT_EQ(Stored(), Texts{"kept"});
        EXPECT_FALSE(VariableData(u"BootCurrent"));
        EXPECT_EQ(Machine().Internals().WatchdogSeconds, 0);
      });
  EXPECT_EQ(TakeOutput(), "booted as 0001 with ''\n");
}

TEST_F(Launching, ARamDiskGoesWhenItsImageHasEndedOrIsRefused) {
  TemporaryVolume& Files = AddVolume();
  const std::string Image(Loader.File.begin(), Loader.File.end());
  Loader.File.resize(5000);
  ServeRamDisks(Loader, Files);
  for (const auto& [File, Status] : {std::pair(Image, EFI_ABORTED), {"no image", EFI_NOT_FOUND}}) {
    Files.Write("EFI/BOOT/BOOTAA64.EFI", File);
    LOAD_OPTION_RECORD Option = MakeOption(u"net", "Pci(1,0)");
    EfiBootManagerLaunchBootOption(Option);
    EXPECT_EQ(Option.Status, Status);
    EXPECT_FALSE(HasProtocol<EFI_BLOCK_IO_PROTOCOL>(RamDisk));
  }
}

TEST_F(Launching, WhatCannotBeBootedLeavesNoBootCurrent) {
  const auto Launch = [&](std::string_view Path, LOAD_OPTION_TYPE Type = LoadOptionTypeBoot) {
    LOAD_OPTION_RECORD Option = MakeOption(u"x", Path);
    Option.OptionType = Type;
    Reports.clear();
    EfiBootManagerLaunchBootOption(Option);
    EXPECT_FALSE(VariableData(u"BootCurrent"));
    return Option.Status;
  };
  EXPECT_EQ(Launch("Pci(1,0)", LoadOptionTypeDriver), EFI_INVALID_PARAMETER);
  EXPECT_FALSE(VariableData(u"Boot0000"));
  EXPECT_EQ(Launch("BBS(HD,x,0)"), EFI_UNSUPPORTED);
  EXPECT_EQ(Launch("Pci(2,0)"), EFI_NOT_FOUND);

  const Bytes Good = Loader.File;
  const UINTN Pe = LoadUnaligned32(&Good[60]);
  for (const UINTN Offset : {UINTN{0}, UINTN{63}, Pe, Pe + 4, Pe + 24, Pe + 92}) {
    Loader.File = Good;
    ++Loader.File[Offset];
    EXPECT_EQ(Launch("Pci(1,0)"), EFI_NOT_FOUND) << Offset;
    EXPECT_THAT(Codes(), testing::ElementsAre(0x03051001, 0x03051002));
  }
  EXPECT_TRUE(BmIsLoadOptionImageValid(LoadOptionTypeDriver, Loader.File));
  EXPECT_TRUE(BmIsLoadOptionImageValid(LoadOptionTypeBoot, ByteSpan(Good).first(Pe + 264)));
  EXPECT_FALSE(BmIsLoadOptionImageValid(LoadOptionTypeBoot, ByteSpan(Good).first(Pe + 263)));
}

TEST_F(Launching, HotKeysFollowTheirSequencesUntilTheSetupApplicationIsEntered) {
  const auto Press = [](std::u16string_view Keys, UINT32 Shift = 0) {
    for (const CHAR16 Character : Keys) {
      EFI_KEY_DATA Key{{0, Character}, {Shift}};
      EXPECT_OK(BmHotkeyCallback(&Key));
    }
    return gHotKeys.BootOption.OptionNumber;
  };
  ASSERT_OK(gHotKeys.Entries.Append(
      {.BootOptionNumber = 7,
       .KeyCount = 3,
       .KeyData = {EFI_KEY_DATA{{0, u'a'}}, EFI_KEY_DATA{{0, u'b'}}, EFI_KEY_DATA{{0, u'c'}}}}));
  EXPECT_EQ(Press(u"abc"), LoadOptionNumberNone);
  PutOption(u"Boot0007", u"hot");
  EXPECT_EQ(Press(u"axbc"), LoadOptionNumberNone);
  EXPECT_EQ(Press(u"abc", EFI_SHIFT_STATE_VALID | EFI_LEFT_ALT_PRESSED), LoadOptionNumberNone);
  EXPECT_EQ(Press(u"abc", EFI_LEFT_ALT_PRESSED), 7);
  gHotKeys.BootOption = {};

  auto& Volume =
      Machine().Attach<TestFirmwareVolume>().With(gSetupAppImageGuid, EFI_SECTION_PE32, Loader.File);
  LOAD_OPTION_RECORD Setup = MakeOption(u"setup", TextOf(Must(DevicePathOfHandle(Volume.Handle()))) +
                                                      "/FvFile(462CAA21-7614-4503-836E-8AB6F4662331)");
  EfiBootManagerLaunchBootOption(Setup);
  EXPECT_THAT(Codes(), testing::ElementsAre(0x03058000, 0x03058001, 0x03051003));
  EXPECT_TRUE(gHotKeys.Entries.empty());
  ForgetLeaks();
}

using BootRecords = BootTest;

TEST_F(BootRecords, MemoryTypesGrowAtOnceAndShrinkOnlyWithDefaultSettings) {
  // The block's list has no terminator.
  auto& Hobs = Machine().Attach<TestHobList>(gMemoryTypeInfoVariableGuid, Bytes(8));
  MemoryTypeInformation Current[] = {{EfiLoaderCode, 9}, {EfiACPIMemoryNVS}, {EfiMaxMemoryType}};
  ASSERT_OK(gBS->InstallConfigurationTable(&gMemoryTypeInfoVariableGuid, Current));
  ASSERT_OK(HobListConstructor(gImageHandle, gST));
  const std::tuple<EFI_BOOT_MODE, UINT32, UINT32, std::optional<UINT32>> Cases[] = {
      {0, 100, 100, {}}, {0, 100, 120, 150}, {0, 0, 2, 4},       {0, 0, 0, {}},
      {0, 200, 100, {}}, {4, 200, 100, 125}, {4, 150, 100, 150}, {0x20, 100, 120, {}}};
  for (const auto& [Mode, Previous, Needed, Written] : Cases) {
    Hobs.Head().HandOff.BootMode = Mode;
    StoreUnaligned(Hobs.Data().data(), MemoryTypeInformation{EfiACPIMemoryNVS, Previous});
    Current[1].NumberOfPages = Needed;
    PutVariable(u"MemoryTypeInformation", gMemoryTypeInfoVariableGuid, {1}, 3);
    BmUpdateMemoryTypeInformation(true);
    EXPECT_EQ(VariableData(u"MemoryTypeInformation", gMemoryTypeInfoVariableGuid),
              Written ? ToBytes(MemoryTypeInformation{EfiACPIMemoryNVS, *Written}) : Bytes{1})
        << Previous << " " << Needed;
  }
}

TEST_F(BootRecords, ThePerformanceRecordIsWrittenOnlyToAPlausibleAddress) {
  for (const Bytes& Bad :
       {Bytes(), Bytes{0, 0x10}, Bytes(8), Bytes(8, 1), Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0}}) {
    PutVariable(u"PerfDataMemAddr", gPerfDataVariableGuid, Bad);
    EXPECT_TRUE(IsError(BmWriteBootPerformanceRecord()));
  }
  struct Record {
    BOOT_PERF_HEADER Header;
    BOOT_PERF_ENTRY Entries[MostBootPerfEntries + 1];
  };
  auto* Area = static_cast<Record*>(mmap(reinterpret_cast<void*>(0x5000'0000), sizeof(Record),
                                         PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  PutVariable(u"PerfDataMemAddr", gPerfDataVariableGuid, ToBytes(reinterpret_cast<UINT64>(Area)));
  EXPECT_OK(BmWriteBootPerformanceRecord());
  EXPECT_EQ(Area->Header.Signature, 0x66726550);
  EXPECT_EQ(Area->Header.Count, 0);

  // The first has not ended; each of the endless rest took a second.
  EXPECT_OK(BmWriteBootPerformanceRecord([](UINTN Key) {
    return std::optional(PerfMeasurement{Key + 1,
                                         {.Token = "a token of more than 27 characters"},
                                         1,
                                         Key == 0 ? 0 : ArmGenericTimerGetTimerFreq()});
  }));
  EXPECT_EQ(Area->Header.Count, 460);
  EXPECT_STREQ(Area->Entries[0].Token.data(), "a token of more than 27 cha");
  EXPECT_EQ(Area->Entries[459].Duration, 1000);
  EXPECT_EQ(Area->Entries[460].Duration, 0);
  gBootPerfAddress.reset();
  munmap(Area, sizeof(Record));

  EXPECT_EQ(BmShortImageName("c:\\build\\Foo.dll"), "Foo");
  EXPECT_EQ(BmShortImageName("a.b\\c"), "");
  EXPECT_EQ(BmShortImageName("plain"), "plain");
}

}  // namespace
