// The processor's own access to memory-mapped registers and I/O ports (PI specification).
#pragma once

#include "uefi/pci.h"

struct EFI_CPU_IO2_PROTOCOL {
  static constexpr EFI_GUID Guid = "AD61F191-AE5F-4C0E-B9FA-E869D288C64F"_guid;

  // The widths are numbered as those of a root bridge.
  using Width = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH;
  struct Access {
    EFI_STATUS (*Read)(EFI_CPU_IO2_PROTOCOL* This, Width Unit, UINT64 Address, UINTN Count, void* Data);
    EFI_STATUS (*Write)(EFI_CPU_IO2_PROTOCOL* This, Width Unit, UINT64 Address, UINTN Count,
                        const void* Data);
  };

  Access Mem;
  Access Io;
};
static_assert(sizeof(EFI_CPU_IO2_PROTOCOL) == 32);
