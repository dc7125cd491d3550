// Pool and pages. Each pool block is a block of the process's heap, so that sanitizers guard it. Pages come
// from a mapping at a fixed address below 4 GiB, which is what the memory map describes.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "base/result.h"
#include "host/core/ledger.h"
#include "host/faults.h"
#include "uefi/system_table.h"

namespace host {

class Memory {
public:
  static constexpr EFI_PHYSICAL_ADDRESS RamBase = 0x4000'0000;
  static constexpr UINTN RamSize = 256 << 20;
  static constexpr UINTN PoolCapacity = 1 << 30;

  Memory(Ledger& Held, FaultPlan& Faults);
  Memory(const Memory&) = delete;
  ~Memory();

  EFI_STATUS AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, void** Block);
  EFI_STATUS FreePool(void* Block);
  EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE How, EFI_MEMORY_TYPE Type, UINTN Pages,
                           EFI_PHYSICAL_ADDRESS* Address);
  EFI_STATUS FreePages(EFI_PHYSICAL_ADDRESS Address, UINTN Pages);
  EFI_STATUS GetMemoryMap(UINTN* MapSize, EFI_MEMORY_DESCRIPTOR* Map, UINTN* MapKey, UINTN* DescriptorSize,
                          UINT32* DescriptorVersion);

  // Gives a service's caller a list in pool memory.
  template <class T>
  EFI_STATUS HandOver(const std::vector<T>& Items, T** List, UINTN* Count) {
    void* Block = nullptr;
    const EFI_STATUS Status = AllocatePool(EfiBootServicesData, Items.size() * sizeof(T), &Block);
    *List = static_cast<T*>(Block);
    *Count = IsError(Status) ? 0 : Items.size();
    std::copy_n(Items.begin(), *Count, *List);
    return Status;
  }

  // Pages that the core takes for itself are nobody's leak.
  void Disown(EFI_PHYSICAL_ADDRESS Pages) { mHeld.Release(reinterpret_cast<void*>(Pages)); }

  UINTN PoolBytesInUse() const { return mPoolBytes; }

private:
  std::optional<EFI_MEMORY_TYPE> TypeOf(EFI_PHYSICAL_ADDRESS Start, UINTN Size) const;
  std::optional<EFI_PHYSICAL_ADDRESS> FindFree(EFI_PHYSICAL_ADDRESS Limit, UINTN Size) const;
  void Retype(EFI_PHYSICAL_ADDRESS Start, UINTN Size, EFI_MEMORY_TYPE Type);

  Ledger& mHeld;
  FaultPlan& mFaults;
  UINTN mPoolBytes = 0;
  // Each run of pages lasts until the next, and neighbours differ in type. The last entry marks the end.
  std::map<EFI_PHYSICAL_ADDRESS, EFI_MEMORY_TYPE> mRuns;
  UINTN mMapKey = 1;
};

}  // namespace host
