#include "base/arithmetic.h"
#include "base/scope.h"
#include "shell/commands/debug/compression/compress.h"
#include "support/shell_fixture.h"
#include "uefi/option_rom.h"

namespace {

using RomHeader = EFI_PCI_EXPANSION_ROM_HEADER;

struct Head {
  RomHeader Rom;
  PCI_DATA_STRUCTURE Data;
};

std::string RomImage(ByteSpan Payload, const std::function<void(Head&)>& Change = [](Head&) {}) {
  const auto Blocks =
      static_cast<UINT16>(DivideRoundingUp(sizeof(Head) + Payload.size(), PCI_ROM_BLOCK_SIZE));
  Head Fields{{.Signature = 0xAA55,
               .InitializationSize = Blocks,
               .EfiSignature = 0x0EF1,
               .EfiSubsystem = 11,
               .EfiImageHeaderOffset = sizeof(Head),
               .PcirOffset = offsetof(Head, Data)},
              {.Signature = Signature32("PCIR"), .ImageLength = Blocks, .CodeType = 3}};
  Change(Fields);
  std::string Image(Blocks * PCI_ROM_BLOCK_SIZE, 0);
  StoreUnaligned(Image.data(), Fields);
  std::ranges::copy(Payload, Image.begin() + sizeof(Head));
  return Image;
}

class LoadPciRomTest : public ShellTest {
protected:
  // Of what follows "FS0:\".
  static std::string Outcome(const std::string& File, const std::string& Status) {
    return "Image 'FS0:\\" + File + "' load result: " + Status + "\n";
  }

  const Bytes Driver = ImageBytes("tests/RomDriver");
  const Bytes Junk = Bytes(100, 0xEE);
  const std::string Legacy = RomImage(Junk, [](Head& Fields) { Fields.Data.CodeType = 0; });
};

TEST_F(LoadPciRomTest, StartsPlainAndCompressedDriversUpToTheLastImage) {
  const std::string Compressed = RomImage(Must(shell::debug::CompressBuffer(Driver)), [](Head& Fields) {
    Fields.Rom.CompressionType = RomHeader::Compression::Uefi;
    Fields.Data.Indicator = 0x80;
  });
  Volume().Write("card.rom", Legacy + RomImage(Driver) + Compressed + RomImage(Junk));
  Volume().MakeReadOnly("card.rom");
  ExpectCases({{"loadpcirom card.rom",
                "started FS0:\\card.rom[1]\nstarted FS0:\\card.rom[2]\n" + Outcome("card.rom", "Success")}});
}

TEST_F(LoadPciRomTest, NoDriverIsPassedOverInSilenceForLackOfMemory) {
  Volume().Write("card.rom", RomImage(Driver) + RomImage(Driver));
  UINTN N = 0;
  do {
    const auto [Printed, Status] = RunWithFault(Fault::Allocation, ++N, "loadpcirom -nc card.rom");
    EXPECT_TRUE(Status != SHELL_SUCCESS || Printed.contains("unable to") ||
                Printed.find("started") != Printed.rfind("started"))
        << Printed;
  } while (FaultFired());
}

TEST_F(LoadPciRomTest, DamagedRomsEndCleanly) {
  const std::string Said = "loadpcirom: File 'FS0:\\bad.rom' Image ";
  const std::pair<std::string, std::string> Cases[] = {
      {"", Said + "0 is corrupt.\n"},
      {std::string(512, 'x'), Said + "0 is corrupt.\n"},
      {Legacy + "\x55\xAA", Said + "1 is corrupt.\n"},
      {RomImage(Junk, [](Head& Fields) { Fields.Data.ImageLength = 0; }), Said + "0 is corrupt.\n"},
      {RomImage(Junk, [](Head& Fields) { Fields.Data.ImageLength = 2; }), ""},
      {RomImage(Junk, [](Head& Fields) { Fields.Rom.PcirOffset = 500; }), ""},
      {RomImage(Junk, [](Head& Fields) { Fields.Rom.InitializationSize = 2; }), ""},
      {RomImage(Junk, [](Head& Fields) { Fields.Rom.EfiImageHeaderOffset = 512; }), ""},
      {RomImage(Junk, [](Head& Fields) { Fields.Rom.EfiSubsystem = 10; }), ""},
      {RomImage(Junk, [](Head& Fields) { Fields.Rom.CompressionType = RomHeader::Compression::Uefi; }), ""},
      {RomImage(Junk, [](Head& Fields) { Fields.Rom.CompressionType = RomHeader::Compression{2}; }), ""},
      {RomImage(Junk) + RomImage(Driver),
       Said + "0 unable to load.\nstarted FS0:\\bad.rom[1]\n" + Said + "1 unable to start.\n"},
  };
  for (const auto& [Rom, Printed] : Cases) {
    Volume().Write("bad.rom", Rom);
    EXPECT_EQ(Run("loadpcirom bad.rom"),
              (ShellOutcome{Printed + Outcome("bad.rom", "Not Found"), SHELL_NOT_FOUND}));
  }
}

TEST_F(LoadPciRomTest, GoesOnAfterAFileThatFailsAndConnectsUnlessToldNotTo) {
  Volume().Write("a.rom", Legacy);
  Volume().Write("b.rom", RomImage(Driver));
  Volume().MakeDirectory("dir");
  static bool Connected;
  Connected = false;
  Run("");
  const ScopedValue Watching(gBS->ConnectController, [](auto...) {
    Connected = true;
    return EFI_SUCCESS;
  });
  ExpectCases({
      {"loadpcirom -nc *.rom",
       Outcome("a.rom", "Not Found") + "started FS0:\\b.rom[0]\n" + Outcome("b.rom", "Success"),
       SHELL_NOT_FOUND},
      {"loadpcirom -nc b.rom gone", "loadpcirom: Cannot open file - 'gone'\n", SHELL_ACCESS_DENIED},
      {"loadpcirom -nc dir", "loadpcirom: Directories are not permitted - 'FS0:\\dir'\n",
       SHELL_INVALID_PARAMETER},
  });
  EXPECT_FALSE(Connected);
  Run("loadpcirom b.rom");
  EXPECT_TRUE(Connected);
}

}  // namespace
