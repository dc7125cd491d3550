// The five address spaces that mm can reach, and the way to an item in each.
#pragma once

#include "base/result.h"
#include "uefi/cpu_io.h"

namespace shell::debug {

enum class MmAccessKind : UINT32 { MmAccessMemory, MmAccessMmio, MmAccessIo, MmAccessPci, MmAccessPcie };
using enum MmAccessKind;

class AddressSpace {
public:
  // Chooses the root bridge that decodes Address. It serves all later accesses too. Width is 1, 2, 4 or 8.
  AddressSpace(MmAccessKind Kind, UINT64 Address, UINTN Width);

  bool IsConfigurationSpace() const { return mKind == MmAccessPci || mKind == MmAccessPcie; }
  bool MachineHasRootBridge() const { return mMachineHasRootBridge; }
  bool HasRootBridge() const { return mRootBridgeIo != nullptr; }
  bool HasCpuIo() const { return mCpuIo != nullptr; }

  // Address is aligned to the width. Only memory and memory-mapped I/O work without any protocol.
  Result<UINT64> Read(UINT64 Address) const;
  EFI_STATUS Write(UINT64 Address, UINT64 Value) const;

private:
  enum class Direction { Read, Write };

  void MmFindIoProtocols(UINT64 Address);
  bool Decodes(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& Bridge, UINT64 Address) const;
  EFI_STATUS MmPerformAccess(Direction Way, UINT64 Address, UINT64& Item) const;
  void AccessDirectly(Direction Way, UINT64 Address, UINT64& Item) const;

  MmAccessKind mKind;
  UINTN mWidth;
  bool mMachineHasRootBridge = false;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL* mRootBridgeIo = nullptr;
  EFI_CPU_IO2_PROTOCOL* mCpuIo = nullptr;
};

}  // namespace shell::debug
