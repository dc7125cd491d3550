#include "device_path/view.h"

#include "base/protocol.h"

namespace {

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

// The size of the path at Start, or 0 if it is malformed or does not end within MaxSize bytes.
UINTN MeasurePath(const void* Start, UINTN MaxSize) {
  for (UINTN Size = 0; Start != nullptr && MaxSize - Size >= HeaderSize;) {
    const auto Header = LoadUnaligned<EFI_DEVICE_PATH_PROTOCOL>(static_cast<const UINT8*>(Start) + Size);
    if (Header.Length < HeaderSize || Header.Length > MaxSize - Size) {
      break;
    }
    Size += Header.Length;
    if (Header.Type == END_DEVICE_PATH_TYPE && Header.SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE) {
      return Header.Length == HeaderSize ? Size : 0;
    }
  }
  return 0;
}

}  // namespace

bool IsWellFormedDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN MaxSize) {
  return MeasurePath(Path, MaxSize == 0 ? SIZE_MAX : MaxSize) != 0;
}

UINTN DevicePathTotalSize(const EFI_DEVICE_PATH_PROTOCOL* Path) { return MeasurePath(Path, SIZE_MAX); }

Result<DevicePathView> DevicePathView::Parse(ByteSpan Bytes) {
  const UINTN Size = MeasurePath(Bytes.data(), Bytes.size());
  if (Size == 0) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return DevicePathView(Bytes.first(Size));
}

Result<DevicePathView> DevicePathView::From(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  return Parse(BytesAt(Path, DevicePathTotalSize(Path)));
}

DevicePathNode DevicePathView::LastNode() const {
  DevicePathNode Last = FirstNode();
  for (const DevicePathNode Node : *this) {
    Last = Node;
  }
  return Last;
}

DevicePathView DevicePathView::After(DevicePathNode Node) const {
  return IsDevicePathEnd(Node) ? StartingAt(Node)
                               : DevicePathView(mBytes.subspan(OffsetOf(Node) + Node.size()));
}

bool DevicePathView::StartsWith(DevicePathView Prefix) const {
  const ByteSpan Wanted = Prefix.NodeBytes();
  return Wanted.size() <= NodeBytes().size() && SameBytes(mBytes.first(Wanted.size()), Wanted);
}

Result<DevicePathView> DevicePathOfHandle(EFI_HANDLE Handle) {
  return DevicePathView::From(TRY(ProtocolOn<EFI_DEVICE_PATH_PROTOCOL>(Handle)));
}

Result<LocatedDevice> LocateDevice(const EFI_GUID& Protocol, DevicePathView Path) {
  const EFI_DEVICE_PATH_PROTOCOL* Remainder = Path.Raw();
  EFI_HANDLE Handle = nullptr;
  TRY(gBS->LocateDevicePath(&Protocol, &Remainder, &Handle));
  return LocatedDevice{Handle, TRY(DevicePathView::From(Remainder))};
}
