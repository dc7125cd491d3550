#include "shell/framework/protocol_dump.h"

#include "base/protocol.h"
#include "device_path/text.h"
#include "shell/framework/hex_dump.h"
#include "shell/framework/protocol_dump_text.h"
#include "uefi/console.h"
#include "uefi/loaded_image.h"
#include "uefi/pci.h"

namespace shell {
namespace {

constexpr UINTN BriefPathLength = 30;
constexpr UINTN EdidIndent = 7;

constexpr std::array<const CHAR8*, 16> MemoryTypeNames{"EfiReservedMemoryType",
                                                       "EfiLoaderCode",
                                                       "EfiLoaderData",
                                                       "EfiBootServicesCode",
                                                       "EfiBootServicesData",
                                                       "EfiRuntimeServicesCode",
                                                       "EfiRuntimeServicesData",
                                                       "EfiConventionalMemory",
                                                       "EfiUnusableMemory",
                                                       "EfiACPIReclaimMemory",
                                                       "EfiACPIMemoryNVS",
                                                       "EfiMemoryMappedIO",
                                                       "EfiMemoryMappedIOPortSpace",
                                                       "EfiPalCode",
                                                       nullptr,
                                                       "EfiMaxMemoryType"};

constexpr std::array PixelFormatNames{"PixelRedGreenBlueReserved8BitPerColor",
                                      "PixelBlueGreenRedReserved8BitPerColor", "PixelBitMask", "PixelBltOnly",
                                      "PixelFormatMax"};

// By resource type.
constexpr std::array<StringId, 3> RangeLabels{DumpMsg::BridgeMemoryRange, DumpMsg::BridgeIoRange,
                                              DumpMsg::BridgeBusRange};

Result<String> HandleParsingDumpLoadedImage(EFI_LOADED_IMAGE_PROTOCOL& Image) {
  const FormatArg Options = Image.LoadOptions == nullptr
                                ? FormatArg(nullptr)
                                : PackedText::In(BytesAt(Image.LoadOptions, Image.LoadOptionsSize));
  return DumpText()
      .Add(DumpMsg::LoadedImage, Image.Revision, Image.ParentHandle, Image.SystemTable, Image.DeviceHandle,
           Image.FilePath, Image.LoadOptionsSize, Options, Image.ImageBase, Image.ImageSize,
           HandleParsingMemoryTypeName(Image.ImageCodeType), HandleParsingMemoryTypeName(Image.ImageDataType),
           reinterpret_cast<UINTN>(Image.Unload))
      .Finish();
}

Result<String> HandleParsingDumpGraphicsOutput(EFI_GRAPHICS_OUTPUT_PROTOCOL& Display) {
  const EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE& Mode = *Display.Mode;
  const auto Now = Mode.Info != nullptr ? *Mode.Info : EFI_GRAPHICS_OUTPUT_MODE_INFORMATION{};
  const auto Masks = Now.PixelFormat == PixelBitMask ? Now.PixelInformation : EFI_PIXEL_BITMASK{};

  DumpText Text;
  Text.Add(DumpMsg::GraphicsMode, Mode.MaxMode, Mode.Mode, Mode.FrameBufferBase, Mode.FrameBufferSize,
           Mode.SizeOfInfo, Now.Version, Now.HorizontalResolution, Now.VerticalResolution,
           HandleParsingPixelFormatName(Now.PixelFormat), Now.PixelsPerScanLine, Masks.RedMask,
           Masks.GreenMask, Masks.BlueMask);
  Text.Add(DumpMsg::GraphicsResolutions);
  for (UINT32 Number = 0; Number < Mode.MaxMode; ++Number) {
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Answer = nullptr;
    UINTN Size = 0;
    if (!IsError(Display.QueryMode(&Display, Number, &Size, &Answer))) {
      const Owned<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> Info(Answer);
      Text.Add(DumpMsg::GraphicsResolution, Number, Info->HorizontalResolution, Info->VerticalResolution);
    }
  }
  return Text.Finish();
}

Result<String> DumpEdid(const EdidInterface& Display, StringId SizeLine, StringId DataLine) {
  DumpText Text;
  Text.Add(SizeLine, Display.SizeOfEdid);
  if (Display.SizeOfEdid == 0 || Display.Edid == nullptr) {
    return Text.Finish();
  }
  String Whole = TRY(Text.Add(DataLine).Finish());
  TRY(ShellCommandHexDumpToString(Whole, EdidIndent, 0, BytesAt(Display.Edid, Display.SizeOfEdid)));
  return Whole;
}

Result<String> HandleParsingDumpEdidDiscovered(EFI_EDID_DISCOVERED_PROTOCOL& Display) {
  return DumpEdid(Display, DumpMsg::EdidDiscoveredSize, DumpMsg::EdidDiscoveredData);
}

Result<String> HandleParsingDumpEdidActive(EFI_EDID_ACTIVE_PROTOCOL& Display) {
  return DumpEdid(Display, DumpMsg::EdidActiveSize, DumpMsg::EdidActiveData);
}

Result<String> HandleParsingDumpPciRootBridge(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& Bridge) {
  DumpText Text;
  Text.Plain().Append(u"\r\n");
  Text.Add(DumpMsg::BridgeParent, Bridge.ParentHandle).Add(DumpMsg::BridgeSegment, Bridge.SegmentNumber);

  UINT64 Supports = 0;
  UINT64 Attributes = 0;
  if (!IsError(Bridge.GetAttributes(&Bridge, &Supports, &Attributes))) {
    Text.Add(DumpMsg::BridgeAttributes, Attributes).Add(DumpMsg::BridgeSupports, Supports);
  }

  const void* Resources = nullptr;
  if (IsError(Bridge.Configuration(&Bridge, &Resources)) || Resources == nullptr) {
    return Text.Finish();
  }
  Text.Add(DumpMsg::BridgeRangeHeader);
  for (auto* Next = static_cast<const UINT8*>(Resources); *Next == ACPI_ADDRESS_SPACE_DESCRIPTOR;
       Next += sizeof(EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR)) {
    const auto Range = LoadUnaligned<EFI_ACPI_ADDRESS_SPACE_DESCRIPTOR>(Next);
    if (Range.ResType < RangeLabels.size()) {
      Text.Add(RangeLabels[Range.ResType]);
    }
    Text.Plain().FormatV(
        u"%%H%02x    %016lx  %016lx  %02lx%%N\r\n",
        {Range.SpecificFlag, Range.AddrRangeMin, Range.AddrRangeMax, Range.AddrSpaceGranularity});
  }
  return Text.Finish();
}

Result<String> HandleParsingDumpTextOut(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console) {
  DumpText Text;
  Text.Add(DumpMsg::TextOutHeader, &Console, Console.Mode->Attribute);
  for (INT32 Number = 0; Number < Console.Mode->MaxMode; ++Number) {
    UINTN Columns = 0;
    UINTN Rows = 0;
    if (IsError(Console.QueryMode(&Console, Number, &Columns, &Rows))) {
      Columns = Rows = SIZE_MAX;  // shown as -1
    }
    Text.Add(DumpMsg::TextOutMode, Number == Console.Mode->Mode ? u'*' : u' ', Number, Columns, Rows);
  }
  return Text.Finish();
}

Result<String> HandleParsingDumpSpecVersion(EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL& Supported) {
  return FormatString(u"0x%08x", Supported.FirmwareVersion);
}

Result<String> HandleParsingDumpDevicePath(EFI_HANDLE Handle, const EFI_GUID& Protocol, bool Verbose) {
  const auto* Path = static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(TRY(ProtocolOn(Handle, Protocol)));
  return HandleParsingShortPathText(TRY(DevicePathView::From(Path)), Verbose, BriefPathLength);
}

struct Dumper {
  EFI_GUID Protocol;
  const CHAR8* Brief;  // what is said unless verbose; null if the whole text always is
  Result<String> (*Describe)(void* Interface);
};

template <typename T, Result<String> (*Describe)(T&)>
constexpr Dumper DumperOf(const CHAR8* Brief) {
  return {T::Guid, Brief, [](void* Interface) { return Describe(*static_cast<T*>(Interface)); }};
}

constexpr Dumper Dumpers[] = {
    DumperOf<EFI_LOADED_IMAGE_PROTOCOL, HandleParsingDumpLoadedImage>("LoadedImage"),
    DumperOf<EFI_GRAPHICS_OUTPUT_PROTOCOL, HandleParsingDumpGraphicsOutput>("GraphicsOutput"),
    DumperOf<EFI_EDID_DISCOVERED_PROTOCOL, HandleParsingDumpEdidDiscovered>("EDIDDiscovered"),
    DumperOf<EFI_EDID_ACTIVE_PROTOCOL, HandleParsingDumpEdidActive>("EDIDActive"),
    DumperOf<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, HandleParsingDumpPciRootBridge>("PciRootBridgeIo"),
    DumperOf<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL, HandleParsingDumpTextOut>(""),
    DumperOf<EFI_DRIVER_SUPPORTED_EFI_VERSION_PROTOCOL, HandleParsingDumpSpecVersion>(nullptr),
    DumperOf<EFI_ADAPTER_INFORMATION_PROTOCOL, HandleParsingDumpAdapterInfo>("AdapterInfo"),
    DumperOf<EFI_FIRMWARE_MANAGEMENT_PROTOCOL, HandleParsingDumpFirmwareManagement>("FirmwareManagement"),
};

}  // namespace

Result<String> HandleParsingDumpProtocol(EFI_HANDLE Handle, const EFI_GUID& Protocol, bool Verbose) {
  if (Protocol == EFI_DEVICE_PATH_PROTOCOL::Guid || Protocol == EFI_LOADED_IMAGE_DEVICE_PATH_PROTOCOL_GUID) {
    return HandleParsingDumpDevicePath(Handle, Protocol, Verbose);
  }
  const Dumper* Row = FindIf(Dumpers, [&](const Dumper& Listed) { return Listed.Protocol == Protocol; });
  if (Row == nullptr || Handle == nullptr) {
    return Failure(EFI_UNSUPPORTED);
  }
  if (!Verbose && Row->Brief != nullptr) {
    return *Row->Brief != 0 ? Widen(Row->Brief) : Failure(EFI_UNSUPPORTED);
  }

  // A protocol may be installed without an interface.
  void* Interface = TRY(ProtocolOn(Handle, Protocol));
  return Interface != nullptr ? Row->Describe(Interface) : Failure(EFI_UNSUPPORTED);
}

Result<String> HandleParsingShortPathText(DevicePathView Path, bool Verbose, UINTN Length) {
  constexpr std::u16string_view Ellipsis = u"..";
  String Text = TRY(DevicePathToText(Path, {.DisplayOnly = true, .AllowShortcuts = true}));
  if (!Verbose && Text.size() > Length) {
    TRY(Text.Replace(0, Text.size() - Length + Ellipsis.size(), Ellipsis));
  }
  return Text;
}

const CHAR8* HandleParsingMemoryTypeName(EFI_MEMORY_TYPE Type) {
  return Type < MemoryTypeNames.size() ? MemoryTypeNames[Type] : nullptr;
}

const CHAR8* HandleParsingPixelFormatName(EFI_GRAPHICS_PIXEL_FORMAT Format) {
  return Format < PixelFormatNames.size() ? PixelFormatNames[Format] : nullptr;
}

}  // namespace shell
