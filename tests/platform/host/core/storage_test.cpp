// Pages, tables, variables and the calendar.
#include "host/temporary_folder.h"
#include "host/variable_file.h"
#include "services/common/clock_zone.h"
#include "support/machine_test.h"

namespace {

constexpr EFI_GUID Vendor = "33333333-0000-0000-0000-000000000000"_guid;

class HostStorage : public MachineTest {
public:
  static EFI_STATUS Set(const CHAR16* Name, const Bytes& Data, UINT32 Attributes = LastingAttributes) {
    return gRT->SetVariable(Name, &Vendor, Attributes, Data.size(), Data.data());
  }

  static std::u16string Names() {
    std::u16string All;
    std::array<CHAR16, 64> Name{};
    EFI_GUID Owner{};
    // An empty name starts the enumeration, and each call continues from the name and owner of the
    // last. Size is reset every time because the call overwrites it.
    for (UINTN Size = sizeof(Name); !IsError(gRT->GetNextVariableName(&Size, Name.data(), &Owner));
         Size = sizeof(Name)) {
      // Joins the names in the order given, skipping those of other owners.
      All += Owner == Vendor ? Name.data() : u"";
    }
    return All;
  }

  static std::vector<std::tuple<UINT64, UINT64, EFI_MEMORY_TYPE>> MemoryMap() {
    // 64-bit words give the descriptors their alignment.
    std::array<UINT64, 256> Words{};
    UINTN Size = sizeof(Words);
    UINTN Stride = 0;
    EXPECT_OK(gBS->GetMemoryMap(&Size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(&Words), nullptr, &Stride,
                                nullptr));
    std::vector<std::tuple<UINT64, UINT64, EFI_MEMORY_TYPE>> Runs;
    // Steps by the size the firmware reports, which may exceed that of the declared descriptor.
    for (UINTN Offset = 0; Offset < Size; Offset += Stride) {
      const auto& Run = reinterpret_cast<EFI_MEMORY_DESCRIPTOR&>(Words[Offset / sizeof(UINT64)]);
      Runs.emplace_back(Run.PhysicalStart, Run.NumberOfPages, Run.Type);
    }
    return Runs;
  }
};

TEST_F(HostStorage, PagesHeedTheirLimitShowInTheMapAndCanBeFreedInPieces) {
  const auto Before = MemoryMap();
  // A limit inside a page. The page at 0x4001'0000 would reach beyond it, so the three pages end
  // at 0x4000'FFFF and start at 0x4000'D000.
  EFI_PHYSICAL_ADDRESS Address = 0x4001'0800;
  ASSERT_OK(gBS->AllocatePages(AllocateMaxAddress, EfiACPIMemoryNVS, 3, &Address));
  EXPECT_EQ(MemoryMap()[1], std::tuple(0x4000'D000, 3, EfiACPIMemoryNVS));
  // Address now holds the start of the allocated block, so that page is taken.
  EXPECT_EQ(gBS->AllocatePages(AllocateAddress, EfiLoaderData, 1, &Address), EFI_NOT_FOUND);
  EXPECT_EQ(gBS->FreePages(Address, 4), EFI_NOT_FOUND);
  // Freeing the middle page first splits the block in two. The map must match the first one again
  // once the free pages have joined up.
  for (const UINTN Page : {1, 2, 0}) {
    EXPECT_OK(gBS->FreePages(Address + Page * EFI_PAGE_SIZE, 1));
  }
  EXPECT_EQ(MemoryMap(), Before);
  ExpectNoLeaks();
}

TEST_F(HostStorage, ConfigurationTablesKeepTheSystemTablesChecksumTrue) {
  UINT32 Crc = 0;
  EXPECT_OK(gBS->CalculateCrc32("123456789", 9, &Crc));
  // The well-known check value of CRC-32 for these nine digits.
  EXPECT_EQ(Crc, 0xCBF43926);
  // Adds a table, replaces it, then removes it with null.
  for (void* Table : std::initializer_list<void*>{&Crc, this, nullptr}) {
    EXPECT_OK(gBS->InstallConfigurationTable(&Vendor, Table));
    EXPECT_EQ(FindConfigurationTableByGuid(Vendor).value_or(nullptr), Table);
    // Takes the checksum the firmware left, then has it computed anew: both must agree.
    Crc = gST->Hdr.CRC32;
    EXPECT_OK(UpdateSystemTableCrc());
    EXPECT_EQ(gST->Hdr.CRC32, Crc);
  }
  EXPECT_EQ(gBS->InstallConfigurationTable(&Vendor, nullptr), EFI_NOT_FOUND);
}

TEST_F(HostStorage, VariablesFollowTheRulesOfUefi) {
  constexpr UINT32 Append = LastingAttributes | EFI_VARIABLE_APPEND_WRITE;
  // The steps build on one variable, and the last column is its content afterwards. Empty data
  // deletes, but appending nothing changes nothing: {1} plus {3} gives {1, 3}, which also survives
  // the refused changes of attributes and size. Attributes of 0 delete it.
  const std::tuple<Bytes, UINT32, EFI_STATUS, std::optional<Bytes>> Steps[] = {
      {{}, LastingAttributes, EFI_NOT_FOUND, {}},
      {{1}, EFI_VARIABLE_RUNTIME_ACCESS, EFI_INVALID_PARAMETER, {}},
      {{1}, LastingAttributes, EFI_SUCCESS, Bytes{1}},
      {{2}, VolatileAttributes, EFI_INVALID_PARAMETER, Bytes{1}},
      {{3}, Append, EFI_SUCCESS, Bytes{1, 3}},
      {{}, Append, EFI_SUCCESS, Bytes{1, 3}},
      {Bytes(1 << 20), LastingAttributes, EFI_INVALID_PARAMETER, Bytes{1, 3}},
      {{4}, 0, EFI_SUCCESS, {}},
  };
  for (const auto& [Data, Attributes, Status, After] : Steps) {
    EXPECT_EQ(Set(u"V", Data, Attributes), Status) << Attributes;
    EXPECT_EQ(VariableData(u"V", Vendor), After) << Attributes;
  }
}

TEST_F(HostStorage, LastingVariablesComeBackInOrderEvenAfterAnInterruptedWrite) {
  const host::TemporaryFolder State;
  Machine().Attach<host::VariableFile>(State.Folder());
  for (const CHAR16* Name : {u"z", u"gone", u"a", u"z"}) {
    // The value is the length of the names so far: 0 for z, 1 for gone, 5 for a, then 6 for z
    // again.
    EXPECT_OK(Set(Name, {static_cast<UINT8>(Names().size())}));
  }
  EXPECT_OK(Set(u"gone", {}));
  EXPECT_OK(Set(u"fleeting", {1}, VolatileAttributes));
  FailNth(Fault::VariableWrite, 1);
  EXPECT_EQ(Set(u"refused", {1}), EFI_DEVICE_ERROR);
  // The last write to the file, so the cut below damages this record alone.
  EXPECT_OK(Set(u"z", {7, 7}));

  ReplaceMachine();
  const std::filesystem::path File = State.Folder() / "variables";
  // With one byte missing the record {7, 7} is incomplete, and z falls back to 6. It keeps its
  // place before a.
  resize_file(File, file_size(File) - 1);
  Machine().Attach<host::VariableFile>(State.Folder());
  EXPECT_EQ(Names(), u"za");
  EXPECT_EQ(VariableData(u"z", Vendor), Bytes{6});
}

TEST_F(HostStorage, TheCalendarRunsOnFromAValidTimeAndKeepsItsZone) {
  EFI_TIME Time{
      .Year = 2023, .Month = 2, .Day = 29, .Hour = 23, .Minute = 59, .TimeZone = -60, .Daylight = 3};
  // 2023 has no 29 February; 2024 does.
  EXPECT_EQ(gRT->SetTime(&Time), EFI_INVALID_PARAMETER);
  Time.Year = 2024;
  EXPECT_OK(gRT->SetTime(&Time));
  PassMilliseconds(61'000);
  // Cleared first, so that the values compared come from the firmware. From 23:59:00, 61 seconds
  // lead to 00:00:01 on 1 March.
  EXPECT_OK(gRT->GetTime(&(Time = {}), nullptr));
  EXPECT_EQ(std::tuple(Time.Month, Time.Day, Time.Hour, Time.Second, Time.TimeZone, Time.Daylight),
            std::tuple(3, 1, 0, 1, -60, 3));
}

TEST_F(HostStorage, TheZoneOutlivesTheMachineWithItsStateAndTheTimeDoesNot) {
  const host::TemporaryFolder State;
  Machine().Attach<host::VariableFile>(State.Folder());
  EFI_TIME Time{.Year = 2030, .Month = 6, .Day = 1, .TimeZone = -345, .Daylight = 1};
  EXPECT_OK(gRT->SetTime(&Time));

  // A zone that cannot be kept fails, and the time stays set.
  FailNth(Fault::VariableWrite, 1);
  Time.TimeZone = 60;
  Time.Year = 2031;
  EXPECT_EQ(gRT->SetTime(&Time), EFI_DEVICE_ERROR);
  EXPECT_OK(gRT->GetTime(&(Time = {}), nullptr));
  // The new year took effect, while zone and daylight remain those last stored.
  EXPECT_EQ(std::tuple(Time.Year, Time.TimeZone, Time.Daylight), std::tuple(2031, -345, 1));

  ReplaceMachine();
  Machine().Attach<host::VariableFile>(State.Folder());
  EXPECT_OK(gRT->GetTime(&(Time = {}), nullptr));
  // A new machine starts its calendar in 2025 again and takes only the zone from the folder.
  EXPECT_EQ(std::tuple(Time.Year, Time.TimeZone, Time.Daylight), std::tuple(2025, -345, 1));

  // A damaged record is local time.
  PutVariable(services::ClockZone::Variable, services::ClockZone::Vendor, {0x00, 0x08, 0});
  EXPECT_OK(gRT->GetTime(&(Time = {}), nullptr));
  EXPECT_EQ(Time.TimeZone, EFI_UNSPECIFIED_TIMEZONE);
}

}  // namespace
