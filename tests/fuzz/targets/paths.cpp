// Device paths, and the load options that hold them.
#include "boot/boot_fixture.h"
#include "boot/launch.h"
#include "fuzz/trial.h"

namespace {

void ExpectWellFormed(const Result<DevicePath>& Path) {
  EXPECT_TRUE(!Path || DevicePathTotalSize(Path->Raw()) == Path->Bytes().size());
}

// A path need not read back as itself, since a file's name can look like any node.
void PrintAndReadBack(DevicePathView Path) {
  for (const bool IsShort : {false, true}) {
    const String Text = Must(DevicePathToText(Path, {.DisplayOnly = IsShort, .AllowShortcuts = IsShort}));
    ExpectWellFormed(DevicePathFromText(Text.View()));
  }
}

// The input is the variable Boot0001. It is listed and changed by bcfg, and booted.
struct LoadOption : BootTest {
  void Prepare() {
    TemporaryVolume& Volume = AddVolume();
    Volume.Write("run.nsh", "bcfg boot dump -v\nbcfg boot -opt 0 ^\"data^\"\n");
    Volume.Write("efi/boot/bootaa64.efi", "no image");
    const EFI_HANDLE Stick = AddDisk("PciRoot(0)/Pci(1,0)/USB(1,0)", {.RemovableMedia = true});
    ShareFiles(Volume, Machine().Install(Stick, static_cast<EFI_USB_IO_PROTOCOL&>(mUsb)));
    Machine().Install(AddDevice("PciRoot(0)/Pci(2,0)/MAC(525400123456,1)/Uri()"),
                      static_cast<EFI_LOAD_FILE_PROTOCOL&>(mLoader));
    ForgetLeaks();
    Start("Shell", u"Shell.efi -nomap -noversion -nostartup", Volume.Handle());
  }

  void Feed(ByteSpan Input) {
    PutGlobal(u"Boot0001", ToBytes(Input));
    PutOrder({1});
    Type("fs0:\\run.nsh{Enter}exit{Enter}");
    Ignore(Finish());
    PutGlobal(u"Boot0001", ToBytes(Input));
    for (LOAD_OPTION_RECORD& Option : Must(EfiBootManagerCollectLoadOptions(LoadOptionTypeBoot))) {
      EfiBootManagerLaunchBootOption(Option);
    }
  }

  // Where no input came, the shell is still at its prompt.
  void TearDown() override {
    if (IsRunning()) {
      Type("exit{Enter}");
      Ignore(Finish());
    }
    BootTest::TearDown();
  }

private:
  FakeUsb mUsb{{u"Maker", u"Stick", u"1234"}};
  FakeLoader mLoader{Bytes(64)};
};

void UsePathBytes(ByteSpan Input) {
  const Result<DevicePathView> Path = DevicePathView::Parse(Input);
  if (!Path) {
    return;
  }
  PrintAndReadBack(*Path);
  // A node's own copy ends where the node does, so that a read past it is noticed.
  for (const DevicePathNode Node : *Path) {
    const Bytes Alone = ToBytes(Node.Bytes());
    Must(DeviceNodeToText(DevicePathNode(Alone)));
  }
  for (const DevicePath& Instance : Must(SplitDevicePathInstances(*Path))) {
    ExpectWellFormed(JoinDevicePaths(Instance, *Path));
  }
}

void UsePathText(ByteSpan Input) {
  const std::vector<CHAR16> Unterminated(Input.begin(), std::ranges::find(Input, 0));
  const Result<DevicePath> Path = DevicePathFromText({Unterminated.data(), Unterminated.size()});
  ExpectWellFormed(Path);
  if (Path) {
    PrintAndReadBack(*Path);
  }
}

template <void Use(ByteSpan)>
struct LibraryCall : MachineTest {
  void Feed(ByteSpan Input) {
    Use(Input);
    ExpectNoLeaks();
  }
};

}  // namespace

Feeder FuzzDevicePathBytes() { return OnOneMachine<LibraryCall<UsePathBytes>>(); }
Feeder FuzzDevicePathText() { return OnOneMachine<LibraryCall<UsePathText>>(); }
Feeder FuzzLoadOption() { return OnCopiesOfOneMachine<LoadOption>(); }
