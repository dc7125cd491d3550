// setvar and dmpstore.
#include <gmock/gmock.h>

#include "base/crc32.h"
#include "support/shell_fixture.h"

namespace {

using namespace std::string_literals;
using testing::HasSubstr;

// Types setvar and dmpstore lines into the shell and checks three results: the printed text, the
// last status and the variables left in the store. Both fixtures derive from ShellTest, whose
// PutVariable and VariableData reach the store directly, so a command's own report is never the
// only evidence. The dmpstore fixture seeds two variables under a private vendor GUID, and its
// tests save, damage, delete and reload them through files on the test volume. Other variables may
// exist as well, so most lines name that vendor.
constexpr EFI_GUID Vendor = "01234567-89AB-CDEF-0123-456789ABCDEF"_guid;
const std::string VendorText = "01234567-89AB-CDEF-0123-456789ABCDEF";
// The spaces at both ends let this stand between a command and its next argument; without them the
// words would run together.
const std::string Ours = " -guid " + VendorText + " ";

class SetVarTest : public ShellTest {};

TEST_F(SetVarTest, WritesEachFormOfData) {
  // Hex text takes two digits a byte, and L strings two bytes a character with no terminator. The
  // caret keeps the shell from consuming the quote. Pci(1,2) becomes a six-byte node that stores
  // function 2 before device 1, followed by the four-byte end node.
  const std::pair<std::string, Bytes> Cases[] = {
      {"=01aB", {0x01, 0xAB}},
      {"=^\"abc^\"", {'a', 'b', 'c'}},
      {"=L^\"ab^\"", {'a', 0, 'b', 0}},
      {"=--Pci(1,2)", {1, 1, 6, 0, 2, 1, 0x7F, 0xFF, 4, 0}},
  };
  for (const auto& [Text, Data] : Cases) {
    ExpectCases({{"setvar V -bs " + Text, ""}});
    EXPECT_EQ(VariableData(u"V"), Data) << Text;
  }
}

TEST_F(SetVarTest, FlagsCountOnlyForANewVariable) {
  // The second setvar asks for -bs alone, but V already exists, so only its data changes, from one
  // byte to two. The GUID is typed in lower case once, to show that case does not matter.
  ExpectCases({
      {"setvar V -guid 01234567-89ab-cdef-0123-456789abcdef -rt -nv =00\nsetvar V -bs" + Ours + "=0A0B", ""},
      {"setvar V" + Ours, VendorText + " - V - 0002 Bytes\n0A 0B \n"},
  });
  EXPECT_EQ(VariableAttributes(u"V", Vendor), LastingAttributes);
  // Empty data deletes the variable, so the same line succeeds once and then has nothing left to
  // delete.
  ExpectCases({
      {"setvar V" + Ours + "=", ""},
      {"setvar V" + Ours + "=", "setvar: Unable to set - " + VendorText + " - V\n", SHELL_ACCESS_DENIED},
      {"setvar V" + Ours, "setvar: Unable to get - " + VendorText + " - V\n", SHELL_ACCESS_DENIED},
  });
}

TEST_F(SetVarTest, MalformedInputAndAFailedReadChangeNothing) {
  PutVariable(u"V", EFI_GLOBAL_VARIABLE, {7});
  // The message quotes the argument after the shell has removed the carets, and without the
  // leading equals sign.
  const auto Refused = [](const std::string& Typed, const std::string& Shown) {
    return ShellCase{"setvar V " + Typed, "setvar: Invalid argument - '" + Shown + "'\n",
                     SHELL_INVALID_PARAMETER};
  };
  ExpectCases({Refused("=012", "012"),
               Refused("=xyz", "xyz"),
               Refused("=^\"abc", "\"abc"),
               Refused("=^\"", "\""),
               Refused("=L^\"ab", "L\"ab"),
               {"setvar V =--", "setvar: DevicePathFromText conversion was not successful.\n",
                SHELL_INVALID_PARAMETER}});
  // Each text is a near miss of the global variable GUID: wrong digits, a wrong separator, a
  // misplaced hyphen, a trailing hyphen. As the data is empty, a lenient parser would delete V,
  // which the check after the loop would notice.
  for (const std::string Guid :
       {"8BE4DF61-93CA-11D2-AA0D-00E098032Bzz", "8BE4DF61-93CA-11D2-AA0D+00E098032B8C",
        "8BE4DF6-193CA-11D2-AA0D-00E098032B8C", "8BE4DF61-93CA-11D2-AA0D-00E098032B8C-"}) {
    ExpectCases({Refused("= -guid " + Guid, Guid)});
  }
  EXPECT_EQ(VariableData(u"V"), Bytes{7});
  // Fails the first read, then the second, and so on, until a run ends without reaching the Nth. N
  // == 1 lets the first run happen before there is any fault to ask about.
  for (UINTN N = 1; N == 1 || FaultFired(); ++N) {
    RunWithFault(Fault::VariableRead, N, "setvar V =08");
    EXPECT_TRUE(VariableData(u"V"));
  }
}

class DmpStoreTest : public ShellTest {
protected:
  DmpStoreTest() { Fill(); }

  // A is stored before Bee, and the listings come in reverse. Several tests rely on Bee being
  // handled first.
  void Fill() {
    PutVariable(u"A", Vendor, {1, 2, 3});
    PutVariable(u"Bee", Vendor, {'x'}, EFI_VARIABLE_BOOTSERVICE_ACCESS);
  }

  // Appends the CRC32 of all the preceding bytes as four raw bytes, which completes one record of
  // a saved file.
  static std::string WithCrc(const std::string& Record) {
    const UINT32 Crc = Must(Crc32Of(BytesOf(Record)));
    return Record + std::string(reinterpret_cast<const char*>(&Crc), sizeof(Crc));
  }

  const std::string HeadingA = "Variable NV+RT+BS '" + VendorText + ":A' DataSize = 0x03\n";
  const std::string HeadingBee = "Variable BS '" + VendorText + ":Bee' DataSize = 0x01\n";
  const std::string NoMatch = "dmpstore: No matching variables found. Guid " + VendorText;
  const std::string VendorBytes{reinterpret_cast<const char*>(&Vendor), sizeof(Vendor)};
};

TEST_F(DmpStoreTest, ShowsWhatMatchesFromLastToFirst) {
  // The text column starts at a fixed place: "01 02 03" is 8 characters and 41 spaces make 49,
  // just as "78" needs 47.
  const std::string DumpA = HeadingA + "  00000000: 01 02 03" + std::string(41, ' ') + "*...*\n";
  const std::string Sfo = "ShellCommand,\"dmpstore\"\nVariableInfo,";
  // Without -guid or -all only the global vendor is searched, so plain A is not found. Names match
  // without regard to case and may hold wildcards. With -sfo, a failed search still prints a
  // record, with the name alone filled in.
  ExpectCases({
      {"dmpstore" + Ours, HeadingBee + "  00000000: 78" + std::string(47, ' ') + "*x*\n" + DumpA},
      {"dmpstore -all a", DumpA},
      {"dmpstore -sfo b*" + Ours, Sfo + "\"Bee\",\"" + VendorText + "\",\"0x2\",\"0x1\",\"78\"\n"},
      {"dmpstore C" + Ours, NoMatch + ", Name C\n", SHELL_NOT_FOUND},
      {"dmpstore A",
       "dmpstore: No matching variables found. Guid 8BE4DF61-93CA-11D2-AA0D-00E098032B8C, Name A\n",
       SHELL_NOT_FOUND},
      {"dmpstore -all C", "dmpstore: No matching variables found. Name C\n", SHELL_NOT_FOUND},
      {"dmpstore -all C -sfo", Sfo + "\"C\",\"\",\"\",\"\",\"\"\n", SHELL_NOT_FOUND},
      {"dmpstore -d -sfo A" + Ours, Sfo + "\"A\",\"" + VendorText + "\",\"\",\"\",\"\"\n"},
  });
}

TEST_F(DmpStoreTest, TheRecordOfALargeVariableIsWhole) {
  // 6000 bytes are 0x1770, and each 0x11 prints as two ones, hence 12000 of them.
  PutVariable(u"Large", Vendor, Bytes(6000, 0x11));
  EXPECT_THAT(Output("dmpstore -sfo Large" + Ours),
              testing::EndsWith("\"0x1770\",\"" + std::string(12000, '1') + "\"\n"));
}

TEST_F(DmpStoreTest, BadArgumentsTouchNothing) {
  // Stands under the default vendor, so a -d that dropped its bad -guid and went on would delete
  // it.
  PutVariable(u"Global", EFI_GLOBAL_VARIABLE, {1});
  Volume().MakeDirectory("dir");
  const std::pair<std::string, std::string> Cases[] = {
      {"-d -guid", "Missing argument for flag - '-guid'"},
      {"-d -guid 12", "Invalid argument - '12'"},
      {"-d -all" + Ours, "Flags conflict with - '-all' and '-guid'"},
      {"-s f -l f", "Flags conflict with - '-l' and '-s'"},
      {"-s f -d", "Flags conflict with - '-l or -s' and '-d'"},
      {"-l f -sfo", "Flags conflict with - '-l or -s' and '-sfo'"},
      {"-s", "Missing argument for flag - '-s'"},
      {"-s dir", "The file 'dir' is a directory."},
      {"-l gone", "Cannot open file - 'gone'"},
      {"a b", "Too many arguments."},
  };
  for (const auto& [Arguments, Message] : Cases) {
    ExpectCases({{"dmpstore " + Arguments, "dmpstore: " + Message + "\n", SHELL_INVALID_PARAMETER}});
  }
  EXPECT_TRUE(VariableData(u"Global"));
  EXPECT_EQ(Volume().List(), std::vector{"dir/"s});
}

TEST_F(DmpStoreTest, SavesDeletesAndLoadsBack) {
  // Longer than the 39-byte record that replaces it, so the exact comparison below also shows that
  // no old tail remains.
  Volume().Write("one", std::string(100, 'x'));
  const std::string Deleted = "Delete variable '" + VendorText;
  ExpectCases({
      {"dmpstore A -s one" + Ours, "Save variable to file: one.\n" + HeadingA},
      {"dmpstore -s both" + Ours, "Save variable to file: both.\n" + HeadingBee + HeadingA},
      {"dmpstore -d" + Ours, Deleted + ":Bee': Success\n" + Deleted + ":A': Success\n"},
      {"dmpstore" + Ours, NoMatch + "\n", SHELL_NOT_FOUND},
      {"dmpstore -all -l both B*", "Load and set variables from file: both.\n" + HeadingBee},
  });
  // The layout is name size 4, data size 3, the name with its terminator, the GUID, attributes 7,
  // the data and the CRC. The s suffix keeps the embedded zeros.
  EXPECT_EQ(Volume().Read("one"), WithCrc("\4\0\0\0\3\0\0\0A\0\0\0"s + VendorBytes + "\7\0\0\0\1\2\3"s));
  // Loading filters by vendor too: with no -guid, nothing in the file matches and A stays deleted.
  EXPECT_EQ(Run("dmpstore -l both").LastError, SHELL_NOT_FOUND);
  EXPECT_FALSE(VariableData(u"A", Vendor));
  EXPECT_EQ(Run("dmpstore -l both" + Ours).LastError, SHELL_SUCCESS);
  EXPECT_EQ(VariableData(u"A", Vendor), (Bytes{1, 2, 3}));
  EXPECT_EQ(VariableAttributes(u"A", Vendor), LastingAttributes);
  EXPECT_EQ(VariableAttributes(u"Bee", Vendor), EFI_VARIABLE_BOOTSERVICE_ACCESS);
}

TEST_F(DmpStoreTest, ADamagedFileSetsNothing) {
  // Deleting both variables after the save means that anything found at the end must have come
  // from a damaged file.
  Run("dmpstore -s good" + Ours + "\ndmpstore -d" + Ours);
  const std::string Good = Volume().Read("good");
  const std::string Tail = VendorBytes + "\7\0\0\0\1"s;
  // Most of these begin with intact records, so the whole file has to be checked before the first
  // variable is set. The WithCrc entries have a correct checksum, which leaves only the check of
  // the name to refuse them.
  std::vector<std::string> Files = {
      Good.substr(0, Good.size() - 1),
      Good + "x",
      Good + std::string(40, '\xFF'),
      Good + WithCrc("\2\0\0\0\1\0\0\0A\0"s + Tail),    // no terminator
      Good + WithCrc("\3\0\0\0\1\0\0\0A\0\0"s + Tail),  // half a character
      Good + WithCrc("\0\0\0\0\1\0\0\0"s + Tail),
  };
  // Flips one bit in every third byte: the good file has 80 bytes, which gives 27 damaged copies.
  for (UINTN Index = 0; Index < Good.size(); Index += 3) {
    Files.emplace_back(Good)[Index] ^= 0x40;
  }
  for (const std::string& File : Files) {
    Volume().Write("bad", File);
    EXPECT_EQ(Run("dmpstore -l bad" + Ours),
              (ShellOutcome{"Load and set variables from file: bad.\ndmpstore: Incorrect file format.\n" +
                                NoMatch + "\n",
                            SHELL_NOT_FOUND}));
  }
  EXPECT_FALSE(VariableData(u"A", Vendor) || VariableData(u"Bee", Vendor));
}

TEST_F(DmpStoreTest, ARefusedVariableFailsTheCommandButNotTheOthers) {
  Run("dmpstore -s both" + Ours);
  // The first write is the deletion of Bee, so A's success afterwards shows that the command went
  // on.
  const ShellOutcome Deleting = RunWithFault(Fault::VariableWrite, 1, "dmpstore -d" + Ours);
  EXPECT_THAT(Deleting.Output, HasSubstr(":Bee': Device Error\n"));
  EXPECT_EQ(Deleting.LastError, SHELL_DEVICE_ERROR);
  EXPECT_FALSE(VariableData(u"A", Vendor));

  // The file holds Bee with boot service access only, and firmware refuses to change the
  // attributes of an existing variable.
  PutVariable(u"Bee", Vendor, {'y'}, LastingAttributes);
  const ShellOutcome Loading = Run("dmpstore -l both" + Ours);
  EXPECT_THAT(Loading.Output, HasSubstr("dmpstore: Failed to set variable Bee: Invalid Parameter.\n"));
  EXPECT_EQ(Loading.LastError, SHELL_NOT_READY);
  EXPECT_TRUE(VariableData(u"A", Vendor));
}

TEST_F(DmpStoreTest, CtrlCEndsADeletion) {
  Run("");
  // The key arrives while Bee is being reported, before A's turn, so A must survive.
  Console().PressWhenPrinted("Bee", "{Ctrl-C}");
  EXPECT_EQ(Run("dmpstore -d" + Ours).LastError, SHELL_ABORTED);
  EXPECT_TRUE(VariableData(u"A", Vendor));
}

}  // namespace
