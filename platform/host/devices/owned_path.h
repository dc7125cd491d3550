// The device path of one of the machine's own devices, put together from nodes of fixed size.
#pragma once

#include <bit>
#include <vector>

#include "host/core/path_bytes.h"
#include "uefi/device_path_nodes.h"

namespace host {

class OwnedPath {
public:
  // Fills in the node's header.
  template <class Node>
  OwnedPath& Append(const Node& Added) {
    const auto Fields = std::as_bytes(std::span(&Added, 1)).subspan(sizeof(Added.Header));
    mBytes = ExtendPath(NodeBytes(Get()), Node::Kind, Fields);
    return *this;
  }

  EFI_DEVICE_PATH_PROTOCOL* Get() { return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(mBytes.data()); }
  const EFI_DEVICE_PATH_PROTOCOL* Get() const { return AsPath(mBytes); }

private:
  std::vector<UINT8> mBytes = EndPath({});
};

// VenHw(Guid,0001). The number's text has a fixed width, so such paths sort as their numbers do.
inline OwnedPath NumberedController(const EFI_GUID& Guid, UINT16 Number) {
  OwnedPath Path;
  struct [[gnu::packed]] Node : VENDOR_DEVICE_PATH {
    UINT16 BigEndianNumber;
  };
  return Path.Append(Node{{.Guid = Guid}, std::byteswap(Number)});
}

}  // namespace host
