#include <random>

#include "base/crc32.h"
#include "base/protocol.h"
#include "shell/commands/debug/compression/compress.h"
#include "shell/commands/debug/compression/compressed_data.h"
#include "shell/commands/debug/compression/huffman_code.h"
#include "support/shell_fixture.h"

namespace shell::debug {
namespace {

std::string Noise(UINTN Size, UINT32 Values) {
  std::minstd_rand Random;
  std::string Text(Size, 0);
  std::ranges::generate(Text, [&] { return static_cast<char>(Random() % Values); });
  return Text;
}

std::string Repeated(const std::string& Piece, UINTN Count) {
  std::string Text;
  while (Count-- > 0) {
    Text += Piece;
  }
  return Text;
}

std::string Compressed(std::string_view Text) {
  const Buffer Output = Must(CompressBuffer(BytesOf(Text)));
  return {Output.begin(), Output.end()};
}

Result<std::string> Decompressed(std::string_view Text) {
  auto& Decoder = *Must(LocateProtocol<EFI_DECOMPRESS_PROTOCOL>());
  const Buffer Output = TRY(TRY(CompressedData::Inspect(Decoder, BytesOf(Text))).Decompress());
  return std::string(Output.begin(), Output.end());
}

class CompressionTest : public MachineTest {};

TEST_F(CompressionTest, OutputIsStableAndDecodesToTheInput) {
  const struct {
    std::string Input;
    UINTN Size;
    UINT32 Crc;
  } Cases[] = {
      {"", 16, 0x9FA8D41A},
      {"A", 16, 0x313EA7E6},
      {std::string(1000, 'a'), 22, 0x1E6EBFF4},
      {"abc.bcde.abcde", 26, 0xE87D24C8},      // the longer match a byte later wins
      {Noise(8448, 2), 1430, 0x7B24F411},      // just what the first read takes
      {Noise(40000, 256), 40150, 0x1A1DCDAF},  // several blocks
      {Noise(60000, 3), 14325, 0xF81A3CF2},    // a deep trie, over several windows
      {Noise(30000, 16), 17150, 0xF2883CB0},
      {Repeated(Noise(5000, 200), 7), 5142, 0xEF3491C5},  // matches of the full length
  };
  for (const auto& [Input, Size, Crc] : Cases) {
    SCOPED_TRACE(Input.size());
    const std::string Output = Compressed(Input);
    EXPECT_EQ(Output.size(), Size);
    EXPECT_EQ(Crc32Of(BytesOf(Output)), Crc);
    EXPECT_TRUE(Decompressed(Output) == Input);
  }
}

TEST_F(CompressionTest, RealCodeAndCopiesAtTheEdgeOfTheWindowComeBack) {
  const Bytes Image = ImageBytes("tests/RomDriver");
  for (const std::string& Input : {std::string(Image.begin(), Image.end()), Repeated(Noise(8191, 256), 3),
                                   Repeated(Noise(8192, 256), 3), std::string(70000, 0)}) {
    EXPECT_TRUE(Decompressed(Compressed(Input)) == Input) << Input.size();
  }
}

TEST_F(CompressionTest, CodesAreLimitedToSixteenBits) {
  const auto Code = std::make_unique<HuffmanCode>();
  UINTN Weight = 1;
  for (UINTN Symbol = 0, Next = 1; Symbol < 19; ++Symbol, Weight = std::exchange(Next, Weight + Next)) {
    for (UINTN Count = 0; Count < Weight; ++Count) {
      Code->Count(static_cast<UINT16>(Symbol));
    }
  }
  Code->Build();
  EXPECT_EQ(Bytes(Code->Lengths().begin(), Code->Lengths().end()),
            (Bytes{16, 16, 16, 16, 15, 15, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(CompressionTest, LackOfMemoryFailsCleanlyOrMakesSmallerBlocks) {
  const std::string Input = Noise(20000, 256);
  Result<Buffer> Output;
  ForEachFault(
      Fault::Allocation, [] {}, [&] { Output = CompressBuffer(BytesOf(Input)); },
      [&] {
        EXPECT_TRUE(Output ? Decompressed(std::string(Output->begin(), Output->end())) == Input
                           : Output.error() == EFI_OUT_OF_RESOURCES);
      });
  Output = {};
  ExpectNoLeaks();
}

// Asked once in 64 KiB whether to stop, and only stopped when told to.
TEST_F(CompressionTest, ACancelledCompressionEndsWhereItIs) {
  const std::string Input = Noise(1 << 20, 256);
  UINTN Asked = 0;
  {
    const Buffer Output = Must(CompressBuffer(BytesOf(Input), [&] {
      ++Asked;
      return false;
    }));
    EXPECT_TRUE(std::string(Output.begin(), Output.end()) == Compressed(Input));
  }
  EXPECT_EQ(Asked, 64U);
  Asked = 0;
  EXPECT_EQ(StatusOf(CompressBuffer(BytesOf(Input), [&] { return ++Asked == 3; })), EFI_ABORTED);
  EXPECT_EQ(Asked, 3U);
  ExpectNoLeaks();
}

TEST_F(CompressionTest, TheDecoderRefusesWhatIsCutShortAndSurvivesAnyChangedBit) {
  const std::string Good = Compressed(Noise(300, 5));
  EXPECT_EQ(StatusOf(Decompressed(Good.substr(0, Good.size() - 1))), EFI_INVALID_PARAMETER);
  for (UINT32 Size = 0; Size < Good.size() - 9; ++Size) {
    std::string Cut = Good;
    StoreUnaligned(Cut.data(), Size);
    EXPECT_EQ(StatusOf(Decompressed(Cut)), EFI_INVALID_PARAMETER) << Size;
  }
  for (UINTN Bit = 64; Bit < 8 * Good.size(); ++Bit) {
    std::string Changed = Good;
    Changed[Bit / 8] ^= 1 << Bit % 8;
    const Result<std::string> Output = Decompressed(Changed);
    EXPECT_TRUE(Output ? Output->size() == 300 : Output.error() == EFI_INVALID_PARAMETER) << Bit;
  }
  // One block whose only symbol is a match, with nothing before it to copy.
  EXPECT_EQ(StatusOf(Decompressed({"\x08\0\0\0\x03\0\0\0\0\x01\0\0\x10\0\0\0", 16})), EFI_INVALID_PARAMETER);
}

class CompressionCommandsTest : public ShellTest {};

TEST_F(CompressionCommandsTest, OutputFilesHoldExactlyTheNewData) {
  const std::string Original = Noise(20000, 7);
  Volume().Write("in", Original);
  Volume().Write("packed", std::string(50000, 'x'));
  Volume().Write("out", std::string(50000, 'x'));
  ExpectCases({{"eficompress in packed\nefidecompress packed out", ""}, {"eficompress in in", ""}});
  EXPECT_TRUE(Volume().Read("packed") == Compressed(Original));
  EXPECT_TRUE(Volume().Read("in") == Compressed(Original));
  EXPECT_TRUE(Volume().Read("out") == Original);
}

TEST_F(CompressionCommandsTest, BadArgumentsAndDamagedDataChangeNoFile) {
  std::string Damaged = Compressed(Noise(300, 5));
  std::ranges::fill(std::span(Damaged).subspan(8), '\xFF');
  Volume().Write("damaged", Damaged);
  Volume().Write("empty", Compressed(""));
  Volume().Write("good", Compressed("text"));
  Volume().Write("kept", "plain text");
  Volume().MakeReadOnly("good");
  Volume().MakeDirectory("dir");
  const auto Before = Volume().Snapshot();
  const std::string NotCompressed = "The file does not appear to be a compressed file.  Cannot continue. ";
  const std::string Directory = "eficompress: Directories are not permitted - 'dir'\n";
  ExpectCases({
      {"eficompress kept", "eficompress: Too few arguments.\n", SHELL_INVALID_PARAMETER},
      {"eficompress gone new", "eficompress: File not found - 'gone'\n", SHELL_NOT_FOUND},
      {"eficompress dir dir", Directory + Directory, SHELL_INVALID_PARAMETER},
      {"eficompress kept good", "eficompress: Cannot open file - 'good'\n", SHELL_NOT_FOUND},
      {"efidecompress good good", "Unable to open file on 'good' with: Access Denied.\n", SHELL_NOT_FOUND},
      {"efidecompress kept new", NotCompressed + "\"kept\"\n", SHELL_NOT_FOUND},
      {"efidecompress empty new", NotCompressed + "\"empty\"\n", SHELL_NOT_FOUND},
      {"efidecompress damaged kept", "Unable to decompress: Invalid Parameter.\n", SHELL_DEVICE_ERROR},
  });
  EXPECT_EQ(Volume().Snapshot(), Before);
}

TEST_F(CompressionCommandsTest, DecompressingNeedsTheFirmwaresDecoder) {
  Volume().Write("packed", Compressed("text"));
  const EFI_HANDLE Holder = Must(HandlesWith<EFI_DECOMPRESS_PROTOCOL>()).front();
  EFI_DECOMPRESS_PROTOCOL& Decoder = *Must(ProtocolOn<EFI_DECOMPRESS_PROTOCOL>(Holder));
  ASSERT_OK(gBS->UninstallProtocolInterface(Holder, &Decoder.Guid, &Decoder));
  ExpectCases({{"efidecompress packed out", "Unable to decompress: Not Found.\n", SHELL_DEVICE_ERROR}});
  EXPECT_FALSE(Volume().Exists("out"));
}

TEST_F(CompressionCommandsTest, AFailingDiskIsNeverTakenForSuccess) {
  Volume().Write("in", "some text, some text");
  for (UINTN N = 1; N == 1 || FaultFired(); ++N) {
    Volume().Write("out", std::string(100, 'x'));
    const ShellOutcome Outcome = RunWithFault(Fault::FileOperation, N, "eficompress in out");
    EXPECT_EQ(Outcome.LastError == SHELL_SUCCESS, Outcome.Output.empty()) << N;
    EXPECT_TRUE(Outcome.LastError != SHELL_SUCCESS || Volume().Read("out") == Compressed(Volume().Read("in")))
        << N;
  }
}

// An output that the command made does not stay behind when it fails.
TEST_F(CompressionCommandsTest, AFailedCompressionLeavesNoNewFile) {
  Volume().Write("in", "some text, some text");
  for (UINTN N = 1; N == 1 || FaultFired(); ++N) {
    const ShellOutcome Outcome = RunWithFault(Fault::FileOperation, N, "eficompress in new");
    EXPECT_EQ(Outcome.LastError == SHELL_SUCCESS, Volume().Exists("new")) << N << Outcome.Output;
    Volume().Remove("new");
  }
}

}  // namespace
}  // namespace shell::debug
