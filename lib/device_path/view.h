// Looking at device paths. A path is checked once, when its view is made; after that its nodes can be
// walked without care, and a node gives its fields only if it is long enough to hold them.
#pragma once

#include <iterator>
#include <optional>

#include "base/memory.h"
#include "base/result.h"
#include "uefi/device_path.h"

// One node, header included.
class DevicePathNode {
public:
  // Bytes are as many as the header says, and at least the header.
  explicit DevicePathNode(ByteSpan Bytes) : mBytes(Bytes) {}

  UINT8 Type() const { return mBytes[0]; }
  UINT8 SubType() const { return mBytes[1]; }
  DevicePathKind Kind() const { return {Type(), SubType()}; }
  UINTN size() const { return mBytes.size(); }
  const UINT8* data() const { return mBytes.data(); }
  ByteSpan Bytes() const { return mBytes; }

  // What follows the first Offset bytes, which is nothing if the node is shorter.
  ByteSpan BytesAfter(UINTN Offset) const { return mBytes.subspan(Offset < size() ? Offset : size()); }
  ByteSpan Payload() const { return BytesAfter(sizeof(EFI_DEVICE_PATH_PROTOCOL)); }

  // Whether it is of Layout's kind and holds all of Layout's fields.
  template <typename Layout>
  bool Is() const {
    return Kind() == Layout::Kind && size() >= sizeof(Layout);
  }

  template <typename Layout>
  std::optional<Layout> As() const {
    return Is<Layout>() ? std::optional(LoadUnaligned<Layout>(data())) : std::nullopt;
  }

  friend bool operator==(DevicePathNode Left, DevicePathNode Right) {
    return SameBytes(Left.mBytes, Right.mBytes);
  }

private:
  ByteSpan mBytes;
};

// A well-formed path, up to and including its end-entire node. Iterating gives every node before that one,
// end-instance nodes among them.
class DevicePathView {
public:
  class Iterator {
  public:
    using value_type = DevicePathNode;
    using difference_type = INTN;

    Iterator() = default;
    explicit Iterator(const UINT8* Position) : mPosition(Position) {}

    DevicePathNode operator*() const { return DevicePathNode({mPosition, LoadUnaligned16(mPosition + 2)}); }
    Iterator& operator++() { return *this = Iterator(mPosition + (**this).size()); }
    Iterator operator++(int) { return std::exchange(*this, ++Iterator(*this)); }
    bool operator==(const Iterator&) const = default;

  private:
    const UINT8* mPosition = nullptr;
  };

  // The empty path: an end node alone.
  constexpr DevicePathView() : mBytes(EndOnlyPath) {}

  // The path that Bytes begin with; more may follow it. A malformed one gives EFI_INVALID_PARAMETER.
  static Result<DevicePathView> Parse(ByteSpan Bytes);

  // For a path from the firmware, which comes without a size. Null gives EFI_INVALID_PARAMETER.
  static Result<DevicePathView> From(const EFI_DEVICE_PATH_PROTOCOL* Path);

  const EFI_DEVICE_PATH_PROTOCOL* Raw() const {
    return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(mBytes.data());
  }
  ByteSpan Bytes() const { return mBytes; }

  // The bytes without the end node.
  ByteSpan NodeBytes() const { return mBytes.first(mBytes.size() - EndOnlyPath.size()); }

  bool empty() const { return NodeBytes().empty(); }
  Iterator begin() const { return Iterator(mBytes.data()); }
  Iterator end() const { return Iterator(mBytes.data() + NodeBytes().size()); }

  // For the empty path both give the end node, which is of no other kind.
  DevicePathNode FirstNode() const { return *begin(); }
  DevicePathNode LastNode() const;

  // The first node with this layout.
  template <typename Layout>
  std::optional<Layout> Find() const {
    for (const DevicePathNode Node : *this) {
      if (Node.Is<Layout>()) {
        return Node.As<Layout>();
      }
    }
    return std::nullopt;
  }

  // The parts of this path around one of its own nodes.
  DevicePathView StartingAt(DevicePathNode Node) const {
    return DevicePathView(mBytes.subspan(OffsetOf(Node)));
  }
  DevicePathView After(DevicePathNode Node) const;
  ByteSpan NodeBytesBefore(DevicePathNode Node) const { return mBytes.first(OffsetOf(Node)); }

  bool StartsWith(DevicePathView Prefix) const;
  friend bool operator==(DevicePathView Left, DevicePathView Right) {
    return SameBytes(Left.mBytes, Right.mBytes);
  }

private:
  friend class DevicePath;

  static constexpr std::array<UINT8, 4> EndOnlyPath{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4,
                                                    0};

  constexpr explicit DevicePathView(ByteSpan Bytes) : mBytes(Bytes) {}
  UINTN OffsetOf(DevicePathNode Node) const { return Node.data() - mBytes.data(); }

  ByteSpan mBytes;
};

inline bool HasEndDevicePathType(DevicePathNode Node) { return Node.Type() == END_DEVICE_PATH_TYPE; }
inline bool IsDevicePathEnd(DevicePathNode Node) {
  return HasEndDevicePathType(Node) && Node.SubType() == END_ENTIRE_DEVICE_PATH_SUBTYPE;
}

// Only lengths are tested. A MaxSize of 0 is no bound.
bool IsWellFormedDevicePath(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN MaxSize);

// With the end node; 0 for a null or malformed path.
UINTN DevicePathTotalSize(const EFI_DEVICE_PATH_PROTOCOL* Path);

// The handle's own path, not a copy.
Result<DevicePathView> DevicePathOfHandle(EFI_HANDLE Handle);

struct LocatedDevice {
  EFI_HANDLE Handle;
  DevicePathView Remainder;
};

// The handle with this protocol whose path is the longest beginning of Path.
Result<LocatedDevice> LocateDevice(const EFI_GUID& Protocol, DevicePathView Path);
