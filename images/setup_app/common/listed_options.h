// What the menus that list load options and write their order have in common.
#pragma once

#include "boot/load_option.h"
#include "uefi/device_path_nodes.h"

namespace setup {

inline bool IsOfferedForBoot(const LOAD_OPTION_RECORD& Option) {
  return (Option.Attributes & (LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN)) == LOAD_OPTION_ACTIVE;
}

// For an option that names a device of a PC BIOS.
inline std::optional<UINT16> LegacyDeviceTypeOf(const LOAD_OPTION_RECORD& Option) {
  const auto Node = Option.FilePath.View().FirstNode().As<BBS_BBS_DEVICE_PATH>();
  return Node ? std::optional(UINT16{Node->DeviceType}) : std::nullopt;
}

// Moves an entry towards the front; those that it passes keep their order.
inline void MoveForward(std::span<UINT16> Order, UINTN From, UINTN To) {
  for (; From > To; --From) {
    std::swap(Order[From], Order[From - 1]);
  }
}

}  // namespace setup
