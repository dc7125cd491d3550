/*
 * Checks the files that the shell itself provides: files in memory, a wrapper between wide and
 * narrow text, environment variables, standard streams and redirected consoles. Some tests create
 * such a file directly, others open it through the protocol by a name like ">i" or ">v" with a
 * variable's name. Text goes in and out as 16-bit characters even where it is stored as bytes, so
 * sizes passed to reads and writes are twice the number of characters. Several tests make a step
 * fail and then check that the earlier content is still there.
 */
#include "protocol_fixture.h"
#include "shell/core/files/file_wrapper.h"
#include "shell/core/files/memory_file.h"

using namespace shell;
using namespace std::literals;

namespace {

class OwnFilesTest : public ProtocolTest {
protected:
  static std::string ReadBytes(FileView Source, UINTN Size) {
    std::string Read(Size, '?');
    // Cuts the text to what was really read, so an empty result means the end of the file.
    Read.resize(Must(Source.Read(MutableBytesOf(Read))));
    return Read;
  }

  // The returned File takes over the handle, so a temporary one can be opened, used and closed in
  // a single statement.
  File Open(const CHAR16* Name, UINT64 Mode) {
    SHELL_FILE_HANDLE Handle = nullptr;
    EXPECT_OK(Shell().OpenFileByName(Name, &Handle, Mode));
    return File(Handle);
  }
};

TEST_F(OwnFilesTest, AMemoryFileEndsWhereTheLastWriteDid) {
  const File Wide = Must(CreateMemoryFile(true));
  EXPECT_EQ(ReadBytes(Wide, 8), "");
  ASSERT_OK(Wide.Write(BytesOf(u"ab"sv)));
  // The file is six bytes long, a byte order mark and two characters, so 7 lies past its end.
  // Seeking to the end itself is not tried here.
  EXPECT_EQ(Wide.Seek(7), EFI_INVALID_PARAMETER);
  ASSERT_OK(Wide.Seek(0));
  EXPECT_EQ(ReadBytes(Wide, 8), Ucs2File("ab"));

  const File Narrow = Must(CreateMemoryFile(false));
  ASSERT_OK(Narrow.Write(BytesOf(u"abcdef"sv.substr(0, 4))));
  ASSERT_OK(Narrow.Seek(1));
  // Writing in the middle cuts off the rest: "abcd" with "X" written at 1 becomes "aX".
  ASSERT_OK(Narrow.Write(BytesOf(u"X"sv)));
  FailNth(Fault::Allocation, 1);
  // A write that cannot get its memory must leave the content as it was.
  EXPECT_EQ(StatusOf(Narrow.Write(Bytes(9000))), EFI_OUT_OF_RESOURCES);
  ASSERT_OK(Narrow.Seek(0));
  EXPECT_EQ(ReadBytes(Narrow, 8), "aX");
}

TEST_F(OwnFilesTest, AMebibyteOfSmallWritesTakesFewAllocations) {
  const File Pipe = Must(CreateMemoryFile(true));
  // A mebibyte takes about 37,000 writes of 28 bytes. With fewer than 40 allocations to do it, the
  // buffer has to grow in ever larger steps.
  FailFromNth(Fault::Allocation, 40);
  while (Must(Pipe.Tell()) < 1 << 20) {
    ASSERT_OK(Pipe.Write(BytesOf(u"a short line\r\n"sv)));
  }
}

TEST_F(OwnFilesTest, TheAsciiWrapperConvertsJustWhatItIsGiven) {
  const File Root = Must(File::OpenVolume(Volume().Handle()));
  const File Text = Must(CreateAsciiFileWrapper(Must(Root.Open(u"a.txt", OpenMode::Create))));
  // The view ends in the middle of a longer text, so reading on to a terminator would write too
  // much.
  ASSERT_OK(Text.Write(BytesOf(u"abcdef"sv.substr(0, 3))));
  ASSERT_OK(Text.Seek(0));
  EXPECT_EQ(ReadBytes(Text, 8), "a\0b\0c\0"s);
  // The size is that of the stored bytes, half of what reading the same text returns.
  EXPECT_EQ(Must(Text.Size()), 3U);

  // A zero byte cannot be text, so the read is refused.
  Volume().Write("binary", "a\0b"s);
  Bytes Room(8);
  EXPECT_EQ(StatusOf(Must(CreateAsciiFileWrapper(Must(Root.Open(u"binary", OpenMode::Read)))).Read(Room)),
            EFI_UNSUPPORTED);
}

TEST_F(OwnFilesTest, AVariableFileAppendsAndLosesItsLastLineBreak) {
  // Each write is added to the variable and loses one line break at its end: "one", then "two"
  // with one of its two breaks left.
  for (const auto Text : {u"one\r\n"sv, u"two\r\n\r\n"sv}) {
    ASSERT_OK(Open(u">vtext", EFI_FILE_MODE_WRITE).Write(BytesOf(Text)));
  }
  EXPECT_EQ(Env("text"), "onetwo\r\n");

  File Text = Open(u">vtext", EFI_FILE_MODE_WRITE);
  FailNth(Fault::VariableWrite, 1);
  EXPECT_TRUE(IsError(StatusOf(Text.Write(BytesOf(u"lost"sv)))));
  EXPECT_EQ(TextOf(Shell().GetEnv(u"text")), "onetwo\r\n");
  EXPECT_OK(Text.Delete());
  EXPECT_EQ(Shell().GetEnv(u"text"), nullptr);

  // Nothing is left once the line break is gone, so no variable is made.
  ASSERT_OK(Open(u">vtext", EFI_FILE_MODE_WRITE).Write(BytesOf(u"\r\n"sv)));
  EXPECT_EQ(Shell().GetEnv(u"text"), nullptr);
}

TEST_F(OwnFilesTest, SpecialNamesOpenInOneDirectionOnly) {
  // The last argument makes the variable outlive a restart; such a variable too is refused for
  // reading and writing at once.
  ASSERT_OK(Shell().SetEnv(u"lasting", u"1", false));
  SHELL_FILE_HANDLE Handle = nullptr;
  for (const CHAR16* Name : {u">i", u">o", u">e", u">vlasting"}) {
    EXPECT_EQ(Shell().OpenFileByName(Name, &Handle, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE),
              EFI_INVALID_PARAMETER);
  }
  EXPECT_EQ(ReadBytes(Open(u"null", EFI_FILE_MODE_READ), 4), "");

  const std::u16string Long = u"\uFEFF" + std::u16string(600, u'x') + u"unsent";
  // The mark and 600 letters are written without a terminator. The mark does not reach the screen,
  // nor does "unsent".
  ASSERT_OK(Open(u">o", EFI_FILE_MODE_WRITE).Write(BytesOf(Long).first(601 * sizeof(CHAR16))));
  EXPECT_EQ(TakeOutput(), std::string(600, 'x'));
}

TEST_F(OwnFilesTest, ClosingStandardInputLeavesARedirectedFileOpen) {
  Volume().Write("in.txt", "abcd");
  std::string Read;
  OnProbe([&] {
    Read += ReadBytes(Open(u">i", EFI_FILE_MODE_READ), 2);
    // Goes on at the third byte, because closing the first handle has neither closed nor rewound
    // the redirected file.
    Read += ReadBytes(Open(u">i", EFI_FILE_MODE_READ), 8);
  });
  Run("probe < in.txt");
  EXPECT_EQ(Read, "abcd");
}

TEST_F(OwnFilesTest, ARedirectedConsoleCarriesTextAndComesToAnEnd) {
  Volume().Write("wide.txt", Ucs2File("a\r\n"));
  Volume().Write("narrow.txt", "hello");
  ASSERT_OK(Shell().SetEnv(u"one", u"1", true));
  ASSERT_OK(Shell().SetEnv(u"more", u"text", true));
  OnProbe([] {
    UINTN Index = 0;
    UINTN Columns = 0;
    EXPECT_OK(gST->ConOut->QueryMode(gST->ConOut, 0, &Columns, &Index));
    EXPECT_EQ(Columns, 80U);
    EFI_INPUT_KEY Key{};
    // At the end of the input the wait still returns, and the read then says EFI_NOT_READY.
    // Without that answer the loop would not end.
    while (gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index) == EFI_SUCCESS &&
           gST->ConIn->ReadKeyStroke(gST->ConIn, &Key) != EFI_NOT_READY) {
      // Clearing a redirected console must add nothing to the file.
      EXPECT_OK(gST->ConOut->ClearScreen(gST->ConOut));
      EXPECT_OK(gST->ConOut->OutputString(gST->ConOut, std::u16string(1, Key.UnicodeChar).c_str()));
    }
  });
  // The mark in wide.txt arrives as the first key and is copied like the rest, so out.txt has it
  // after its own mark.
  for (const auto& [Input, Keys] : {std::pair{"< wide.txt"s, "\uFEFFa\r\n"},
                                    {"<a narrow.txt", "hello"},
                                    {"<v one", "1"},
                                    {"<v more", "text"},
                                    {"< NUL", ""}}) {
    EXPECT_EQ(Output("probe " + Input + " > out.txt"), "");
    EXPECT_EQ(Volume().Read("out.txt"), Ucs2File(Keys)) << Input;
  }
}

}  // namespace
