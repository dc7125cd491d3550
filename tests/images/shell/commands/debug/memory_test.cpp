// mm, dmem and memmap.
#include "base/memory.h"

#include <gmock/gmock.h>
#include <sys/mman.h>

#include "base/scope.h"
#include "support/shell_fixture.h"
#include "uefi/cpu_io.h"
#include "uefi/system_descriptions.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;
using Bridge = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL;

std::string Hex(UINT64 Value) {
  char Digits[17];
  std::snprintf(Digits, sizeof(Digits), "%016llX", static_cast<unsigned long long>(Value));
  return Digits;
}

std::string Hex(const void* Address) { return Hex(reinterpret_cast<UINTN>(Address)); }

// What the protocols below were asked, such as "pci 2 0000000001020304". They read 0x5A, and refuse ...E0.
std::vector<std::string> gAccesses;

EFI_STATUS Note(const char* Space, Bridge::Width Unit, UINT64 Address) {
  gAccesses.push_back(Space + (" " + std::to_string(1 << Unit)) + " " + Hex(Address));
  return Address % 0x100 == 0xE0 && Space[0] != 'c' ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

template <typename Protocol, const char* Space>
constexpr Protocol::Access Recorded = {
    [](Protocol*, Bridge::Width Unit, UINT64 Address, UINTN Count, void* Data) {
      SetMem(Data, Count << Unit, 0x5A);
      return Note(Space, Unit, Address);
    },
    [](Protocol*, Bridge::Width Unit, UINT64 Address, UINTN, const void* Data) {
      const EFI_STATUS Status = Note(Space, Unit, Address);
      gAccesses.back() += " = " + std::to_string(*static_cast<const UINT8*>(Data));
      return Status;
    }};

constexpr char Mem[] = "mem", Io[] = "io", Pci[] = "pci", Cpu[] = "cpu";

constexpr EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR Ranges[] = {
    {.ResType = ACPI_ADDRESS_SPACE_TYPE_MEM, .AddrRangeMin = 0x1000, .AddrRangeMax = 0x1FFF},
    {.ResType = ACPI_ADDRESS_SPACE_TYPE_IO, .AddrRangeMin = 0xF000, .AddrRangeMax = 0xFFFF},
    {.ResType = ACPI_ADDRESS_SPACE_TYPE_BUS, .AddrRangeMin = 1, .AddrRangeMax = 2},
    {.Desc = ACPI_END_TAG_DESCRIPTOR},
};

class MemoryTest : public ShellTest {
protected:
  MemoryTest() { gAccesses.clear(); }

  void AddBridge() {
    static Bridge Segment3{.Mem = Recorded<Bridge, Mem>,
                           .Io = Recorded<Bridge, Io>,
                           .Pci = Recorded<Bridge, Pci>,
                           .Configuration =
                               [](Bridge*, const void** Resources) {
                                 *Resources = Ranges;
                                 return EFI_SUCCESS;
                               },
                           .SegmentNumber = 3};
    Machine().Install(nullptr, Segment3);
  }

  alignas(8) std::array<UINT8, 16> mMemory{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  const std::string At = Hex(mMemory.data());
};

TEST_F(MemoryTest, MmReadsAndWritesExactlyTheWidth) {
  ExpectCases({
      {"mm -n " + At, "MEM  0x" + At + " : 0x11\n"},
      {"mm " + At + " ABCD -w 2\nmm -w 4 -mmio " + Hex(&mMemory[4]) + " 7", ""},
      {"mm -n -mmio -w 4 " + At, "MMIO  0x" + At + " : 0x4433ABCD\n"},
      {"mm " + At + " 100", "mm: Invalid argument - '100'\n", SHELL_INVALID_PARAMETER},
  });
  ExpectScripts({{"mm -w 8 " + At, "0x000000074433ABCD\n"}});
}

TEST_F(MemoryTest, MmRefusesBadArguments) {
  const std::pair<std::string, std::string> Cases[] = {
      {"0 -w", "Missing argument for flag - '-w'"},
      {"0 -w 3", "Bad value - '3' for flag - '-w'"},
      {"0 -w 16", "Bad value - '16' for flag - '-w'"},
      {"0 -mem -io", "Too many arguments."},
      {"g", "Invalid argument - 'g'"},
      {"FFFF -io -w 2", "Address parameter 000000000000FFFF is not aligned."},
      {"10000 -io", "IO address out of range 0 - 0xFFFF"},
      {"FFFFFFFFFFFFFFFF -io", "IO address out of range 0 - 0xFFFF"},
  };
  for (const auto& [Arguments, Message] : Cases) {
    ExpectCases({{"mm " + Arguments, "mm: " + Message + "\n", SHELL_INVALID_PARAMETER}});
  }
}

TEST_F(MemoryTest, MmWalksUntilItIsToldToStop) {
  const auto Prompt = [&](UINTN Index, const std::string& Value) {
    return "MEM  0x" + Hex(&mMemory[Index]) + " : 0x" + Value + " > ";
  };
  EXPECT_EQ(Output("mm " + At), Prompt(0, "11"));
  EXPECT_EQ(Answer("100{Enter}").Output, "100\nmm: Input had incorrect format\n" + Prompt(0, "11"));
  EXPECT_EQ(Answer("{Enter}").Output, "\n\n" + Prompt(1, "22"));
  EXPECT_EQ(Answer(" fe x{Enter}").Output, " fe x\n\n" + Prompt(2, "33"));
  EXPECT_EQ(Answer(" Q{Enter}"), ShellOutcome{" Q\n\n"});
  EXPECT_TRUE(IsAtPrompt());
  EXPECT_EQ(LoadUnaligned32(mMemory.data()), 0x4433FE11U);

  Run("mm " + At);
  EXPECT_EQ(Answer("{Ctrl-C}").LastError, SHELL_ABORTED);
  EXPECT_TRUE(IsAtPrompt());

  AddBridge();
  Run("mm -io FFFF");
  EXPECT_EQ(Answer("{Enter}"), ShellOutcome{"\n\nmm: IO address out of range\n"});
}

// Registers at the very top of the address space, which read as their offset.
struct TopRegisters : host::Registers {
  UINT64 ReadRegister(UINTN Offset, UINTN) override { return Offset; }
  void WriteRegister(UINTN, UINTN, UINT64) override {}
};

TEST_F(MemoryTest, MmWalkEndsAtTheTopOfTheAddressSpace) {
  TopRegisters Top;
  Machine().ClaimRegisters(UINT64_MAX - 0xF, 0x10, Top);
  EXPECT_EQ(Output("mm -mmio -w 8 FFFFFFFFFFFFFFF0"), "MMIO  0xFFFFFFFFFFFFFFF0 : 0x0000000000000000 > ");
  EXPECT_EQ(Answer("{Enter}").Output, "\n\nMMIO  0xFFFFFFFFFFFFFFF8 : 0x0000000000000008 > ");
  EXPECT_EQ(Answer("{Enter}"), ShellOutcome{"\n\n"});
  EXPECT_TRUE(IsAtPrompt());
}

TEST_F(MemoryTest, AccessesGoThroughTheBridgeThatDecodesThem) {
  const std::string NoBridge = ": Protocol - PciRootBridgeIo not found.\n";
  ExpectCases({{"mm -n -pci 0", "mm" + NoBridge, SHELL_NOT_FOUND},
               {"mm -n -io 0", "mm" + NoBridge, SHELL_NOT_FOUND},
               {"dmem -mmio 0", "dmem" + NoBridge, SHELL_NOT_FOUND}});
  AddBridge();
  const std::string Problem = ": Problem accessing the data using Protocol - PciRootBridgeIo\n";
  const std::string NotPci = " is not a valid PCI/PCIE address.\n";
  ExpectCases({
      {"mm -n -pci -w 2 301020304", "PCI  0x0000000301020304 : 0x5A5A\n"},
      {"mm -pcie -w 4 3020304104 9\nmm -mmio 1FFF 1\nmm -io F000 2", ""},
      {"mm -n -pci 303000000", "mm: Address parameter 0000000303000000" + NotPci, SHELL_INVALID_PARAMETER},
      {"mm -n -pci 001000000", "mm: Address parameter 0000000001000000" + NotPci, SHELL_INVALID_PARAMETER},
      {"mm -n -pci 3010000E0", "mm" + Problem, SHELL_NOT_FOUND},
      {"mm -io 10 0", "mm" + Problem, SHELL_NOT_FOUND},
      {"dmem -mmio 1000 2", "Memory Mapped IO Address 0000000000001000 2 Bytes\n  00001000: 5A 5A" +
                                std::string(44, ' ') + "*ZZ*\n"},
      {"dmem -mmio 10E0 2", "dmem" + Problem, SHELL_NOT_FOUND},
  });
  EXPECT_THAT(gAccesses, testing::ElementsAre("pci 2 0000000001020304", "pci 4 0000010402030400 = 9",
                                              "mem 1 0000000000001FFF = 1", "io 1 000000000000F000 = 2",
                                              "pci 1 00000000010000E0", "mem 1 0000000000001000",
                                              "mem 1 00000000000010E0"));
}

TEST_F(MemoryTest, MmFallsBackOnTheProcessorsProtocol) {
  static EFI_CPU_IO2_PROTOCOL CpuIo{Recorded<EFI_CPU_IO2_PROTOCOL, Cpu>, Recorded<EFI_CPU_IO2_PROTOCOL, Cpu>};
  Machine().Install(nullptr, CpuIo);
  AddBridge();
  ExpectScripts({{"mm -io 10\nmm -mmio 10E0", "0x5A\n0x5A\n"}});
  EXPECT_THAT(gAccesses, testing::ElementsAre("cpu 1 0000000000000010", "mem 1 00000000000010E0",
                                              "cpu 1 00000000000010E0"));
}

TEST_F(MemoryTest, DmemDumpsAHexadecimalNumberOfBytes) {
  ExpectCases({
      {"mem " + At + " 10", "Memory Address " + At + " 10 Bytes\n  " + At.substr(8) +
                                ": 11 22 33 44 55 66 77 88-00 00 00 00 00 00 00 00  *.\"3DUfw.........*\n"},
      {"dmem 0 0", "Memory Address 0000000000000000 0 Bytes\n"},
      {"dmem g h", "dmem: Invalid argument - 'g'\ndmem: Invalid argument - 'h'\n", SHELL_INVALID_PARAMETER},
      {"dmem FFFFFFFFFFFFFFFF 0", "Memory Address FFFFFFFFFFFFFFFF 0 Bytes\n"},
  });
}

// Bytes that would go on from the top of the address space at 0 are no range, and nothing of them is read.
TEST_F(MemoryTest, DmemRefusesARangeThatRunsPastTheTop) {
  ExpectCases({
      {"dmem FFFFFFFFFFFFFFFF 0x10", "dmem: Invalid argument - '0x10'\n", SHELL_INVALID_PARAMETER},
      {"mem FFFFFFFFFFFFFF00", "dmem: Invalid argument - 'FFFFFFFFFFFFFF00'\n", SHELL_INVALID_PARAMETER},
      {"dmem -mmio FFFFFFFFFFFFFFF0 11", "dmem: Invalid argument - '11'\n", SHELL_INVALID_PARAMETER},
  });
}

TEST_F(MemoryTest, DmemExplainsTheSystemTable) {
  for (const EFI_GUID& Guid : {SMBIOS_TABLE_GUID, SMBIOS3_TABLE_GUID}) {
    Ignore(gBS->InstallConfigurationTable(&Guid, nullptr));
  }
  ASSERT_OK(gBS->InstallConfigurationTable(&SMBIOS3_TABLE_GUID, &mMemory[1]));
  ASSERT_OK(gBS->InstallConfigurationTable(&SMBIOS_TABLE_GUID, &mMemory[2]));
  ASSERT_OK(gBS->InstallConfigurationTable(&EFI_ACPI_20_TABLE_GUID, &mMemory[3]));
  const std::string Report = Output("dmem");
  EXPECT_THAT(Report, StartsWith("Memory Address " + Hex(gST) + " 200 Bytes\n"));
  EXPECT_THAT(Report, HasSubstr("*\n\nValid EFI Header at Address " + Hex(gST)));
  EXPECT_THAT(
      Report,
      EndsWith("Runtime Services " + Hex(gRT) + "\nBoot Services    " + Hex(gBS) +
               "\nSAL System Table 0000000000000000\nACPI Table       0000000000000000\nACPI 2.0 Table   " +
               Hex(&mMemory[3]) + "\nMPS Table        0000000000000000\nSMBIOS Table     " +
               Hex(&mMemory[2]) + "\n"));
}

// What a board does when nothing answers at an address: the machine stops there. The page after mPages is
// a gap.
class UnmappedMemoryTest : public ShellTest, public testing::WithParamInterface<const char*> {
protected:
  UnmappedMemoryTest() {
    std::fill_n(mPages, Page, 0x41);
    munmap(mPages + Page, Page);
  }
  ~UnmappedMemoryTest() override { munmap(mPages, Page); }

  // Gives the stop's report, and what was printed before it.
  std::pair<std::string, std::string> AbortBy(const std::string& Line) {
    const host::Stop Stopped = RunToStop(StopReason::DataAbort, Line);
    return {Stopped.what(), TakeOutput()};
  }

  static constexpr UINTN Page = 0x1000;
  UINT8* mPages = static_cast<UINT8*>(
      mmap(nullptr, 2 * Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  const std::string Gap = Hex(mPages + Page);
};

// Each line names the gap's address as %G, or else stops at the address it names itself.
TEST_P(UnmappedMemoryTest, MmStopsAtAnAddressWithNothingBehindIt) {
  std::string Line = GetParam();
  const UINTN Mark = Line.find("%G");
  const bool AtGap = Mark != std::string::npos;
  if (AtGap) {
    Line.replace(Mark, 2, Gap);
  }
  const std::string Address = AtGap ? Gap : Hex(std::stoull(Line.substr(3), nullptr, 16));
  EXPECT_EQ(AbortBy(Line).first, "data abort: nothing answers at address 0x" + Address);
}

INSTANTIATE_TEST_SUITE_P(ReadsAndWrites, UnmappedMemoryTest,
                         testing::Values("mm 0 -w 4 -n", "mm 10 -mmio -w 2 -n", "mm 8 5", "mm %G -mmio 5",
                                         "mm %G -w 8 -n"));

TEST_F(UnmappedMemoryTest, DmemShowsTheLinesBeforeTheGap) {
  const std::string Start = Hex(mPages + Page - 0x10);
  const auto [Report, Shown] = AbortBy("dmem " + Start + " 20");
  EXPECT_EQ(Report, "data abort: nothing answers at address 0x" + Gap);
  EXPECT_THAT(Shown, EndsWith("\nMemory Address " + Start + " 20 Bytes\n  " + Start.substr(8) +
                              ": 41 41 41 41 41 41 41 41-41 41 41 41 41 41 41 41  *AAAAAAAAAAAAAAAA*\n"));
}

// One range of each type from 0 to 15, with as many pages as its type plus one, in oversized descriptors.
EFI_STATUS GetMapOfEveryType(UINTN* Size, EFI_MEMORY_DESCRIPTOR* Map, UINTN*, UINTN* DescriptorSize,
                             UINT32* Version) {
  *DescriptorSize = 2 * sizeof(*Map);
  *Version = 1;
  if (std::exchange(*Size, 16 * *DescriptorSize) < 16 * *DescriptorSize) {
    return EFI_BUFFER_TOO_SMALL;
  }
  for (UINT32 Type = 0; Type < 16; ++Type) {
    Map[2 * Type] = {.Type = EFI_MEMORY_TYPE{Type},
                     .PhysicalStart = UINT64{Type} << 32,
                     .NumberOfPages = Type + 1,
                     .Attribute = 0xF};
  }
  return EFI_SUCCESS;
}

TEST_F(MemoryTest, MemMapAddsUpEachType) {
  const ScopedValue Replaced(gBS->GetMemoryMap, GetMapOfEveryType);
  const std::string Report = Output("memmap");
  EXPECT_THAT(Report,
              StartsWith("Type       Start            End              # Pages          Attributes\n"
                         "Reserved   0000000000000000-0000000000000FFF 0000000000000001 000000000000000F\n"));
  EXPECT_THAT(Report,
              EndsWith("Persistent 0000000E00000000-0000000E0000EFFF 000000000000000F 000000000000000F\n \n"
                       "  Reserved  :              1 Pages (4,096 Bytes)\n"
                       "  LoaderCode:              2 Pages (8,192 Bytes)\n"
                       "  LoaderData:              3 Pages (12,288 Bytes)\n"
                       "  BS_Code   :              4 Pages (16,384 Bytes)\n"
                       "  BS_Data   :              5 Pages (20,480 Bytes)\n"
                       "  RT_Code   :              6 Pages (24,576 Bytes)\n"
                       "  RT_Data   :              7 Pages (28,672 Bytes)\n"
                       "  ACPI_Recl :             10 Pages (40,960 Bytes)\n"
                       "  ACPI_NVS  :             11 Pages (45,056 Bytes)\n"
                       "  MMIO      :             12 Pages (49,152 Bytes)\n"
                       "  MMIO_Port :             13 Pages (53,248 Bytes)\n"
                       "  PalCode   :             14 Pages (57,344 Bytes)\n"
                       "  Available :              8 Pages (32,768 Bytes)\n"
                       "  Persistent:             15 Pages (61,440 Bytes)\n"
                       "              -------------- \n"
                       "Total Memory:              0 MB (348,160 Bytes)\n"));
  const std::string Records = Output("memmap -sfo");
  EXPECT_THAT(Records,
              StartsWith("ShellCommand,\"memmap\"\nMemoryMap,\"Reserved\",\"0\",\"FFF\",\"1\",\"F\"\n"));
  EXPECT_THAT(Records,
              EndsWith(R"(MemoryMapSummary,"348160","4096","16384","20480","24576","28672","8192","12288",)"
                       R"("32768","49152","53248","36864","40960","45056","57344","61440")"
                       "\n"));

  gBS->GetMemoryMap = [](UINTN*, EFI_MEMORY_DESCRIPTOR*, UINTN*, UINTN*, UINT32*) {
    return EFI_BUFFER_TOO_SMALL;
  };
  ExpectCases({{"memmap", "memmap: Unable to get memory map\n", SHELL_ACCESS_DENIED}});
}

}  // namespace
