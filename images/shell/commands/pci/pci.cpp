// pci: lists the machine's PCI functions, or dumps and explains one.
#include "shell/commands/pci/pci.h"

#include "base/protocol.h"
#include "shell/commands/pci/class_names.h"
#include "shell/commands/pci/explanation.h"

namespace shell::pci {
namespace {

constexpr CHAR8 Page[] = {
#embed "pci.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-s", ArgSwitchValue}, {u"-i"}, {u"-_e", ArgSwitchValue}};

constexpr UINT16 NoVendor = 0xFFFF;
constexpr UINTN DumpIndent = 2;

class Listing {
public:
  explicit Listing(Invocation& Call) : mCall(Call) {}

  SHELL_STATUS ListAll(std::span<const EFI_HANDLE> Handles) {
    for (const EFI_HANDLE Handle : Handles) {
      Result<RootBridge> Bridge = RootBridge::PciRootBridgeResources(Handle);
      if (!Bridge) {
        return mCall.Fail(SHELL_NOT_FOUND, Msg::ConfigurationError);
      }
      while (const std::optional<BusRange> Range = Bridge->PciNextBusRange()) {
        TRY(ListBuses(Bridge->RootBridgeIo, *Range));
      }
    }
    return SHELL_SUCCESS;
  }

private:
  SHELL_STATUS ListBuses(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* RootBridgeIo, BusRange Range) {
    for (UINT16 Bus = Range.MinBus; Bus <= Range.MaxBus; ++Bus) {
      for (UINT8 Slot = 0; Slot <= LastDevice; ++Slot) {
        TRY(ListDevice({RootBridgeIo, static_cast<UINT8>(Bus), Slot, 0}));
      }
    }
    return SHELL_SUCCESS;
  }

  SHELL_STATUS ListDevice(PciFunction Place) {
    for (; Place.Function <= LastFunction; ++Place.Function) {
      TRY(mCall.CheckBreak());
      // What cannot be read is skipped, and says nothing about the device's other functions.
      const bool HasOthers = ListFunction(Place).value_or(true);
      if (Place.Function == 0 && !HasOthers) {
        break;
      }
    }
    return SHELL_SUCCESS;
  }

  // Gives whether the function is there, and is one of several.
  Result<bool> ListFunction(const PciFunction& Place) {
    if (TRY(Place.Read<UINT16>(Common::VendorId.Offset)) == NoVendor) {
      return false;
    }
    alignas(UINT32) std::array<UINT8, CommonHeaderSize> Copy{};
    TRY(Place.Read<UINT32>(0, Copy));
    const Registers Header(Copy);
    if (std::exchange(mHeaderIsDue, false)) {
      mCall.Print(Msg::ListHeader);
    }
    mCall.Print(Msg::ListPlace, Place.RootBridgeIo->SegmentNumber, Place.Bus, Place.Device, Place.Function);
    PciPrintClassCode(static_cast<UINT32>(Header[Common::ClassCode]), false);
    mCall.Print(Msg::ListIds, Header[Common::VendorId], Header[Common::DeviceId],
                Header[Common::ProgrammingInterface]);
    return Header[Common::IsMultiFunction] != 0;
  }

  Invocation& mCall;
  bool mHeaderIsDue = true;
};

// 0 if it is not given.
template <typename T>
Result<T> HexNumber(const Invocation& Call, std::optional<ZStringView> Text, T Largest) {
  if (!Text) {
    return T{0};
  }
  constexpr NumberRules Rules{.ForceHex = true, .StopAtSpace = true};
  if (!ShellLibIsNumberText(*Text, Rules)) {
    return Call.Refuse(Msg::MustBeHexadecimal, *Text);
  }
  return static_cast<T>(TRY(Call.Number(*Text, Rules, Largest)));
}

UINT16 ExtendedCapabilityAskedFor(const Invocation& Call) {
  if (const std::optional<ZStringView> Id = Call.Value(u"-_e")) {
    return static_cast<UINT16>(ShellLibHexTextToUintn(*Id));
  }
  return Call.Has(u"-_e") ? EveryExtendedCapability : DumpExtendedSpace;
}

SHELL_STATUS DumpFunction(Invocation& Call, std::span<const EFI_HANDLE> Handles) {
  const UINT16 Segment = TRY(HexNumber<UINT16>(Call, Call.Value(u"-s"), UINT16_MAX));
  const UINT8 Bus = TRY(HexNumber(Call, Call.Argument(0), LastBus));
  const UINT8 Slot = TRY(HexNumber(Call, Call.Argument(1), LastDevice));
  const UINT8 Function = TRY(HexNumber(Call, Call.Argument(2), LastFunction));

  const PciFunction Place{OrEmpty(PciFindRootBridgeForBus(Handles, Segment, Bus)), Bus, Slot, Function};
  if (Place.RootBridgeIo == nullptr) {
    return Call.Fail(SHELL_NOT_FOUND, Msg::NoBridgeForBus, Segment, Bus);
  }
  std::array<UINT8, ConfigSpaceSize> Copy{};
  if (IsError(Place.Read<UINT8>(0, Copy))) {
    return Call.Fail(SHELL_ACCESS_DENIED, Msg::CannotReadConfiguration);
  }

  const Registers Space(Copy);
  Call.Print(Msg::DumpTitle, Segment, Bus, Slot, Function, Segment, Bus, Slot, Function);
  Space.Dump(DumpIndent, HeaderSize);
  Call.Print(u"\r\n");
  Space.From(HeaderSize).Dump(DumpIndent);
  if (Call.Has(u"-i")) {
    PciExplainConfigSpace({Call, Place, Space, ExtendedCapabilityAskedFor(Call)});
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS PciCommandHandler(Invocation& Call) {
  const bool NamesFunction = !Call.Arguments().empty();
  if (NamesFunction) {
    TRY(Call.Expect(Between(2, 3)));
  }
  if (Call.Has(u"-s") && !Call.Value(u"-s")) {
    return Call.Refuse(Msg::MissingFlagValue, u"-s");
  }
  const Result<Vector<EFI_HANDLE>> Handles = HandlesWith<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
  if (!Handles) {
    return Handles.error() == EFI_OUT_OF_RESOURCES ? Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::OutOfMemory)
                                                   : Call.Fail(SHELL_NOT_FOUND, Msg::NoRootBridge);
  }
  return NamesFunction ? DumpFunction(Call, *Handles) : Listing(Call).ListAll(*Handles);
}

}  // namespace

constexpr CommandDescription PciCommand{
    .Name = u"pci",
    .Handler = PciCommandHandler,
    .Help = {Msg::PciPage, Page},
    .Switches = Switches,
};

}  // namespace shell::pci
