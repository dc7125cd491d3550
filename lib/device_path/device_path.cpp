#include "device_path/device_path.h"

namespace {

constexpr UINTN HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

}  // namespace

Result<DevicePath> DevicePath::OfNodes(std::initializer_list<ByteSpan> Runs) {
  UINTN Size = HeaderSize;
  for (const ByteSpan Run : Runs) {
    Size += Run.size();
  }
  DevicePath Made;
  TRY(Made.mBytes.Reserve(Size));
  for (const ByteSpan Run : Runs) {
    TRY(Made.mBytes.AppendAll(Run));
  }
  TRY(Made.mBytes.AppendAll(DevicePathView().Bytes()));
  Made.mBytes.Truncate(TRY(DevicePathView::Parse(Made.mBytes)).Bytes().size());
  return Made;
}

Result<DevicePath> DevicePath::Adopt(EFI_DEVICE_PATH_PROTOCOL* Path) {
  DevicePath Made;
  Made.mBytes = Buffer::Adopt(reinterpret_cast<UINT8*>(Path), DevicePathTotalSize(Path));
  if (Made.mBytes.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Made;
}

Result<EFI_DEVICE_PATH_PROTOCOL*> DevicePath::Release() {
  if (mBytes.empty()) {
    TRY(mBytes.AppendAll(DevicePathView().Bytes()));
  }
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(mBytes.Release());
}

Result<Buffer> NewDevicePathNode(DevicePathKind Kind, UINTN Length) {
  if (Length < HeaderSize || Length > UINT16_MAX) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  Buffer Node = TRY(Buffer::OfSize(Length));
  StoreUnaligned(Node.data(), EFI_DEVICE_PATH_PROTOCOL{Kind.Type, Kind.SubType, static_cast<UINT16>(Length)});
  return Node;
}

Result<DevicePath> CloneDevicePath(DevicePathView Path) { return DevicePath::OfNodes({Path.NodeBytes()}); }

Result<DevicePath> JoinDevicePaths(DevicePathView First, DevicePathView Second) {
  return DevicePath::OfNodes({First.NodeBytes(), Second.NodeBytes()});
}

Result<DevicePath> AddDevicePathNode(DevicePathView Path, ByteSpan Node) {
  return DevicePath::OfNodes({Path.NodeBytes(), Node});
}

Result<DevicePath> AppendInstanceToDevicePath(std::optional<DevicePathView> Path, DevicePathView Instance) {
  return Path ? DevicePath::OfNodes({Path->NodeBytes(), BytesOf(EndOfInstanceNode), Instance.NodeBytes()})
              : CloneDevicePath(Instance);
}

Result<DevicePath> PopDevicePathInstance(std::optional<DevicePathView>& Rest) {
  const DevicePathView Path = *Rest;
  for (const DevicePathNode Node : Path) {
    if (HasEndDevicePathType(Node)) {
      Rest = Path.After(Node);
      return DevicePath::OfNodes({Path.NodeBytesBefore(Node)});
    }
  }
  Rest.reset();
  return CloneDevicePath(Path);
}

Result<Vector<DevicePath>> SplitDevicePathInstances(DevicePathView Path) {
  Vector<DevicePath> Instances;
  for (std::optional Rest = Path; Rest;) {
    TRY(Instances.Append(TRY(PopDevicePathInstance(Rest))));
  }
  return Instances;
}

Result<DevicePath> BuildFileDevicePath(EFI_HANDLE Device, std::u16string_view FileName) {
  const ByteSpan Name = BytesOf(FileName);
  Buffer Node = TRY(
      NewDevicePathNode({MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP}, HeaderSize + Name.size() + sizeof(CHAR16)));
  CopyBytes(MutableByteSpan(Node).subspan(HeaderSize), Name);
  return AddDevicePathNode(Device == nullptr ? DevicePathView() : OrEmpty(DevicePathOfHandle(Device)), Node);
}
