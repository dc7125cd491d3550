// A device path that owns its memory, and the ways of making one.
#pragma once

#include <initializer_list>
#include <string_view>

#include "base/vector.h"
#include "device_path/view.h"

// Always well formed. A new one is the empty path.
class DevicePath {
public:
  constexpr DevicePath() = default;

  // Runs of whole nodes, then an end node. A malformed run gives EFI_INVALID_PARAMETER.
  static Result<DevicePath> OfNodes(std::initializer_list<ByteSpan> Runs);

  // Takes over a pool path that the firmware allocated. A null or malformed one is an error, and is freed.
  static Result<DevicePath> Adopt(EFI_DEVICE_PATH_PROTOCOL* Path);

  // Hands the path over to a caller that will free it. Only an empty one may need memory for that.
  Result<EFI_DEVICE_PATH_PROTOCOL*> Release();

  DevicePathView View() const { return mBytes.empty() ? DevicePathView() : DevicePathView(mBytes); }
  operator DevicePathView() const { return View(); }
  const EFI_DEVICE_PATH_PROTOCOL* Raw() const { return View().Raw(); }
  ByteSpan Bytes() const { return View().Bytes(); }
  bool empty() const { return View().empty(); }
  DevicePathView::Iterator begin() const { return View().begin(); }
  DevicePathView::Iterator end() const { return View().end(); }

  // The payload of one of this path's own nodes, to change in place.
  MutableByteSpan PayloadOf(DevicePathNode Node) {
    return MutableByteSpan(mBytes).subspan(Node.Payload().data() - mBytes.data(), Node.Payload().size());
  }

  friend bool operator==(const DevicePath& Left, DevicePathView Right) { return Left.View() == Right; }
  friend bool operator==(const DevicePath& Left, const DevicePath& Right) {
    return Left.View() == Right.View();
  }

private:
  Buffer mBytes;  // empty, or the nodes and the end node
};

inline constexpr EFI_DEVICE_PATH_PROTOCOL EndOfInstanceNode{END_DEVICE_PATH_TYPE,
                                                            END_INSTANCE_DEVICE_PATH_SUBTYPE, 4};

// A zeroed node with its header filled in; Extra counts what will follow the layout's own fields.
template <typename Layout>
constexpr Layout MakeDevicePathNode(UINT16 Extra = 0) {
  Layout Node{};
  Node.Header = {Layout::Kind.Type, Layout::Kind.SubType, static_cast<UINT16>(sizeof(Layout) + Extra)};
  return Node;
}

// The same for any kind. Length includes the header; one that no node can have gives EFI_INVALID_PARAMETER.
Result<Buffer> NewDevicePathNode(DevicePathKind Kind, UINTN Length);

Result<DevicePath> CloneDevicePath(DevicePathView Path);
Result<DevicePath> JoinDevicePaths(DevicePathView First, DevicePathView Second);

// `AddDevicePathNode(Path, BytesOf(Node))`. An end-entire node adds nothing.
Result<DevicePath> AddDevicePathNode(DevicePathView Path, ByteSpan Node);

// Without a path, the result is the instance alone.
Result<DevicePath> AppendInstanceToDevicePath(std::optional<DevicePathView> Path, DevicePathView Instance);

// Takes the first instance off Rest, which must hold a path; after the last instance it holds none.
// Rest moves on even when the copy fails.
Result<DevicePath> PopDevicePathInstance(std::optional<DevicePathView>& Rest);

// Every instance, as a path of its own. The empty path has one instance, which is empty.
Result<Vector<DevicePath>> SplitDevicePathInstances(DevicePathView Path);

// The device's path, if it has one, and then a file node.
Result<DevicePath> BuildFileDevicePath(EFI_HANDLE Device, std::u16string_view FileName);
