/*
 * Hands out pool blocks and pages, and describes the pages as a UEFI memory map. Pool blocks come
 * from malloc; pages come from one fixed mapping whose state is mRuns. Page requests ask TypeOf or
 * FindFree about the runs and then go through Retype, which also renews the map key. The ledger
 * records what is held, and from it FreePool learns a block's size and the destructor finds
 * leftover blocks.
 */
#include "host/core/memory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <ranges>
#include <system_error>
#include <utility>

#include "host/stop.h"

namespace host {
namespace {

constexpr EFI_PHYSICAL_ADDRESS RamEnd = Memory::RamBase + Memory::RamSize;
constexpr UINT32 FirstVendorMemoryType = 0x7000'0000;
constexpr UINT64 WriteBackAttribute = 0x8;
constexpr UINT64 RuntimeAttribute = UINT64{1} << 63;

// Fresh memory is never zero, and descriptors are never packed: code that assumes either fails here too.
constexpr int FreshByte = 0xAF;
constexpr UINTN DescriptorStride = sizeof(EFI_MEMORY_DESCRIPTOR) + 8;

bool CanBeAllocated(EFI_MEMORY_TYPE Type) {
  return (Type < EfiPersistentMemory && Type != EfiConventionalMemory) || Type >= FirstVendorMemoryType;
}

void* PointerTo(UINTN Address) { return reinterpret_cast<void*>(Address); }

}  // namespace

Memory::Memory(Ledger& Held, FaultPlan& Faults)
    : mHeld(Held), mFaults(Faults), mRuns{{RamBase, EfiConventionalMemory}, {RamEnd, EfiMaxMemoryType}} {
  // MAP_FIXED_NOREPLACE makes mmap fail if something already lies in the range, where plain
  // MAP_FIXED would silently replace it.
  if (mmap(PointerTo(RamBase), RamSize, PROT_READ | PROT_WRITE,
           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0) == MAP_FAILED) {
    throw std::system_error(errno, std::generic_category(), "cannot map the machine's memory");
  }
}

Memory::~Memory() {
  for (const auto& [Address, Entry] : mHeld.All()) {
    if (Entry->What == Ledger::Kind::Pool) {
      std::free(PointerTo(Address));
    }
  }
  munmap(PointerTo(RamBase), RamSize);
}

// mPoolBytes never exceeds PoolCapacity, so the subtraction in the size test cannot wrap, and a
// huge Size is refused before malloc sees it.
EFI_STATUS Memory::AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, void** Block) {
  if (Block == nullptr || !CanBeAllocated(Type)) {
    return EFI_INVALID_PARAMETER;
  }
  *Block = mFaults.Fires(Fault::Allocation) || Size > PoolCapacity - mPoolBytes ? nullptr : std::malloc(Size);
  if (*Block == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  std::memset(*Block, FreshByte, Size);
  mPoolBytes += Size;
  mHeld.Hold(*Block, Ledger::Kind::Pool, Size);
  return EFI_SUCCESS;
}

EFI_STATUS Memory::FreePool(void* Block) {
  if (Block == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const Ledger::Entry* Entry = mHeld.Find(Block);
  if (Entry == nullptr || Entry->What != Ledger::Kind::Pool) {
    // Entry may be null here, so the lines below rely on ReportMisuse not returning.
    ReportMisuse("FreePool was given something that is not a live pool block");
  }
  mPoolBytes -= Entry->Size;
  mHeld.Release(Block);
  std::free(Block);
  return EFI_SUCCESS;
}

EFI_STATUS Memory::AllocatePages(EFI_ALLOCATE_TYPE How, EFI_MEMORY_TYPE Type, UINTN Pages,
                                 EFI_PHYSICAL_ADDRESS* Address) {
  if (Address == nullptr || How > AllocateAddress || !CanBeAllocated(Type)) {
    return EFI_INVALID_PARAMETER;
  }
  if (mFaults.Fires(Fault::Allocation) || Pages == 0 || Pages > RamSize / EFI_PAGE_SIZE) {
    return EFI_OUT_OF_RESOURCES;
  }
  const UINTN Size = Pages * EFI_PAGE_SIZE;
  if (How == AllocateAddress) {
    if (TypeOf(*Address, Size) != EfiConventionalMemory) {
      return EFI_NOT_FOUND;
    }
  } else {
    // *Address names the highest byte that may be used, Limit the first that may not: 0x4000'5FFF
    // gives 0x4000'6000, and 0x4000'5800 gives 0x4000'5801, rounded down to 0x4000'5000 below.
    // Taking the minimum first keeps the + 1 from wrapping.
    const EFI_PHYSICAL_ADDRESS Limit = How == AllocateAnyPages ? RamEnd : std::min(*Address, RamEnd - 1) + 1;
    const auto Found = FindFree(Limit - Limit % EFI_PAGE_SIZE, Size);
    if (!Found) {
      return EFI_OUT_OF_RESOURCES;
    }
    *Address = *Found;
  }
  Retype(*Address, Size, Type);
  std::memset(PointerTo(*Address), FreshByte, Size);
  mHeld.Hold(PointerTo(*Address), Ledger::Kind::Pages, Size);
  return EFI_SUCCESS;
}

EFI_STATUS Memory::FreePages(EFI_PHYSICAL_ADDRESS Address, UINTN Pages) {
  if (Address % EFI_PAGE_SIZE != 0 || Pages == 0 || Pages > RamSize / EFI_PAGE_SIZE) {
    return EFI_INVALID_PARAMETER;
  }
  const UINTN Size = Pages * EFI_PAGE_SIZE;
  // Pages that are already free and ranges that TypeOf rejects both come out as conventional, so
  // both are not found.
  if (TypeOf(Address, Size).value_or(EfiConventionalMemory) == EfiConventionalMemory) {
    return EFI_NOT_FOUND;
  }
  Retype(Address, Size, EfiConventionalMemory);
  mHeld.Release(PointerTo(Address));
  return EFI_SUCCESS;
}

EFI_STATUS Memory::GetMemoryMap(UINTN* MapSize, EFI_MEMORY_DESCRIPTOR* Map, UINTN* MapKey,
                                UINTN* DescriptorSize, UINT32* DescriptorVersion) {
  if (MapSize == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (DescriptorSize != nullptr) {
    *DescriptorSize = DescriptorStride;
  }
  if (DescriptorVersion != nullptr) {
    *DescriptorVersion = 1;
  }
  // The end marker gets no descriptor: a fresh machine has two entries in mRuns and reports one.
  // *MapSize receives the needed size on either outcome, so a caller may first ask with 0 and a
  // null Map.
  const UINTN Needed = (mRuns.size() - 1) * DescriptorStride;
  if (std::exchange(*MapSize, Needed) < Needed) {
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Map == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  auto* Next = static_cast<UINT8*>(std::memset(Map, 0, Needed));
  for (auto Run = mRuns.begin(); Run->first != RamEnd; ++Run, Next += DescriptorStride) {
    const auto [Start, Type] = *Run;
    const bool IsRuntime = Type == EfiRuntimeServicesCode || Type == EfiRuntimeServicesData;
    const EFI_MEMORY_DESCRIPTOR Descriptor{
        .Type = Type,
        .PhysicalStart = Start,
        .NumberOfPages = (std::next(Run)->first - Start) / EFI_PAGE_SIZE,
        .Attribute = WriteBackAttribute | (IsRuntime ? RuntimeAttribute : 0),
    };
    std::memcpy(Next, &Descriptor, sizeof(Descriptor));
  }
  if (MapKey != nullptr) {
    *MapKey = mMapKey;
  }
  return EFI_SUCCESS;
}

// Nothing, unless these are whole pages within one run.
std::optional<EFI_MEMORY_TYPE> Memory::TypeOf(EFI_PHYSICAL_ADDRESS Start, UINTN Size) const {
  if (Start % EFI_PAGE_SIZE != 0 || Start < RamBase || Start >= RamEnd) {
    return std::nullopt;
  }
  // mRuns begins at RamBase and ends with the marker at RamEnd, so for a Start in between both
  // Next and the entry before it exist.
  const auto Next = mRuns.upper_bound(Start);
  return Start + Size <= Next->first ? std::optional(std::prev(Next)->second) : std::nullopt;
}

std::optional<EFI_PHYSICAL_ADDRESS> Memory::FindFree(EFI_PHYSICAL_ADDRESS Limit, UINTN Size) const {
  // Walks down from the top and lowers Limit to the start of each run it passes. For 0x2000 bytes
  // below 0x4000'5000, with a used run from 0x4000'4000 and free pages under it, Limit drops to
  // 0x4000'4000 and the result is 0x4000'2000.
  for (const auto& [Start, Type] : mRuns | std::views::reverse) {
    if (Type == EfiConventionalMemory && Start + Size <= Limit) {
      return Limit - Size;
    }
    Limit = std::min(Limit, Start);
  }
  return std::nullopt;
}

// The pages lie within one run.
void Memory::Retype(EFI_PHYSICAL_ADDRESS Start, UINTN Size, EFI_MEMORY_TYPE Type) {
  // Cuts the run behind the range and gives the rest its old type, which must be read before Start
  // is overwritten; a boundary already there is kept. Changing one page at 0x4000'2000 in a free
  // run from 0x4000'0000 leaves entries at 0x4000'0000, 0x4000'2000 and 0x4000'3000.
  const auto After = mRuns.try_emplace(Start + Size, *TypeOf(Start, Size)).first;
  const auto Run = mRuns.insert_or_assign(Start, Type).first;
  // Joins the range to an equal run behind it. CanBeAllocated refuses EfiMaxMemoryType, so the
  // marker at RamEnd never matches and stays.
  if (After->second == Type) {
    mRuns.erase(After);
  }
  if (Run != mRuns.begin() && std::prev(Run)->second == Type) {
    mRuns.erase(Run);
  }
  ++mMapKey;
}

}  // namespace host
