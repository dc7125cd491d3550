#include "pci/root_bridge.h"

#include "base/memory.h"
#include "base/processor.h"
#include "base/result.h"
#include "services/common/unsupported.h"
#include "uefi/device_path_nodes.h"

namespace pci {
namespace {

using Protocol = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL;
using Descriptor = EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR;

constexpr UINT16 RootBridgeProduct = 0x0A03;
constexpr UINT64 BusCount = 256;
constexpr UINT8 DeviceCount = 32;
constexpr UINT8 FunctionCount = 8;

constexpr struct [[gnu::packed]] {
  ACPI_HID_DEVICE_PATH Bridge{
      {ACPI_DEVICE_PATH, ACPI_DP, sizeof(ACPI_HID_DEVICE_PATH)}, EISA_PNP_ID(RootBridgeProduct), 0};
  EFI_DEVICE_PATH_PROTOCOL End{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE,
                               sizeof(EFI_DEVICE_PATH_PROTOCOL)};
} Path;

constexpr Descriptor Describe(UINT8 Type, Window Range, UINT64 AddressBits = 0) {
  return {.Desc = ACPI_ADDRESS_SPACE_DESCRIPTOR,
          .Len = sizeof(Descriptor) - offsetof(Descriptor, ResType),
          .ResType = Type,
          .AddrSpaceGranularity = AddressBits,
          .AddrRangeMin = Range.Base,
          .AddrRangeMax = Range.Base + Range.Size - 1,
          .AddrLen = Range.Size};
}

constexpr struct [[gnu::packed]] {
  Descriptor Ports = Describe(ACPI_ADDRESS_SPACE_TYPE_IO, {0, PortWindow.Size});
  Descriptor LowMemory = Describe(ACPI_ADDRESS_SPACE_TYPE_MEM, LowMemoryWindow, 32);
  Descriptor HighMemory = Describe(ACPI_ADDRESS_SPACE_TYPE_MEM, HighMemoryWindow, 64);
  Descriptor Buses = Describe(ACPI_ADDRESS_SPACE_TYPE_BUS, {0, BusCount});
  EFI_ACPI_END_TAG_DESCRIPTOR End{ACPI_END_TAG_DESCRIPTOR, 0};
} Resources;

// Each address space turns an address of its own into the processor's, and the room that is left from there.
using Space = Result<Window>(UINT64 Address);

Result<Window> MemorySpace(UINT64 Address) { return Window{Address, UINT64_MAX - Address}; }

Result<Window> PortSpace(UINT64 Port) {
  if (Port >= PortWindow.Size) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Window{PortWindow.Base + Port, PortWindow.Size - Port};
}

Result<Window> ConfigurationSpace(UINT64 Address) {
  struct Fields {
    UINT8 Register, Function, Device, Bus;
    UINT32 ExtendedRegister;
  };
  const auto Place = std::bit_cast<Fields>(Address);
  const UINT32 Register = Place.ExtendedRegister != 0 ? Place.ExtendedRegister : Place.Register;
  if (Place.Device >= DeviceCount || Place.Function >= FunctionCount || Register >= FunctionSpaceSize) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Window{ConfigurationWindow.Base + FunctionOffset(Place.Bus, Place.Device, Place.Function) + Register,
                FunctionSpaceSize - Register};
}

void MoveItem(UINT64 Address, UINTN Size, UINT8* ReadInto) {
  const UINT64 Value = ProcessorReadRegister(Address, Size);
  __builtin_memcpy(ReadInto, &Value, Size);
}

void MoveItem(UINT64 Address, UINTN Size, const UINT8* Written) {
  UINT64 Value = 0;
  __builtin_memcpy(&Value, Written, Size);
  ProcessorWriteRegister(Address, Size, Value);
}

// Reads into Data, or writes from it if it is const.
template <Space Locate, typename Void>
EFI_STATUS Transfer(Protocol*, Protocol::Width Unit, UINT64 Address, UINTN Count, Void* Data) {
  using Byte = std::conditional_t<std::is_const_v<Void>, const UINT8, UINT8>;
  const Window Target = TRY(Locate(Address));
  const auto [Size, IsFifo, IsFill] = ShapeOf(Unit);
  if (Data == nullptr || Unit >= EfiPciWidthMaximum || Target.Base % Size != 0 ||
      (IsFifo ? 1 : Count) > Target.Size / Size) {
    return EFI_INVALID_PARAMETER;
  }
  // Configuration space answers at most 32 bits at a time.
  const UINTN Step = Locate == ConfigurationSpace && Size > sizeof(UINT32) ? sizeof(UINT32) : Size;
  for (UINTN Offset = 0; Offset < Count * Size; Offset += Step) {
    MoveItem(Target.Base + (IsFifo ? Offset % Size : Offset), Step,
             static_cast<Byte*>(Data) + (IsFill ? Offset % Size : Offset));
  }
  return EFI_SUCCESS;
}

template <Space Locate>
constexpr Protocol::Access AccessTo{Transfer<Locate, void>, Transfer<Locate, const void>};

EFI_STATUS Configuration(Protocol*, const void** List) {
  *List = &Resources;
  return EFI_SUCCESS;
}

}  // namespace

EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL RootBridgeProtocol() {
  using services::Unsupported;
  return {.PollMem = Unsupported,
          .PollIo = Unsupported,
          .Mem = AccessTo<MemorySpace>,
          .Io = AccessTo<PortSpace>,
          .Pci = AccessTo<ConfigurationSpace>,
          .CopyMem = Unsupported,
          .Map = Unsupported,
          .Unmap = Unsupported,
          .AllocateBuffer = Unsupported,
          .FreeBuffer = Unsupported,
          .Flush = Unsupported,
          .GetAttributes = Unsupported,
          .SetAttributes = Unsupported,
          .Configuration = Configuration};
}

const EFI_DEVICE_PATH_PROTOCOL& RootBridgePath() { return Path.Bridge.Header; }

}  // namespace pci
