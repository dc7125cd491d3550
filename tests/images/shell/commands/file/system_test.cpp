// map, set, reset and load.
#include <regex>

#include "base/protocol.h"
#include "device_path/text.h"
#include "device_path/view.h"
#include "file_fixture.h"
#include "support/memory_sweep.h"
#include "uefi/block_io.h"
#include "uefi/device_path_nodes.h"
#include "uefi/loaded_image.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

class MapTest : public FileCommandTest {
protected:
  // Without the device paths and the blanks that lead a line.
  std::string Brief(std::string_view Line) {
    return std::regex_replace(std::regex_replace(Output(Line), std::regex(" +VenHw.*\n"), ""),
                              std::regex("\n +"), "\n");
  }
};

class SystemCommandTest : public ShellTest {
protected:
  static constexpr std::u16string_view Indications = u"OsIndications";

  static Bytes Bits(UINT8 Low) { return {Low, 0, 0, 0, 0, 0, 0, 0}; }
  static UINTN HandleCount() { return Must(EveryHandle()).size(); }

  // The images that were loaded from a file of this name.
  static std::vector<EFI_HANDLE> LoadedFrom(std::u16string_view File) {
    std::vector<EFI_HANDLE> Found;
    for (const EFI_HANDLE Handle : Must(HandlesWith<EFI_LOADED_IMAGE_PROTOCOL>())) {
      const auto* Image = Must(ProtocolOn<EFI_LOADED_IMAGE_PROTOCOL>(Handle));
      const auto Path = DevicePathView::From(Image->FilePath);
      if (Path && OrEmpty(DevicePathToText(*Path)).View().ends_with(File)) {
        Found.push_back(Handle);
      }
    }
    return Found;
  }

  host::Stop ResetBy(std::string_view Line) { return RunToStop(StopReason::Reset, Line); }
};

TEST_F(MapTest, SelectsWhatItShows) {
  const std::string Header = "Mapping table\n";
  const std::string Volumes = "FS0: Alias(s):HD0b:;BLK1:\nFS1: Alias(s):HD1b:;BLK3:\n";
  EXPECT_EQ(Brief("mount"), Header + Volumes + "BLK0: Alias(s):\nBLK2: Alias(s):\n");
  EXPECT_EQ(Brief("map -c"), Header + "HD0b: Alias(s):FS0:;BLK1:\nHD1b: Alias(s):FS1:;BLK3:\n");
  EXPECT_EQ(Brief("map fs*"), Header + Volumes);
  EXPECT_EQ(Brief("map -v -t hd,hdx"), Header + Volumes + Volumes);
  EXPECT_THAT(Brief("cd d\nmap -v -f fs0"),
              testing::EndsWith("]\nMedia Type:  HardDisk\nRemovable:   No\nCurrent Dir: FS0:\\d\n"));
  EXPECT_THAT(Output("map fs1 -sfo"),
              MatchesRegex("ShellCommand,\"map\"\nMappings,\"FS1:\",\"VenHw[^\"]*\",\"HD1b:;BLK3:\"\n"));
  EXPECT_EQ(Output("map -sfo fs1"), Output("map -sfo"));
  EXPECT_EQ(Run("map -t cd"), (ShellOutcome{Header + "map: No mapping found.\n"}));
  EXPECT_EQ(Run("map none"), (ShellOutcome{Header + "map: Cannot find mapped device - 'none'\n"}));
}

TEST_F(MapTest, AddsDeletesAndRebuildsNames) {
  const std::string Details = Output("map -v -f fs1");
  const std::string Handle = Details.substr(Details.find('[') + 1, 2);
  EXPECT_EQ(Brief("map one 0x" + Handle), "Mapping table\nFS1: Alias(s):HD1b:;BLK3:;one:\n");
  EXPECT_THAT(Brief("map two: one:\nmap two: two:\nmap -d o*\nmap fs1"), testing::EndsWith("BLK3:;two:\n"));

  AddVolume();
  EXPECT_THAT(Brief("map -u"), testing::AllOf(HasSubstr("two:"), HasSubstr("FS2:")));
  EXPECT_THAT(Brief("map -r"), testing::Not(HasSubstr("two:")));
  ExpectCases({
      {"map -d fs1", "map: Cannot find mapped device - 'fs1'\n", SHELL_INVALID_PARAMETER},
      {"map -d", "map: Too few arguments.\n", SHELL_INVALID_PARAMETER},
      {"map -d fs1: -v", "map: Parameters conflict.\n", SHELL_INVALID_PARAMETER},
      {"map -t HD", "map: Invalid argument - 'HD'\n", SHELL_INVALID_PARAMETER},
      {"map a_b fs0:", "map: Invalid argument - 'a_b'\n", SHELL_INVALID_PARAMETER},
      {"map : fs0:", "map: Invalid argument - ':'\n", SHELL_INVALID_PARAMETER},
      {"map x fs0", "map: Invalid argument - 'fs0'\n", SHELL_INVALID_PARAMETER},
      {"map x fs9:", "map: Invalid argument - 'fs9:'\n", SHELL_INVALID_PARAMETER},
      {"map x 1", "map: No mappable target found - '1'\n", SHELL_DEVICE_ERROR},
  });
}

TEST_F(MapTest, TellsTheMediumFromTheDevicePath) {
  static EFI_BLOCK_IO_MEDIA Media{};
  static EFI_BLOCK_IO_PROTOCOL Blocks{.Media = &Media};
  for (const char16_t* Text : {u"PciRoot(0)/USB(1,0)/CDROM(0,1,2)", u"PciRoot(0)/Floppy(0)"}) {
    EFI_HANDLE Device = nullptr;
    ASSERT_OK(gBS->InstallProtocolInterface(&Device, &EFI_DEVICE_PATH_PROTOCOL::Guid, EFI_NATIVE_INTERFACE,
                                            Must(Must(DevicePathFromText(Text)).Release())));
    ASSERT_OK(
        gBS->InstallProtocolInterface(&Device, &EFI_BLOCK_IO_PROTOCOL::Guid, EFI_NATIVE_INTERFACE, &Blocks));
  }
  EXPECT_THAT(Brief("map -v"), testing::AllOf(HasSubstr("Media Type:  CD-Rom\nRemovable:   Yes\n"),
                                              HasSubstr("Media Type:  Floppy\nRemovable:   No\n")));
}

TEST_F(SystemCommandTest, SetKeepsVariablesAndLeavesLastErrorAlone) {
  ExpectCases({
      {"set kept \"a b\"\nset -v brief 1\nset kept", "    kept = a b\n"},
      {"set gone 1\nset -d gone\nset gone", "set: Environment Variable 'gone' not defined.\n"},
      {"set cwd x", "set: Unable to set cwd\n"},
      {"set -d cwd", "set: Environment Variable 'cwd' could not be deleted.\n"},
      {"set -d", "set: Missing argument for flag - '-d'\n"},
      {"set -d kept x", "set: Too many arguments.\n"},
  });
  EXPECT_THAT(Output("set"), testing::AllOf(HasSubstr("   brief = 1\n"), HasSubstr("     cwd = FS0:\n")));
  Ignore(EndShell());
  Reboot();
  EXPECT_EQ(Env("kept") + Env("brief"), "a b");
}

TEST_F(SystemCommandTest, SetThatRunsOutOfMemoryChangesNothingOrWhatItWasAsked) {
  Run("set kept \"a b\"");
  for (const char* Line : {"set", "set kept"}) {
    MemorySweep().Run(*this, Line);
  }
  const auto Holds = [&](std::string After, std::string Before) {
    return [this, After, Before](bool Succeeded) {
      EXPECT_THAT(Env("new"), testing::AnyOf(After, Succeeded ? After : Before));
    };
  };
  MemorySweep{[&] { Run("set -d new"); }, Holds("a b", "")}.Run(*this, "set new \"a b\"");
  MemorySweep{[&] { Run("set -v new 1"); }, Holds("", "1")}.Run(*this, "set -d new");
}

// Either the machine is reset as asked, or it is not, and the command fails.
TEST_F(SystemCommandTest, ResetThatRunsOutOfMemoryResetsOrFails) {
  for (UINTN N = 1, Fired = true; Fired; ++N) {
    ShellOutcome Outcome;
    const std::optional<host::Stop> Stopped =
        StopOf([&] { Outcome = RunWithFault(Fault::Allocation, N, "reset -w hi"); });
    Fired = FaultFired();
    SCOPED_TRACE("allocation " + std::to_string(N) + ": " + Outcome.Output);
    if (!Stopped) {
      EXPECT_TRUE(Outcome.LastError != SHELL_SUCCESS || Outcome.Output.contains("Out of Resources"));
      continue;
    }
    EXPECT_EQ(Stopped->Reason, StopReason::Reset);
    EXPECT_EQ(Stopped->ResetType, EfiResetWarm);
    EXPECT_EQ(Stopped->ResetData, std::string("h\0i\0\0\0", 6));
    Restart();
  }
}

TEST_F(SystemCommandTest, ResetHandsOverItsKindAndReason) {
  const host::Stop Stopped = ResetBy("reset -w hi");
  EXPECT_EQ(Stopped.ResetType, EfiResetWarm);
  EXPECT_EQ(Stopped.ResetData, std::string("h\0i\0\0\0", 6));
}

TEST_F(SystemCommandTest, ResetAsksForSetupOnlyOnceItsFlagsAreSound) {
  PutVariable(u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE, {});
  ExpectCases({{"reset -fwui", "", SHELL_UNSUPPORTED}});
  PutVariable(u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE, Bits(0x05), VolatileAttributes);
  PutVariable(Indications, EFI_GLOBAL_VARIABLE, Bits(0x04));
  ExpectCases({{"reset -fwui -w -s", "reset: Too many arguments.\n", SHELL_INVALID_PARAMETER}});
  EXPECT_EQ(VariableData(Indications), Bits(0x04));
  EXPECT_EQ(ResetBy("reset -fwui").ResetType, EfiResetCold);
  EXPECT_EQ(VariableData(Indications), Bits(0x05));
}

TEST_F(SystemCommandTest, ResetGoesAheadWhereTheFirmwareOffersNoSetup) {
  PutVariable(u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE, Bits(0), VolatileAttributes);
  EXPECT_EQ(ResetBy("reset -fwui -s").ResetType, EfiResetShutdown);
  EXPECT_EQ(VariableData(Indications), std::nullopt);
}

TEST_F(SystemCommandTest, LoadRefusesWhatIsNoDriver) {
  AddImage("tests/ShellSample");
  Volume().Write("text.efi", "no image");
  Run("");
  const UINTN Before = HandleCount();
  const std::string NoImage = "Image 'FS0:\\text.efi' is not an image.\n";
  ExpectCases({
      {"load *.efi", "Image 'FS0:\\ShellSample.efi' is not a driver.\n" + NoImage, SHELL_DEVICE_ERROR},
      {"load text.efi none", NoImage + "load: File not found - 'none'\n", SHELL_NOT_FOUND},
  });
  EXPECT_EQ(HandleCount(), Before);
}

// The second copy finds the device path of its controller taken.
TEST_F(SystemCommandTest, LoadReportsADriverThatDoesNotStart) {
  AddImage("tests/SampleBus");
  const ShellOutcome Loaded = Run("load -nc SampleBus.efi SampleBus.efi");
  EXPECT_THAT(Loaded.Output, HasSubstr("Success\nImage 'FS0:\\SampleBus.efi' error in StartImage: "));
  EXPECT_EQ(Loaded.LastError, SHELL_DEVICE_ERROR);
}

class LoadTest : public SystemCommandTest, public testing::WithParamInterface<bool> {};

TEST_P(LoadTest, StartsADriverAndConnectsItUnlessToldNotTo) {
  const bool Connects = GetParam();
  AddImage("tests/SampleBus");
  EXPECT_THAT(Output(Connects ? "load SampleBus.efi" : "load -nc SampleBus.efi"),
              MatchesRegex("Image 'FS0:.SampleBus.efi' loaded at [0-9A-F]+ - Success\n"));
  const auto IsChild = [](EFI_HANDLE Handle) {
    return OrEmpty(DevicePathOfHandle(Handle)).LastNode().Is<CONTROLLER_DEVICE_PATH>();
  };
  EXPECT_EQ(std::ranges::count_if(Must(EveryHandle()), IsChild), Connects ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(, LoadTest, testing::Bool());

// A load that ends in success has started the driver, and one that fails leaves nothing behind. Whether
// the driver then finds the memory for its children is its own affair: the firmware does not say why none
// started.
TEST_F(SystemCommandTest, LoadThatRunsOutOfMemoryStartsTheDriverOrFails) {
  AddImage("tests/SampleBus");
  const auto UnloadAll = [] {
    for (const EFI_HANDLE Image : LoadedFrom(u"SampleBus.efi")) {
      EXPECT_OK(gBS->UnloadImage(Image));
    }
  };
  const auto Started = [](bool Succeeded) {
    if (Succeeded) {
      EXPECT_EQ(LoadedFrom(u"SampleBus.efi").size(), 1U);
    }
  };
  MemorySweep{UnloadAll, Started}.Run(*this, "load SampleBus.efi");
  UnloadAll();
}

}  // namespace
