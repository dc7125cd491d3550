/*
 * Runs the shell's `hexedit` command on files, disk blocks and memory, and compares the screen and
 * the bytes written back. Files may grow and shrink, while disk and memory buffers are written
 * back at the length they were opened with. Steps within a test build on each other's cursor,
 * selection and clipboard. The line counts in messages are the size divided by 16, rounded down,
 * plus one, because a full last row is followed by an empty one for appending.
 */
#include "base/pool.h"
#include "editor_fixture.h"
#include "host/devices/memory_disk.h"
#include "host/devices/pci_bus.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

const std::string Sixteen = "0123456789ABCDEF";
const std::string LengthWarning = "Disk/Mem Buffer Length should not be changed";

class HexEditTest : public EditorTest {
public:
  void Open(std::string_view Contents) {
    Volume().Write("a.bin", Contents);
    Run("hexedit -f a.bin");
  }

  // The volume has BLK0: and BLK1:, so this is BLK2:.
  host::MemoryDisk& AttachDisk() {
    auto& Disk = Machine().Attach<host::MemoryDisk>(host::DiskOptions{.Blocks = 4});
    // Transfers to this disk need buffers aligned to 512 bytes, so an editor that ignores IoAlign
    // would be noticed.
    Disk.Media().IoAlign = 512;
    Disk.Poke(0, std::string(4 * 512, 'd'));
    return Disk;
  }
};

TEST_F(HexEditTest, ShowsOffsetsDigitsAndCharacters) {
  Open(Sixteen + "\0\t%N\x7F\xE9"s);
  EXPECT_EQ(Title(), "UEFI HEXEDIT a.bin");
  EXPECT_EQ(Screen().Row(1), "00000000 30 31 32 33 34 35 36 37  38 39 41 42 43 44 45 46  0123456789ABCDEF");
  EXPECT_EQ(Screen().Row(2), "00000010 00 09 25 4E 7F E9                                 ..%N.\u00e9");
  EXPECT_EQ(Bottom(), "  2 Lines Read                                             |OVR|   Help: Ctrl-E");

  // The block runs from byte 6 to byte 0x11, both included. A typed digit moves the byte's low
  // digit up and takes its place, so f turns 09 into 9F.
  Type("{Right*6}{F4}{Down}{Left*5}{F5}f");
  EXPECT_EQ(Highlighted(1), "36 37  38 39 41 42 43 44 45 46");
  EXPECT_EQ(Highlighted(2), "00 9F");
  EXPECT_EQ(Title(), "UEFI HEXEDIT a.bin                  Modified");
  Type("{Ctrl-E}");
  EXPECT_EQ(Screen().Row(14), "Ctrl-M        F10            Open Memory");
  Type("{Ctrl-W}");
  Quit();
}

TEST_F(HexEditTest, EditsAndSavesExactly) {
  // Two digits complete a byte and move the cursor on: 574 over AB gives 57 and then 04.
  // Characters that aren't hex digits are ignored, and digits overwrite except at the end, where
  // they append. In the long case the block 2 to 4 is cut while the cursor is on "6", which moves
  // from offset 6 to 3. Two pastes put "234" before it twice, and 2a then overwrites "6" with "*".
  ExpectEdits("hexedit",
              {
                  {"", "41 x42", "AB"},
                  {"\xAB", "5", "\xB5"},
                  {"\xAB", "574", "\x57\x04"},
                  {Sixteen, "{End}1", "0123456789ABCDEa"},
                  {Sixteen.substr(1), "{End}4{Right}{Down}142", Sixteen.substr(1) + "AB"},
                  {Sixteen, "{Down}{Left}{Del}{Del}41", "0123456789ABCDEA"},
                  {"abc", "{Backspace}{Right*2}{Backspace}41", "aA"},
                  {Sixteen + "x", "{Right*5}{Down}41{Up}{Home}42", "B" + Sixteen.substr(1) + "xA"},
                  {Sixteen, "{F1}{Enter}2{Enter}{Ctrl-T}{Right*2}{Ctrl-D}{Right*2}{Ctrl-X}{Ctrl-V}{F7}2a",
                   "015234234*789ABCDEF"},
                  {"abc", "{F4}{Right*2}{F5}{F6}", ""},
              });
}

TEST_F(HexEditTest, TheWindowFollowsTheCursor) {
  Open(std::string(60 * 16, 'a'));
  const auto Expect = [&](std::string_view Keys, const char* Top, int Row, int Column) {
    Type(Keys);
    EXPECT_THAT(Screen().Row(1), StartsWith(Top)) << Keys;
    EXPECT_EQ(CursorRowAndColumn(), std::pair(Row, Column)) << Keys;
  };
  // A page is 23 rows of 16 bytes, 0x170. End stops on the second digit of the row's last byte,
  // column 56.
  Expect("{Down*8}{End}{PgDn}", "00000170", 9, 56);
  // The offset is hexadecimal: 0x28 is byte 8 of the third row. Its column is 9 + 8 * 3 + 1, the 1
  // being the wider gap in the middle.
  Expect("{Ctrl-G}28{Enter}", "00000000", 3, 34);
  // The 60 rows are full, so the last position is 0x3C0, at the start of an empty row.
  Expect("{PgDn*3}", "000002E0", 15, 9);
  EXPECT_EQ(Screen().Row(15), "000003C0");
  Expect("{PgUp*3}", "00000000", 1, 9);
  Quit();
}

TEST_F(HexEditTest, RefusalsAndQuestionsShowOnTheBottomRow) {
  Volume().MakeDirectory("dir");
  Open(Sixteen);
  // Offset 10 is 16, one past the last byte, and neither end of a block may lie there or cross the
  // other. Deleting the byte that holds the block's start drops the block. Tab and Enter are the
  // same characters as Ctrl-I and Ctrl-M, so outside a question they open a disk and memory.
  // Inside one, an empty name, a z and a count of 0 are not accepted.
  ExpectMessages({
      {"{Ins}", "Unknown Command"},
      {"{F1}10{Enter}", "Invalid Offset"},
      {"{F1}z{Enter}", "Invalid Offset"},
      {"{F7}", "Nothing to Paste"},
      {"{F6}", "No Block is Selected"},
      {"{Down}{F4}", "Invalid Block Start"},
      {"{F5}", "Invalid Block End"},
      {"{Left*2}{F5}{Right}{F4}", "Invalid Block Start"},
      {"{Left*2}{F4}{Left}{F5}", "Invalid Block End"},
      {"{Del*2}{F6}", "No Block is Selected"},
      {"{F8}ndir{Enter}", "Read error on file dir: Invalid Parameter"},
      {"{F8}a?{Enter}", "Invalid File Name"},
      {"{F2}dir{Enter}y", "Directory Can Not Be Saved"},
      {"{Tab}{Enter}none{Enter}z{Enter}0{Enter}0{Enter}", "Number of Blocks:"},
      {"1{Enter}", "Cannot Find Device"},
      {"{Enter}FFFFFFF0{Enter}20{Enter}", "Invalid parameter"},
      {"{F10}0{Enter}1{Enter}", "Read Device Error!"},
      {"{F2}{Enter}", ""},
      {"{F2}copy{Enter}", "2 Lines Wrote"},
  });
  EXPECT_EQ(Title(), "UEFI HEXEDIT copy");
  Quit();
  EXPECT_EQ(Volume().Read("copy"), Sixteen);
}

TEST_F(HexEditTest, TheEditsOfAReadOnlyFileAreNotDroppedAsIfSaved) {
  Volume().Write("locked", "a");
  Volume().MakeReadOnly("locked");
  Run("hexedit locked");
  // Answering y to the save question must keep the editor open with the change until it is saved
  // under another name.
  ExpectMessages({
      {"41{F2}{Enter}", "Access Denied"},
      {"{Ctrl-Q}y", "Read Only File Can Not Be Saved"},
      {"{F8}y", "Read Only File Can Not Be Saved"},
      {"{F2}copy{Enter}", "1 Lines Wrote"},
      {"{F2}locked{Enter}", "Access Denied"},
  });
  Quit();
  EXPECT_EQ(Volume().Read("copy"), "A");
}

TEST_F(HexEditTest, ChecksItsArgumentsAndItsSource) {
  AttachDisk();
  const auto Refused = [](std::string Line, std::string Text) {
    return ShellCase{"hexedit " + Line, "hexedit: " + Text + "\n", SHELL_INVALID_PARAMETER};
  };
  // Ranges are checked at their limits. The disk has blocks 0 to 3, so 3 + 2 goes too far, and 3 +
  // 0xFFFFFFFFFFFFFFFE would wrap around to 1 and seem to fit if only the sum were compared.
  ExpectCases({
      Refused("-d blk2 0", "Too few arguments."),
      Refused("-f", "Too few arguments."),
      Refused("-m 1 2 3", "Too many arguments."),
      Refused("a b", "Too many arguments."),
      Refused("-d blk2 0 z", "Missing argument for flag - '-d'"),
      Refused("-m z 1", "Missing argument for flag - '-m'"),
      Refused("a?", "Invalid argument - 'a?'"),
      Refused("-m 0xFFFFFFFFFFFFFFF0 0x11", "Invalid argument - '0x11'"),
      {"hexedit -d none 0 1", "Cannot Find Device\n", SHELL_UNSUPPORTED},
      {"hexedit -d blk2 3 2", "Invalid Offset + Size\n", SHELL_UNSUPPORTED},
      {"hexedit -d blk2 3 0xFFFFFFFFFFFFFFFE", "Invalid Offset + Size\n", SHELL_UNSUPPORTED},
      {"hexedit -m 0 1", "Memory Specified Not Accessible\n", SHELL_UNSUPPORTED},
      {"hexedit -m 0 0xFFFFFFFFFFFF", "hexedit: Memory allocation was not successful.\n", SHELL_UNSUPPORTED},
  });
  Run("hexedit");
  EXPECT_EQ(Title(), "UEFI HEXEDIT NewFile0.bin");
  EXPECT_EQ(MessageAfter(""), "1 Lines Read");
  Quit();
  EXPECT_TRUE(Volume().List().empty());

  // The shell is started again without a current directory, where no default file name can be
  // offered.
  Ignore(EndShell());
  StartShell(QuietOptions);
  EXPECT_EQ(Run("hexedit"), (ShellOutcome{"hexedit: Current directory not specified.\n", SHELL_NOT_FOUND}));
}

TEST_F(HexEditTest, DiskBlocksKeepTheirLength) {
  host::MemoryDisk& Disk = AttachDisk();
  Run("hexedit -d blk2 1 2");
  EXPECT_EQ(Title(), "UEFI HEXEDIT blk2                   Offset 1 | Size 2");
  // The warning comes when the length first departs from the opened one, and the byte is deleted
  // all the same; the second Del is therefore silent.
  ExpectMessages({
      {"", "65 Lines Read"},
      {"{F2}41{Del}", LengthWarning},
      {"{Del}", ""},
      {"{Ctrl-S}", "Dangerous to save disk/mem buffer. Save (Yes/No/Cancel) ?"},
  });
  // The failed save must keep the change, because the y after F9 then saves it before block 3 is
  // opened.
  FailNth(Fault::FileOperation, 1);
  ExpectMessages(
      {{"y", "BufferSave: Problems Writing"}, {"{F9}yblk2{Enter}3{Enter}1{Enter}", "33 Lines Read"}});
  Type("42");
  FailNth(Fault::FileOperation, 1);
  EXPECT_EQ(MessageAfter("{Ctrl-Q}y"), "Disk Error. Try Again");
  Quit("y");
  // The two deleted bytes are made up with zeros at the end of block 2, so block 3 keeps its place
  // and only its first byte changes.
  EXPECT_EQ(Disk.Peek(0, 4 * 512),
            std::string(512, 'd') + "A" + std::string(1021, 'd') + "\0\0B"s + std::string(511, 'd'));
}

TEST_F(HexEditTest, AGrownMemoryBufferIsCutAtItsLengthAndTheWholeAddressCounts) {
  Machine().Attach<host::PciBus>();
  // Pool memory, since the bridge reaches only what the machine has mapped.
  const std::string Original = Sixteen + "ghij-beyond";
  const Owned<char> Memory(static_cast<char*>(AllocatePoolCopy(Original.size(), Original.data())));
  const auto Address = reinterpret_cast<UINTN>(Memory.get());
  // An address above 32 bits makes sure that one cut to its lower half would be noticed.
  ASSERT_GT(Address, UINT32_MAX);
  Run("hexedit -m " + std::to_string(Address) + " 20");
  // Cutting five bytes leaves 15 and warns, the first paste restores 20 in silence, and the second
  // makes 25 and warns again. Saving writes the first 20 of them, so "-beyond" stays.
  ExpectMessages({{"{F4}{Right*4}{F5}{F6}", LengthWarning}, {"{F7}", ""}, {"{F7}", LengthWarning}});
  Quit("y");
  EXPECT_EQ(std::string(Memory.get(), Original.size()), "012340123456789ABCDE-beyond");
}

TEST_F(HexEditTest, MemoryThatNothingAnswersIsNotAccessible) {
  Machine().Attach<host::PciBus>();
  const Owned<char> Block(static_cast<char*>(AllocatePool(0x10)));
  const auto Start = reinterpret_cast<UINTN>(Block.get());
  const auto Refused = [](UINTN Address, UINTN Size) {
    return ShellCase{"hexedit -m " + std::to_string(Address) + " " + std::to_string(Size),
                     "Memory Specified Not Accessible\n", SHELL_UNSUPPORTED};
  };
  // Each range has at least one byte that isn't mapped; for the pool block it is the one just
  // after or just before it.
  ExpectCases({Refused(10000000, 14), Refused(Start, 0x11), Refused(Start - 1, 2)});
}

TEST_F(HexEditTest, AnEmptyMemoryRangeOpensAnEmptyBufferAndWritesNothing) {
  Machine().Attach<host::PciBus>();
  Run("hexedit -m 0x10000000 0");
  EXPECT_EQ(Title(), "UEFI HEXEDIT");
  ExpectMessages({{"", "1 Lines Read"}, {"4", LengthWarning}});
  Quit("y");
}

TEST_F(HexEditTest, ThePointerMovesClicksAndSelects) {
  AttachPointer();
  Open(Sixteen + "xyz");
  MovePointer(4, 0);
  EXPECT_EQ(Screen().At({.Column = 13, .Row = 1}).Attribute, Swapped);
  EXPECT_EQ(Highlighted(1), "1");

  // Between two bytes, and then beyond the last.
  MovePointer(20, 0, true);
  // The click falls in the gap before byte 8 and takes the cursor to that byte.
  EXPECT_EQ(CursorRowAndColumn(), std::pair(1, 34));
  MovePointer(0, 0);
  MovePointer(90, 9, true);
  EXPECT_EQ(CursorRowAndColumn(), std::pair(2, 18));
  MovePointer(0, 0);

  // A click also brings the pointer to the cursor's cell, so this starts from row 2, column 18: 18
  // + 31 = 49 on row 1 is byte 13, "D". Dragging below and right of the text extends the block to
  // the last byte.
  MovePointer(31, -1, true);
  MovePointer(3, 0, true);
  MovePointer(0, 1, true);
  MovePointer(-9, 5);
  EXPECT_EQ(Highlighted(1), "44 45 46");
  EXPECT_EQ(Highlighted(2), "78 79 7A");
  Type("{F6}");
  Quit("y");
  EXPECT_EQ(Volume().Read("a.bin"), "0123456789ABC");
}

}  // namespace
