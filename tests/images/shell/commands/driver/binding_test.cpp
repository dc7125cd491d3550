// connect, disconnect, reconnect and unload.
#include <sstream>

#include "driver_fixture.h"
#include "support/memory_sweep.h"

namespace {

using testing::HasSubstr;

// Runs connect, disconnect, reconnect and unload against the sample bus driver and checks the
// effect on real handles. The driver's two port handles exist only while it is connected to its
// controller, so Port returning null or not tells whether the work was done, whatever the command
// printed. The later tests repeat commands with a failing allocation and accept an error, but not
// a success that left work undone.
constexpr SHELL_STATUS Invalid = SHELL_INVALID_PARAMETER;
constexpr std::array ConsoleVariables{u"ConInDev", u"ConOutDev", u"ErrOutDev",
                                      u"ErrOut",   u"ConIn",     u"ConOut"};

class BindingTest : public DriverTest {
protected:
  // Gives all six console variables the same path. A comma in the text separates alternatives
  // within one variable.
  void SetConsoles(std::u16string_view Text) {
    const DevicePath Path = Must(DevicePathFromText(Text));
    for (const CHAR16* Variable : ConsoleVariables) {
      PutVariable(Variable, EFI_GLOBAL_VARIABLE, Bytes(Path.Bytes().begin(), Path.Bytes().end()));
    }
  }

  // The statuses are dropped because these only bring about a state, and connecting what is
  // already connected reports an error.
  void Connect() { Ignore(gBS->ConnectController(Controller, nullptr, nullptr, true)); }
  void Disconnect() { Ignore(gBS->DisconnectController(Controller, nullptr, nullptr)); }

  // After an unload, the driver again, with the number that the shell gives it.
  std::string Reloaded() {
    // The bus handle disappears with the driver, so its absence means that the last unload worked.
    // Controller must then be looked up again, as the old handle is dead.
    if (HandleAt(BusPath) == nullptr) {
      Driver = Load("tests/SampleBus", {}, Volume().Handle());
      EXPECT_OK(gBS->StartImage(Driver, nullptr, nullptr));
      Controller = HandleAt(BusPath);
      Connect();
    }
    std::istringstream Listing(Output("drivers"));
    // Finds the driver by its version column and returns the line up to the end of its first word:
    // "  A1 00000012" gives "  A1". The $D number cannot serve here, because it was fixed before
    // the reload.
    for (std::string Line; std::getline(Listing, Line);) {
      if (Line.contains(" 00000012 ")) {
        return Line.substr(0, Line.find_first_of(' ', Line.find_first_not_of(' ')));
      }
    }
    return "none";
  }
};

TEST_F(BindingTest, WrongLinesAreRefusedAndChangeNothing) {
  const EFI_HANDLE Before = Port(0);
  // The bad handles differ in kind: x is no number, FFF is a number that no handle has, $0 is a
  // handle but no driver, and $C holds no image to unload. A bare reconnect is refused under the
  // name of disconnect.
  Expect({
      {"connect -c $C", "connect: Too many arguments\n", Invalid},
      {"connect -c -r", "connect: Too many arguments\n", Invalid},
      {"connect -r $C $D", "connect: Too many arguments\n", Invalid},
      {"connect $C $D $0", "connect: Too many arguments\n", Invalid},
      {"connect x y", "connect: Handle - 'x' not found\nconnect: Handle - 'y' not found\n", Invalid},
      {"connect FFF", "connect: Handle - 'FFF' not found\n", Invalid},
      {"connect $C $0", "connect: Handle - '$0' not found\n", Invalid},
      {"disconnect", "disconnect: Too few arguments\n", Invalid},
      {"disconnect -nc $C", "disconnect: Too few arguments\n", Invalid},
      {"disconnect -r $C", "disconnect: Too many arguments\n", Invalid},
      {"disconnect $C $D $0 $1", "disconnect: Too many arguments\n", Invalid},
      {"disconnect $C $D x", "disconnect: Handle - 'x' not found\n", Invalid},
      {"disconnect $C $0", "disconnect: Handle [$0] is not a valid driver handle\n", Invalid},
      {"reconnect -nc", "reconnect: Unknown flag - '-nc'\n", Invalid},
      {"reconnect", "disconnect: Too few arguments\n", Invalid},
      {"unload", "unload: Too few arguments\n", Invalid},
      {"unload $D $D", "unload: Too many arguments\n", Invalid},
      {"unload -n 0", "unload: Handle - '0' not found\n", Invalid},
      {"unload -n $C", "Unload - Handle [$C] Result Invalid Parameter.\n", Invalid},
  });
  EXPECT_EQ(Port(0), Before);
}

TEST_F(BindingTest, AChildOrADeviceIsDisconnectedAndConnectedByEitherHandle) {
  Expect({{"disconnect $C $D $1", "Disconnect - ($C,$D,$1) Result Success.\n"}});
  EXPECT_NE(Port(0), nullptr);
  EXPECT_EQ(Port(1), nullptr);

  // Each form starts from a disconnected controller and must bring back the second port as well.
  // Handles left out are printed as 00.
  for (const char* Line : {"connect $C", "connect $D", "connect $C $D", "connect -r", "connect"}) {
    Expect({{"disconnect $C", "Disconnect - ($C,00,00) Result Success.\n"}});
    EXPECT_EQ(Port(0), nullptr);
    Expect({{Line, "Connect - Handle [$C] Result Success.\n"}});
    EXPECT_NE(Port(1), nullptr);
  }
  // Everything is connected by now, so connect has nothing left to do and reports that as an
  // error.
  const std::string Nothing = "Connect No drivers could be connected.\n";
  Expect({
      {"connect", Nothing, SHELL_DEVICE_ERROR},
      {"connect $C", Nothing, SHELL_DEVICE_ERROR},
      {"connect $C $D", "Connect - Handle [$C] Result Not Found.\n" + Nothing, SHELL_DEVICE_ERROR},
  });
}

TEST_F(BindingTest, ReconnectTakesThreeHandlesOrEverything) {
  // Reconnecting creates the port anew with a new number, so the old $0 is no longer found, while
  // $C stays valid.
  Expect({
      {"reconnect $C $D $0",
       "Disconnect - ($C,$D,$0) Result Success.\nConnect - Handle [$C] Result Success.\n"},
      {"dh $0", "dh: Handle - '$0' not found\n", Invalid},
      {"reconnect -r", "Connect - Handle [$C] Result Success.\n"},
      {"dh $1", "dh: Handle - '$1' not found\n", Invalid},
  });
  EXPECT_NE(Port(0), nullptr);
}

TEST_F(BindingTest, TheConsolesAreConnectedAlongTheirPaths) {
  Expect({{"connect -c", "", SHELL_DEVICE_ERROR}});
  // A USB class needs a PCI root bridge, and the lack of one ends that variable.
  SetConsoles(u"UsbHID(1,2,3,4),Pci(9,9)," + std::u16string(BusPath) + u"/Ctrl(1)");
  Expect({{"connect -c", "", SHELL_DEVICE_ERROR}});

  // No device matches Pci(9,9), yet the variable counts as connected because its second path leads
  // to a port.
  SetConsoles(u"Pci(9,9)," + std::u16string(BusPath) + u"/Ctrl(1)");
  Expect({{"disconnect -r -nc", ""}});
  EXPECT_EQ(Port(1), nullptr);
  // Without -nc, disconnect -r connects the consoles again, which is why the port is there
  // afterwards.
  Expect({{"connect -c", ""}, {"disconnect -r", ""}});
  EXPECT_NE(Port(1), nullptr);

  // A malformed variable fails, and the later ones are still connected.
  PutVariable(u"ConInDev", EFI_GLOBAL_VARIABLE, {1, 4, 0xFF, 0x7F, 0});
  Expect({{"disconnect -r -nc\nconnect -c", "", SHELL_DEVICE_ERROR}});
  EXPECT_NE(Port(1), nullptr);

  // The bus exists but has no port 7, so the path cannot be connected to its end.
  SetConsoles(std::u16string(BusPath) + u"/Ctrl(7)");
  Expect({{"disconnect -r -nc\nconnect -c", "", SHELL_DEVICE_ERROR}});
}

TEST_F(BindingTest, LackOfMemoryNeverPassesForWorkLeftUndone) {
  // Checks only runs that claim success; a run that reports failure may leave either state.
  const auto Connected = [](bool Succeeded) {
    if (Succeeded) {
      EXPECT_NE(Port(1), nullptr);
    }
  };
  for (const char* Line : {"connect $C", "connect -r", "connect"}) {
    // The state set up is the opposite of what the line should achieve, so a success without work
    // would show.
    MemorySweep{[&] { Disconnect(); }, Connected}.Run(*this, Numbered(Line));
  }
  for (const char* Line : {"reconnect $C", "reconnect -r"}) {
    MemorySweep{[&] { Connect(); }, Connected}.Run(*this, Numbered(Line));
  }
  const auto Disconnected = [](bool Succeeded) {
    if (Succeeded) {
      EXPECT_EQ(Port(0), nullptr);
    }
  };
  for (const char* Line : {"disconnect $C", "disconnect -r -nc"}) {
    MemorySweep{[&] { Connect(); }, Disconnected}.Run(*this, Numbered(Line));
  }
}

// The driver goes and the command says so, or the command fails.
TEST_F(BindingTest, UnloadThatRunsOutOfMemoryUnloadsOrFails) {
  for (UINTN N = 1, Fired = true; Fired; ++N) {
    // Reloaded runs while the arguments are evaluated, before the fault is armed, so its own
    // allocations are not counted.
    const ShellOutcome Outcome = RunWithFault(Fault::Allocation, N, "unload -n -v " + Reloaded());
    Fired = FaultFired();
    SCOPED_TRACE("allocation " + std::to_string(N) + ": " + Outcome.Output);
    // A success whose output mentions Out of Resources counts as a reported failure, so only the
    // remaining runs must have removed the driver.
    if (Outcome.LastError == SHELL_SUCCESS && !Outcome.Output.contains("Out of Resources")) {
      EXPECT_THAT(Outcome.Output, testing::AllOf(HasSubstr("ImageSize"), HasSubstr("] Result Success.\n")));
      EXPECT_EQ(HandleAt(BusPath), nullptr);
    }
  }
  // The last run met no fault, so the driver has to be gone.
  EXPECT_EQ(HandleAt(BusPath), nullptr);
}

TEST_F(BindingTest, UnloadAsksAndNamesTheImageByItsNumber) {
  const std::string Question = "Unload - Handle [$D].  [y/n]?\n";
  EXPECT_EQ(Show("unload $D"), Numbered(Question));
  EXPECT_EQ(Answer("n"), Outcome("n\n"));
  // Ctrl-C counts as a refusal, just like n, and the driver keeps its ports after both.
  Show("unload $D");
  EXPECT_EQ(Answer("{Ctrl-C}").LastError, SHELL_NOT_FOUND);
  EXPECT_NE(Port(0), nullptr);

  EXPECT_THAT(Show("unload -v $D"), testing::AllOf(Has("ImageSize"), EndsWith(Question)));
  EXPECT_EQ(Answer("y"), Outcome("y\nUnload - Handle [$D] Result Success.\n"));
  EXPECT_EQ(HandleAt(BusPath), nullptr);
}

}  // namespace
