// smbiosview's options, and its walk over whole and damaged tables.
#include <gmock/gmock.h>

#include "smbios_fixture.h"

namespace {

using host::SmbiosRecord;
using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// This is the entire outcome, so a run that equals it has printed nothing of the table before the
// damage was found.
const ShellOutcome Damaged{"SmbiosView: SMBIOS table damaged\n", SHELL_NOT_FOUND};
const std::string Rule(57, '=');

class SmbiosViewTest : public ShellTest {
protected:
  // The three structures take 12, 7 and 6 bytes, 25 in all, and start at offsets 0, 0x0C and 0x13.
  // Several tests count on these numbers, and on the first two sharing handle 0x1A. A second call
  // with another major version puts a second table beside the first.
  host::SmbiosTables& Attach(host::SmbiosVersion Version) {
    return Machine().Attach<host::SmbiosTables>(
        Version, std::vector{SmbiosRecord(11, 0x1A).Text("first"), SmbiosRecord(42, 0x1A).Byte(2),
                             SmbiosRecord(127, 10)});
  }

  // The types of the structures that the line shows.
  std::string Types(std::string_view Line) {
    // The line break in the search text keeps out other uses of the word, such as "QueryType   =
    // 42" in the query's own listing.
    const std::string Shown = Output(Line);
    std::string Found;
    for (UINTN At = 0; (At = Shown.find("\nType=", At)) != Shown.npos;) {
      At += 6;
      // Copies up to and including the comma, so "Type=11, ..." and "Type=42, ..." add up to
      // "11,42,".
      Found += Shown.substr(At, Shown.find(',', At) - At + 1);
    }
    return Found;
  }
};

TEST_F(SmbiosViewTest, RefusesBadOptionsBeforeLookingForATable) {
  const std::string TooMany = "smbiosview: Too many arguments.\n";
  // No table is attached, so the last line shows what a correct command gets here. The others must
  // name their option error instead, which shows that the options are checked first.
  ExpectCases({
      {"smbiosview -x", "smbiosview: Unknown flag - '-x'\n", SHELL_INVALID_PARAMETER},
      {"smbiosview 1", TooMany, SHELL_INVALID_PARAMETER},
      {"smbiosview -s -a", TooMany, SHELL_INVALID_PARAMETER},
      {"smbiosview -t 1 -h 1", TooMany, SHELL_INVALID_PARAMETER},
      {"smbiosview -s -t", "smbiosview: Missing argument for flag - '-t'\n", SHELL_INVALID_PARAMETER},
      {"smbiosview -h", "smbiosview: Missing argument for flag - '-h'\n", SHELL_INVALID_PARAMETER},
      {"smbiosview", "Cannot get SMBIOS Table\n", SHELL_NOT_FOUND},
  });
  EXPECT_THAT(Output("help smbiosview"), HasSubstr("SMBIOSVIEW [-t SmbiosType]|[-h SmbiosHandle]|[-s]|[-a]"));
}

TEST_F(SmbiosViewTest, ShowsTheEntryPointTheQueryAndAStructure) {
  // The checksum and the address depend on where the table was placed, so they are taken from the
  // entry point itself.
  const auto& Entry = *Attach({3, 1}).EntryPoint3;
  std::array<char, 1000> Expected{};
  // Address + 12 skips the type 11 structure. The dumped bytes are type 0x2A, length 5, handle
  // 0x001A with its low byte first, the data byte 2, and the two zeros that close an empty string
  // area.
  snprintf(
      Expected.data(), Expected.size(),
      "SMBIOS 3.0 (64-bit) Entry Point Structure:\nAnchor String:        _SM3_\n"
      "EPS Checksum:         0x%X\nEntry Point Len:      24\nVersion:              3.1\n"
      "SMBIOS Docrev:        0x0\nTable Max Size:       25\nTable Address:        0x%lX\n"
      "Entry Point revision: 0x1\n\n%s\nQuery Structure, conditions are:\nQueryType   = 42\n"
      "QueryHandle = Random\nShowType    = SHOW_DETAIL\n\n\n%s\nType=42, Handle=0x1A\nDump Structure as:\n"
      "Index=1,Length=0x7,Addr=0x%lX\n00000000: %-48s **......*\n"
      "Structure Type: Management Controller Host Interface\nFormat part Len : 5\nStructure Handle: 26\n"
      "InterfaceType: 0x2\n\n\n%s\n",
      Entry.EntryPointStructureChecksum, Entry.TableAddress, Rule.c_str(), Rule.c_str(),
      Entry.TableAddress + 12, "2A 05 1A 00 02 00 00", Rule.c_str());
  EXPECT_EQ(Run("smbiosview -t 42"), ShellOutcome(Expected.data()));
}

TEST_F(SmbiosViewTest, SelectsInBothTablesAndIsNotMisledByARepeatedHandle) {
  Attach({2, 8});
  Attach({3, 0});
  EXPECT_THAT(Output("smbiosview"), ContainsRegex("_SM_\n.*_DMI_\n.*_SM3_\n"));
  // A type keeps its low byte, so 0x12A selects 0x2A, which is 42. A handle keeps its low 16 bits,
  // so 0x1000A selects 0x000A. Plain digits are decimal, while 1A is read as hex. Of the two
  // structures with handle 0x1A, the first one is shown.
  for (const auto& [Options, Once] :
       std::initializer_list<std::pair<std::string, std::string>>{{"", "11,42,127,"},
                                                                  {"-t 254", "11,42,127,"},
                                                                  {"-t 0x12A", "42,"},
                                                                  {"-t nonsense", ""},
                                                                  {"-h 1A", "11,"},
                                                                  {"-h 10", "127,"},
                                                                  {"-h 0x1000A", "127,"},
                                                                  {"-h 5", ""}}) {
    // Both tables hold the same structures, so each selection must appear twice, once from each.
    EXPECT_EQ(Types("smbiosview " + Options), Once + Once) << Options;
    EXPECT_EQ(LastError(), SHELL_SUCCESS);
  }
  EXPECT_THAT(Output("smbiosview -a"), HasSubstr("SHOW_ALL"));
  EXPECT_THAT(Output("smbiosview -h 10"), HasSubstr("QueryHandle = 0xA\nShowType    = SHOW_ALL\n"));
}

TEST_F(SmbiosViewTest, StatisticsHaveARowForEachPromisedStructure) {
  // The entry point now promises one structure more than the table holds. The statistics get a
  // fourth row that stays zero, while the listing below still ends after the three real
  // structures.
  Attach({2, 8}).EntryPoint->NumberOfSmbiosStructures = 4;
  EXPECT_THAT(Output("smbiosview -s"),
              EndsWith("*.....*\n\n===" + Rule +
                       "\nIndex=0001   Type=011   Handle=0x001A   Offset=0x0000   Length=0x000C\n"
                       "Index=0002   Type=042   Handle=0x001A   Offset=0x000C   Length=0x0007\n"
                       "Index=0003   Type=127   Handle=0x000A   Offset=0x0013   Length=0x0006\n"
                       "Index=0000   Type=000   Handle=0x0000   Offset=0x0000   Length=0x0000\n"));
  EXPECT_EQ(Types("smbiosview"), "11,42,127,");
}

TEST_F(SmbiosViewTest, ADamagedTableEndsTheCommand) {
  auto& Entry = *Attach({2, 8}).EntryPoint;
  // This second table is whole, and still nothing of it may be shown once the first is found
  // damaged.
  Attach({3, 0});
  const auto Whole = Entry;
  // The first structure has 12 bytes, so 1, 4, 6 and 11 all end inside it. 24 takes away just the
  // last byte of the table.
  for (const int Length : {1, 4, 6, 11, 24}) {
    Entry.TableLength = static_cast<UINT16>(Length);
    EXPECT_EQ(Run("smbiosview"), Damaged) << Length;
  }
  Entry = Whole;
  Entry.AnchorString[1] = 'X';
  EXPECT_EQ(Run("smbiosview -s"), Damaged);
  Entry = Whole;
  // Byte 1 of a structure is its length, and 0 is less than the header's own 4 bytes. Restoring
  // Entry would not bring this byte back, so the case comes last. The wanted handle belongs to the
  // last structure, so the search has to pass the damaged one.
  reinterpret_cast<UINT8*>(UINTN{Entry.TableAddress})[1] = 0;
  EXPECT_EQ(Run("smbiosview -h 10"), Damaged);
}

TEST_F(SmbiosViewTest, ALaterTableEndsWithItsEndStructureAndMustHaveOne) {
  auto& Entry = *Attach({3, 0}).EntryPoint3;
  // 100 is more than the 25 bytes in use, so the walk must stop at type 127 and not run on to the
  // size.
  Entry.TableMaximumSize = 100;
  EXPECT_EQ(Types("smbiosview"), "11,42,127,");
  // 19 is 12 + 7 and ends exactly before the end structure; 24 cuts that structure short by one
  // byte.
  for (const UINT32 Size : {0, 19, 24}) {
    Entry.TableMaximumSize = Size;
    EXPECT_EQ(Run("smbiosview"), Damaged) << Size;
  }
}

TEST_F(SmbiosViewTest, CtrlCStopsAfterTheStructureInHand) {
  Machine().Attach<host::SmbiosTables>();
  // The comma keeps "Type=11," from setting off the key press. The structure being printed is
  // still finished, and the table after it is not begun.
  Console().PressWhenPrinted("Type=1,", "{Ctrl-C}");
  const ShellOutcome Shown = Run("smbiosview");
  EXPECT_THAT(Shown.Output, EndsWith("Family: Virtual Machine\n\n"));
  EXPECT_THAT(Shown.Output, Not(HasSubstr("_SM3_")));
  EXPECT_EQ(Shown.LastError, SHELL_NOT_FOUND);
}

TEST_F(SmbiosViewTest, ASavedReportIsWhole) {
  Machine().Attach<host::SmbiosTables>();
  const std::string Shown = Output("smbiosview");
  EXPECT_EQ(Output("smbiosview >a report"), "");
  std::string Saved = Volume().Read("report");
  // The file has carriage returns that the captured console text lacks.
  std::erase(Saved, '\r');
  EXPECT_EQ(Saved, Shown);
}

TEST_F(SmbiosViewTest, SaysWhenTheStatisticsDoNotFitInMemory) {
  Attach({2, 8});
  Run("smbiosview -s");
  bool Said = false;
  for (UINTN N = 1; !Said; ++N) {
    Said = RunWithFault(Fault::Allocation, N, "smbiosview -s") ==
           ShellOutcome{"SmbiosView: Out of memory\n", SHELL_NOT_FOUND};
    // Ends the loop with a failure if N passes the last allocation before the message was seen.
    ASSERT_TRUE(FaultFired());
  }
}

TEST_F(SmbiosViewTest, WithoutMemoryASavedReportIsWholeOrTheLineFails) {
  constexpr std::string_view Line = "smbiosview -t 11 >a report";
  Attach({2, 8});
  Run(Line);
  const std::string Whole = Volume().Read("report");
  UINTN Nth = 0;
  do {
    // An outcome with no output and no error claims success, and then the file must be complete.
    // When the line reports an error, the file's content is not checked.
    if (RunWithFault(Fault::Allocation, ++Nth, Line) == ShellOutcome{}) {
      ASSERT_EQ(Volume().Read("report"), Whole) << "allocation " << Nth;
    }
  } while (FaultFired());
}

}  // namespace
