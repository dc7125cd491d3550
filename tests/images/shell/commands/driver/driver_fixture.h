// The shell beside the sample bus driver, which is connected. In lines and in expected output, $D stands for
// the number of the driver, $C for its controller, $0 and $1 for the ports and $S for its settings' handle.
#pragma once

#include <gmock/gmock.h>

#include <map>
#include <regex>

#include "base/protocol.h"
#include "device_path/text.h"
#include "support/shell_fixture.h"

class DriverTest : public ShellTest {
protected:
  static constexpr std::u16string_view BusPath = u"VenHw(5A3B1E00-7C41-4D6B-9E52-0B8F6A1C2D01)";
  static constexpr std::u16string_view SettingsPath = u"VenHw(5A3B1E01-7C41-4D6B-9E52-0B8F6A1C2D01)";
  static constexpr EFI_GUID FillerGuid = "F111E400-0000-0000-0000-000000000000"_guid;

  DriverTest() {
    // With these before them, all the numbers that matter have two digits.
    for (int Count = 0; Count < 16; ++Count) {
      Fillers.push_back(Must(InstalledProtocol::Install(nullptr, FillerGuid, nullptr)).Release());
    }
    Driver = Load("tests/SampleBus", {}, Volume().Handle());
    EXPECT_OK(gBS->StartImage(Driver, nullptr, nullptr));
    Controller = HandleAt(BusPath);
    EXPECT_OK(gBS->ConnectController(Controller, nullptr, nullptr, true));

    Run("dh 1");
    Name('D', Driver);
    Name('C', Controller);
    Name('0', Port(0));
    Name('1', Port(1));
    Name('S', HandleAt(SettingsPath));
  }

  // Null if no handle has exactly this path.
  static EFI_HANDLE HandleAt(std::u16string_view Text) {
    const DevicePath Path = Must(DevicePathFromText(Text));
    const auto Found = LocateDevice(EFI_DEVICE_PATH_PROTOCOL::Guid, Path);
    return Found && Found->Remainder.empty() ? Found->Handle : nullptr;
  }
  static EFI_HANDLE Port(int Number) {
    return HandleAt(std::u16string(BusPath) + (Number == 0 ? u"/Ctrl(0)" : u"/Ctrl(1)"));
  }

  // The shell has numbered the handles in the firmware's order, so this holds until one goes away.
  void Name(char Letter, EFI_HANDLE Handle) {
    const Vector<EFI_HANDLE> All = Must(EveryHandle());
    char Number[20];
    snprintf(Number, sizeof(Number), "%02tX", std::ranges::find(All, Handle) - All.begin() + 1);
    mNumbers[Letter] = Number;
  }

  std::string Numbered(std::string Text) {
    for (size_t At = 0; (At = Text.find('$', At)) != Text.npos;) {
      Text.replace(At, 2, mNumbers.at(Text[At + 1]));
    }
    return Text;
  }

  void Expect(std::vector<ShellCase> Cases) {
    for (ShellCase& Case : Cases) {
      Case.Lines = Numbered(Case.Lines);
      Case.Output = Numbered(Case.Output);
    }
    ExpectCases(Cases);
  }
  std::string Show(const std::string& Line) { return Output(Numbered(Line)); }
  auto Has(const std::string& Text) { return testing::HasSubstr(Numbered(Text)); }
  auto EndsWith(const std::string& Text) { return testing::EndsWith(Numbered(Text)); }
  ShellOutcome Outcome(const std::string& Text, SHELL_STATUS Status = SHELL_SUCCESS) {
    return {Numbered(Text), Status};
  }

  template <typename Protocol>
  void Withdraw() {
    EXPECT_OK(gBS->UninstallProtocolInterface(Driver, &Protocol::Guid, Must(ProtocolOn<Protocol>(Driver))));
  }

  std::vector<EFI_HANDLE> Fillers;
  EFI_HANDLE Driver;
  EFI_HANDLE Controller;

private:
  std::map<char, std::string> mNumbers;
};
