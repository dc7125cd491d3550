#include "boot/consoles.h"

#include "base/tpl.h"
#include "boot/connect.h"
#include "boot_fixture.h"
#include "host/devices/serial_port.h"
#include "uefi/driver_model.h"
#include "uefi/pci.h"

namespace {

using enum ConsoleKind;

class Connecting : public BootTest {
public:
  // A driver for one controller.
  void AddDriver(EFI_HANDLE Controller, std::function<void()> OnStart) {
    mDriver.Controller = Controller;
    mDriver.OnStart = std::move(OnStart);
    mDriver.Supported = [](EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Offered, auto*) {
      return static_cast<Driver*>(This)->Controller == Offered ? EFI_SUCCESS : EFI_UNSUPPORTED;
    };
    mDriver.Start = [](EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE, auto*) {
      static_cast<Driver*>(This)->Controller = nullptr;
      static_cast<Driver*>(This)->OnStart();
      return EFI_SUCCESS;
    };
    mDriver.ImageHandle = mDriver.DriverBindingHandle = Machine().Install(nullptr, mDriver);
  }

private:
  struct Driver : EFI_DRIVER_BINDING_PROTOCOL {
    EFI_HANDLE Controller;
    std::function<void()> OnStart;
  } mDriver{};
};

TEST_F(Connecting, APathWaitsForTheDispatcherOnlyAtTheApplicationLevel) {
  static std::function<void()> Pending;
  gDS->Dispatch = [] { return Pending ? (std::exchange(Pending, nullptr)(), EFI_SUCCESS) : EFI_NOT_FOUND; };
  const EFI_HANDLE Bus = AddDevice("Pci(1,0)");
  EFI_HANDLE Child = nullptr;
  Pending = [&] { AddDriver(Bus, [&] { Child = AddDevice("Pci(1,0)/Scsi(0,0)"); }); };
  const DevicePath Path = PathOf("Pci(1,0)/Scsi(0,0)");
  {
    const RaisedTpl Raised(TPL_CALLBACK);
    EXPECT_EQ(StatusOf(BmConnectDevicePath(Path)), EFI_NOT_FOUND);
  }
  const EFI_HANDLE Found = Must(BmConnectDevicePath(Path));
  EXPECT_EQ(Found, Child);
  EXPECT_EQ(StatusOf(BmConnectDevicePath(PathOf("Pci(1,0)/Scsi(1,0)"))), EFI_NOT_FOUND);
}

TEST_F(Connecting, AUsbConsoleStartsTheHostControllersAndIsNeverForgotten) {
  PutGlobal(u"ConIn", InstanceBytes({"UsbHID(0xFFFF,0xFFFF,1,1)"}));
  EXPECT_EQ(EfiBootManagerConnectConsoleDevices(ConIn), EFI_NOT_FOUND);
  EFI_PCI_IO_PROTOCOL Pci{.Pci = {.Read = [](auto*, auto, UINT32 Offset, UINTN Count, void* Data) {
                            CopyMem(Data, &"\0\0\0\0\0\0\0\0\0\x30\x03\x0C"[Offset], Count);
                            return EFI_SUCCESS;
                          }}};
  AddDriver(Machine().Install(nullptr, Pci), [] {});
  EXPECT_OK(EfiBootManagerConnectConsoleDevices(ConIn));
}

TEST_F(Connecting, OnlyAbsentConsolesLeaveTheirVariable) {
  AddDevice("Pci(1,0)");
  AddDevice("Pci(2,0)");
  const Texts Present{"Pci(1,0)", "Pci(2,0)/Ctrl(0)/AcpiAdr(0x1)"};
  for (const char* Absent : {"Pci(3,0)", "Pci(3,0)/AcpiAdr(0x1)", "AcpiAdr(0x1)", ""}) {
    PutGlobal(u"ConOut", InstanceBytes({Present[0], Absent, Present[1]}));
    EXPECT_OK(EfiBootManagerConnectConsoleDevices(ConOut));
    EXPECT_EQ(VariableData(u"ConOut"), InstanceBytes(Present)) << Absent;
  }
  PutGlobal(u"ConOut", InstanceBytes({"Pci(3,0)"}));
  EXPECT_EQ(EfiBootManagerConnectConsoleDevices(ConOut), EFI_NOT_FOUND);
  EXPECT_FALSE(VariableData(u"ConOut"));
  EXPECT_EQ(EfiBootManagerConnectConsoleDevices(ConOut), EFI_UNSUPPORTED);

  const Bytes Malformed{1, 1, 200, 0, 0, 0};
  PutGlobal(u"ConOut", Malformed);
  EXPECT_EQ(EfiBootManagerConnectConsoleDevices(ConOut), EFI_UNSUPPORTED);
  EXPECT_EQ(EfiBootManagerConnectDefaultConsoles(), EFI_DEVICE_ERROR);
  EXPECT_EQ(VariableData(u"ConOut"), Malformed);
}

TEST_F(Connecting, AChangeDropsPrefixesAndExtensionsOrLeavesTheVariableAlone) {
  const Bytes Before =
      InstanceBytes({"Pci(1,0)", "Pci(2,0)", "Pci(1,0)/Ctrl(1)/Ctrl(2)", "Pci(3,0)/Ctrl(1)"});
  const DevicePath Added = PathOf("Pci(3,0)");
  const DevicePath Removed = PathOf("Pci(1,0)/Ctrl(1)");
  EFI_STATUS Status = EFI_SUCCESS;
  for (const Fault Kind : StoreFaults) {
    ForEachFault(
        Kind, [&] { PutGlobal(u"ErrOut", Before); },
        [&] { Status = EfiBootManagerChangeConsoleVariable(ErrOut, Added, Removed); },
        [&] {
          EXPECT_EQ(IsError(Status), FaultFired());
          EXPECT_EQ(VariableData(u"ErrOut"),
                    IsError(Status) ? Before : InstanceBytes({"Pci(2,0)", "Pci(3,0)"}));
        });
  }
  EXPECT_EQ(EfiBootManagerChangeConsoleVariable(ErrOut, Added, Added), EFI_UNSUPPORTED);
}

TEST_F(Connecting, TheSystemTableGetsAConsoleInPlaceOfOneThatHasGone) {
  SIMPLE_TEXT_OUTPUT_MODE Mode{.Mode = -1};
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Output{.SetMode =
                                             [](EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, UINTN Number) {
                                               This->Mode->Mode = static_cast<INT32>(Number);
                                               return EFI_SUCCESS;
                                             },
                                         .Mode = &Mode};
  const EFI_HANDLE Handle = Machine().Install(AddDevice("Pci(1,0)"), Output);
  PutGlobal(u"ConOut", InstanceBytes({"Pci(1,0)"}));
  PutGlobal(u"ErrOut", InstanceBytes({"Pci(1,0)"}));
  gST->StandardErrorHandle = nullptr;
  EfiBootManagerConnectEverything();
  EXPECT_NE(gST->ConOut, &Output);
  EXPECT_EQ(gST->StdErr, &Output);
  EXPECT_EQ(gST->StandardErrorHandle, Handle);
  EXPECT_EQ(Mode.Mode, 0);
  const UINT32 Crc = gST->Hdr.CRC32;
  EXPECT_OK(UpdateSystemTableCrc());
  EXPECT_EQ(gST->Hdr.CRC32, Crc);
}

TEST_F(Connecting, TheBoardKeepsATerminalThatWasChosen) {
  const auto& Port = Machine().Attach<host::SerialPort>();
  const Bytes Chosen = InstanceBytes({"Serial(0)/Uart(9600,7,E,2)/VenVt100()"});
  PutGlobal(u"ErrOut", Chosen);
  ASSERT_OK(RunImage("Launcher", u"-board"));
  EfiBootManagerConnectEverything();
  EXPECT_EQ(VariableData(u"ErrOut"), Chosen);
  EXPECT_EQ(Port.Mode().BaudRate, 9600);
  EXPECT_EQ(VariableData(u"ConIn"), VariableData(u"ConInDev").value());
  ForgetLeaks();
}

}  // namespace
