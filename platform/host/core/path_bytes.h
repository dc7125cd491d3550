// The little that the core needs to know of device paths. It shares no code with the images that it tests.
#pragma once

#include <span>
#include <vector>

#include "uefi/device_path.h"

namespace host {

inline const EFI_DEVICE_PATH_PROTOCOL* Advance(const EFI_DEVICE_PATH_PROTOCOL* Path, UINTN Bytes) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const UINT8*>(Path) + Bytes);
}

// True also of the end of an instance, and of a node too short to step over.
inline bool IsEnd(const EFI_DEVICE_PATH_PROTOCOL* Node) {
  return Node->Type == END_DEVICE_PATH_TYPE || Node->Length < sizeof(*Node);
}

// The nodes of the first instance, without the end.
inline std::span<const UINT8> NodeBytes(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  UINTN Size = 0;
  while (!IsEnd(Advance(Path, Size))) {
    Size += Advance(Path, Size)->Length;
  }
  return {reinterpret_cast<const UINT8*>(Path), Size};
}

inline const EFI_DEVICE_PATH_PROTOCOL* AsPath(std::span<const UINT8> Bytes) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Bytes.data());
}

// The nodes and an end.
inline std::vector<UINT8> EndPath(std::span<const UINT8> Nodes) {
  std::vector<UINT8> Path(Nodes.begin(), Nodes.end());
  Path.insert(Path.end(), {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0});
  return Path;
}

// The nodes, one more, and an end.
inline std::vector<UINT8> ExtendPath(std::span<const UINT8> Nodes, DevicePathKind Kind,
                                     std::span<const std::byte> Data) {
  const UINTN Length = sizeof(EFI_DEVICE_PATH_PROTOCOL) + Data.size();
  std::vector<UINT8> Path(Nodes.begin(), Nodes.end());
  Path.insert(Path.end(),
              {Kind.Type, Kind.SubType, static_cast<UINT8>(Length), static_cast<UINT8>(Length >> 8)});
  for (const std::byte Byte : Data) {
    Path.push_back(static_cast<UINT8>(Byte));
  }
  return EndPath(Path);
}

}  // namespace host
