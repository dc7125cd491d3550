#include <gmock/gmock.h>

#include <numeric>

#include "base/crc32.h"
#include "base/protocol.h"
#include "boot/option_format.h"
#include "boot/option_order.h"
#include "device_path/text.h"
#include "support/shell_fixture.h"
#include "uefi/driver_model.h"

namespace {

using testing::EndsWith;
using Numbers = std::vector<UINT16>;

Bytes Copy(ByteSpan Data) { return {Data.begin(), Data.end()}; }

Bytes Option(std::u16string_view Description, const Bytes& Data = {}) {
  return Copy(
      Must(EncodeLoadOption(LOAD_OPTION_ACTIVE, Description, Must(DevicePathFromText(u"\\os.efi")), Data)));
}

class BcfgTest : public ShellTest {
protected:
  BcfgTest() { Volume().Write("os.efi", "MZ"); }

  void Put(std::u16string_view Name, const Bytes& Data) { PutVariable(Name, EFI_GLOBAL_VARIABLE, Data); }

  void GivenOptions(const Numbers& Listed) {
    Put(u"BootOrder", Copy(BytesOf(Listed)));
    for (const UINT16 Number : Listed) {
      Put(LoadOptionVariableName(LoadOptionTypeBoot, Number).View(), Option(u"Old"));
    }
  }

  static Numbers Order(ZStringView Name = u"BootOrder") {
    const OptionOrder Listed = Must(ReadOptionOrder(Name));
    return {Listed.begin(), Listed.end()};
  }

  DevicePath StoredPath(std::u16string_view Name) {
    return Must(CloneDevicePath(Must(LoadOptionView::Parse(VariableData(Name).value())).FilePath));
  }

  // Each of the lines begins with "bcfg: ".
  void ExpectRefusals(const std::vector<std::pair<std::string, std::vector<std::string>>>& Cases) {
    for (const auto& [Arguments, Lines] : Cases) {
      std::string Printed;
      for (const std::string& Line : Lines) {
        Printed += "bcfg: " + Line + "\n";
      }
      ExpectCases({{"bcfg " + Arguments, Printed}});
    }
  }

  // The shell numbers handles in the firmware's order.
  static std::string NumberOf(EFI_HANDLE Handle) {
    const Vector<EFI_HANDLE> Handles = Must(EveryHandle());
    return (std::ostringstream() << std::hex << std::ranges::find(Handles, Handle) - Handles.begin() + 1)
        .str();
  }
};

TEST_F(BcfgTest, DumpListsEveryOptionThatItCanRead) {
  ExpectCases({{"bcfg BOOT dump", "No options found.\n"}});
  GivenOptions({0xA, 1, 2, 3, 4, 5});
  Put(u"Boot000A", Option(u"First", {'h', 'i'}));
  Put(u"Boot0001", {});
  Put(u"Boot0002", {1, 0, 0, 0, 0, 0, 0});
  Put(u"Boot0003", {1, 0, 0, 0, 4, 0, 0, 0, 1, 1, 0, 0});  // a node of no length
  Put(u"Boot0004", {1, 0, 0, 0, 4, 0, 0, 0, 1, 1, 4, 0});  // no end node
  Put(u"Boot0005", {1, 0, 0, 0, 0, 0, 'X', 0, 0, 0});
  const std::string First =
      "Option: 00. Variable: Boot000A   \n  Desc    - First\n  DevPath - \\os.efi\n  Optional- Y\n";
  const std::string Rest =
      "bcfg: Unable to read from 'Boot0001'\nbcfg: Variable 'Boot0002' corrupt.\n"
      "bcfg: Variable 'Boot0003' corrupt.\nbcfg: Variable 'Boot0004' corrupt.\n"
      "Option: 05. Variable: Boot0005   \n  Desc    - X\n  DevPath - <null string>\n  Optional- N\n";
  ExpectCases({{"bcfg boot dump", First + Rest},
               {"bcfg boot dump -v", First + "  00000000: 68 69" + std::string(44, ' ') + "*hi*\n" + Rest}});
}

TEST_F(BcfgTest, AddTakesTheLowestNumberThatIsNeitherListedNorStored) {
  GivenOptions({0, 3});
  Put(u"Boot0000", {});
  Put(u"Boot0001", Option(u"Unlisted"));
  ExpectCases({
      {"bcfg boot add 1 os.efi \"My OS\"", "Target = 0002.\nbcfg: Add Boot0002 as 1\n"},
      {"bcfg boot addp 10000 o*.efi Short >a log", ""},
      {"bcfg driver add 0 os.efi D", "Target = 0000.\nbcfg: Add Driver0000 as 0\n"},
  });
  EXPECT_EQ(Volume().Read("log"), "Target = 0004.\r\nbcfg: Add Boot0004 as 3\r\n");
  EXPECT_EQ(Order(), (Numbers{0, 2, 3, 4}));
  EXPECT_EQ(Order(u"DriverOrder"), Numbers{0});
  EXPECT_EQ(VariableData(u"Boot0001"), Option(u"Unlisted"));

  const DevicePath Whole = Must(BuildFileDevicePath(Volume().Handle(), u"\\os.efi"));
  EXPECT_EQ(VariableData(u"Boot0002"), Copy(Must(EncodeLoadOption(LOAD_OPTION_ACTIVE, u"My OS", Whole))));
  EXPECT_EQ(VariableAttributes(u"Boot0002"), LastingAttributes);
  EXPECT_TRUE(StoredPath(u"Boot0004") == Whole.View().After(Whole.View().FirstNode()));
}

TEST_F(BcfgTest, AddFailsWhenEveryNumberIsListed) {
  Numbers All(0xFFFF);
  std::iota(All.begin(), All.end(), 0);
  Put(u"BootOrder", Copy(BytesOf(All)));
  ExpectRefusals({{"boot add 0 os.efi X", {"Could not find unused target index."}}});
  EXPECT_FALSE(VariableData(u"BootFFFF"));
}

TEST_F(BcfgTest, AddHandleWantsAControllerToBootAndAnImageAsDriver) {
  const EFI_HANDLE Image = Load("tests/RomDriver", {}, Volume().Handle());
  const EFI_HANDLE Driver = Machine().FirmwareImage();
  const std::string Disk = NumberOf(Volume().Handle());
  EXPECT_THAT(Output("bcfg boot addh 0 " + Disk + " X"), EndsWith("] does not have DevicePath.\n"));
  ExpectRefusals({{"driver addh 0 " + Disk + " X", {"Invalid argument - 'Handle Number'"}},
                  {"boot addh 0 FFFF X", {"Invalid argument - 'Handle Number'"}},
                  {"boot addh 0 10001 X", {"Invalid argument - '10001'"}},
                  {"boot addh 0 0 X", {}}});

  // Being managed by a driver makes the volume a controller.
  static EFI_DRIVER_BINDING_PROTOCOL Binding{};
  Machine().Install(Driver, Binding);
  const auto Managed = Must(OpenedProtocol<EFI_DEVICE_PATH_PROTOCOL>::Open(
      Volume().Handle(), Driver, Volume().Handle(), EFI_OPEN_PROTOCOL_BY_DRIVER));
  Run("bcfg boot addh 0 " + Disk + " X\nbcfg driver addh 0 " + NumberOf(Image) + " Y");
  const DevicePathView Device = Must(DevicePathOfHandle(Volume().Handle()));
  EXPECT_TRUE(StoredPath(u"Boot0000") == Device);
  EXPECT_TRUE(StoredPath(u"Driver0000").View().StartsWith(Device));
  EXPECT_TRUE(Must(DevicePathToText(StoredPath(u"Driver0000"))).View().ends_with(u"RomDriver.efi"));
}

TEST_F(BcfgTest, MovesAndRemovesByPosition) {
  GivenOptions({5, 7, 9});
  ExpectCases({{"bcfg boot mv 0 2", ""}});
  EXPECT_EQ(Order(), (Numbers{7, 9, 5}));
  ExpectCases({{"bcfg boot mv 2 1\nbcfg boot rm 0", ""}});
  EXPECT_EQ(Order(), (Numbers{5, 9}));
  EXPECT_FALSE(VariableData(u"Boot0007"));
  Put(u"Boot0009", {});
  ExpectRefusals({{"boot rm 1", {"Unable to write to 'Boot0009'"}}});
  EXPECT_EQ(Order(), (Numbers{5, 9}));
}

TEST_F(BcfgTest, BadArgumentsChangeNothing) {
  GivenOptions({5, 7, 9});
  Volume().Write("other.efi", "MZ");
  const std::string Range = "Numbers must be under 3.";
  ExpectRefusals({
      {"boot", {"Too few arguments."}},
      {"-x", {"Unknown flag - '-x'"}},
      {"other dump", {"Driver or Boot must be selected."}},
      {"boot dump all", {"Too many arguments"}},
      {"boot rm 0 oops", {"Invalid argument - 'oops'"}},
      {"boot rm 0 -v", {"Invalid argument - '-v (without dump)'"}},
      {"boot rm", {"Too few arguments.", "Invalid argument - '<null string>'"}},
      {"boot rm 3", {Range}},
      {"boot rm 10000", {Range}},
      {"boot mv 1 1", {Range}},
      {"boot mv 1 10000", {Range}},
      {"boot add 0 os.efi", {"Too few arguments."}},
      {"boot add x os.efi X", {"Invalid argument - 'x'"}},
      {"boot add 0 gone X", {"Cannot open file - 'gone'"}},
      {"boot add 0 *.efi X", {"The file '*.efi' matches multiple files."}},
      {"boot -opt", {"Missing argument for flag - '-opt'"}},
      {"boot -opt 0", {"Invalid argument - 'Option Index'"}},
      {"boot -opt 3 os.efi", {"Invalid argument - 'Option Index'"}},
      {"boot -opt 0 gone", {"File not found - 'gone'"}},
      {"boot -opt 0 ^\"a^\" b", {"Invalid argument - '\"a\" b'"}},
      {"boot -opt 0 ^\"", {"Invalid argument - '\"'"}},
      {"boot -opt 0 0x100000000 0", {"Invalid argument - '0x100000000 0'"}},
      {"boot -opt 0 0x40000000 0 65536", {"Invalid argument - '65536'"}},
      {"boot -opt 0 0x80000000 0 66", {"Invalid argument - '66'"}},
  });
  EXPECT_EQ(Order(), (Numbers{5, 7, 9}));
  EXPECT_EQ(VariableData(u"Boot0005"), Option(u"Old"));
  EXPECT_FALSE(VariableData(u"Key0000"));
}

TEST_F(BcfgTest, OptionalDataIsReplacedByATextOrAFile) {
  GivenOptions({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x20});
  const std::pair<std::string, Bytes> Cases[] = {
      {"10 ^\"a b^\"", {'a', 0, ' ', 0, 'b', 0, 0, 0}},
      {"0xA os.efi", {'M', 'Z'}},
      {"A ^\"^\"", {0, 0}},
      {"10 ^\"os.efi^\"", {'M', 'Z'}},
  };
  for (const auto& [Text, Data] : Cases) {
    ExpectCases({{"bcfg boot -opt " + Text, ""}});
    EXPECT_EQ(VariableData(u"Boot0020"), Option(u"Old", Data)) << Text;
  }
  Put(u"Boot0000", {1, 0, 0, 0, 9, 0, 0, 0});
  ExpectRefusals({{"boot -opt 0 os.efi", {"Unable to set Boot0000"}}});
}

TEST_F(BcfgTest, AHotKeyGoesIntoTheFirstFreeKeyVariable) {
  GivenOptions({5, 7});
  Put(u"Key0000", {1});
  ExpectCases({{"bcfg boot -opt 1 0x40000200 0 0x42\nbcfg boot -opt 1 256 0", ""}});
  Bytes Expected{0, 2, 0, 0x40, 0, 0, 0, 0, 7, 0, 0, 0, 0x42, 0};
  StoreUnaligned(&Expected[4], Must(Crc32Of(Option(u"Old"))));
  EXPECT_EQ(VariableData(u"Key0001"), Expected);
  EXPECT_EQ(VariableData(u"Key0002").value().size(), 10U);

  Put(u"DriverOrder", {0, 0});
  Put(u"Boot0005", {});
  ExpectRefusals({{"driver -opt 0 x y", {"Boot must be selected for hot key options."}},
                  {"boot -opt 0 0 0", {"Invalid argument - 'Option Index'"}}});
}

TEST_F(BcfgTest, LackOfMemoryNeitherStoresAFilesNameAsDataNorHidesAPath) {
  UINTN N = 0;
  do {
    GivenOptions({0});
    RunWithFault(Fault::Allocation, ++N, "bcfg boot -opt 0 ^\"os.efi^\"");
    EXPECT_THAT(VariableData(u"Boot0000").value(),
                testing::AnyOf(Option(u"Old"), Option(u"Old", {'M', 'Z'})));
  } while (FaultFired());
  N = 0;
  do {
    EXPECT_FALSE(RunWithFault(Fault::Allocation, ++N, "bcfg boot dump").Output.contains("<null string>"));
  } while (FaultFired());
}

TEST_F(BcfgTest, NoFaultCostsAnOptionOrListsOneThatIsNotStored) {
  bool ReadWasReported = false;
  for (const Fault Kind : {Fault::Allocation, Fault::VariableRead, Fault::VariableWrite}) {
    UINTN N = 0;
    do {
      GivenOptions({0});
      Put(u"Boot0001", Option(u"Unlisted"));
      Put(u"Boot0002", {});
      const std::string Printed = RunWithFault(Kind, ++N, "bcfg boot add 1 os.efi New").Output;
      SCOPED_TRACE(Printed);
      ReadWasReported |= Printed == "bcfg: Unable to read from 'BootOrder'\n";
      EXPECT_EQ(VariableData(u"Boot0001"), Option(u"Unlisted"));
      const Numbers Listed = Order();
      ASSERT_EQ(Listed.at(0), 0);
      EXPECT_TRUE(Listed.size() == 2 || !Printed.contains("Add"));
      EXPECT_TRUE(VariableData(LoadOptionVariableName(LoadOptionTypeBoot, Listed.back()).View()));
    } while (FaultFired());
  }
  EXPECT_TRUE(ReadWasReported);
}

}  // namespace
