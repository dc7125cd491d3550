#include "base/vector.h"

#include "base/arithmetic.h"

namespace detail {
namespace {

bool Overlaps(ByteSpan Block, const void* Address) {
  return reinterpret_cast<UINTN>(Address) - reinterpret_cast<UINTN>(Block.data()) < Block.size();
}

}  // namespace

UINTN VectorStorage::CapacityFor(UINTN Extra) const {
  // The first block is exact, since most never grow. Doubling after that keeps appending linear.
  constexpr UINTN SmallestStep = 8;
  const UINTN Needed = CheckedAdd(Count, Extra).value_or(SIZE_MAX);
  if (Needed <= Capacity) {
    return Capacity;
  }
  return Capacity == 0 ? Needed : std::max(Needed, Capacity + std::max(Capacity, SmallestStep));
}

void* VectorStorage::Allocate(UINTN NewCapacity, UINTN ElementSize) {
  // Firmware adds a header to the size, and not every firmware checks that sum.
  constexpr UINTN LargestBlock = SIZE_MAX / 2;
  const UINTN Size = CheckedMultiply(NewCapacity, ElementSize).value_or(SIZE_MAX);
  return Size > LargestBlock ? nullptr : AllocatePool(Size);
}

EFI_STATUS VectorStorage::Splice(UINTN Index, UINTN Removed, const void* Source, UINTN Added,
                                 UINTN ElementSize) {
  if (Index > Count) {
    ReportBadIndex();
    return EFI_INVALID_PARAMETER;
  }
  Removed = std::min(Removed, Count - Index);
  const UINTN TailSize = (Count - Index - Removed) * ElementSize;
  const UINTN NewCapacity = CapacityFor(Excess(Added, Removed));

  auto* const Old = static_cast<UINT8*>(Elements);
  UINT8* Target = Old;
  const bool SourceWouldMove = TailSize != 0 && Overlaps({Old, Count * ElementSize}, Source);
  if (NewCapacity != Capacity || SourceWouldMove) {
    Target = static_cast<UINT8*>(Allocate(NewCapacity, ElementSize));
    if (Target == nullptr) {
      return EFI_OUT_OF_RESOURCES;
    }
    CopyMem(Target, Old, Index * ElementSize);
  }

  CopyMem(Target + (Index + Added) * ElementSize, Old + (Index + Removed) * ElementSize, TailSize);
  if (Source != nullptr) {
    CopyMem(Target + Index * ElementSize, Source, Added * ElementSize);
  } else {
    ZeroMem(Target + Index * ElementSize, Added * ElementSize);
  }

  if (Target != Old) {
    FreePool(Old);
  }
  *this = {Target, Count - Removed + Added, NewCapacity};
  return EFI_SUCCESS;
}

void VectorStorage::ReportBadIndex() { ReportAssertion(__FILE__, __LINE__, "Index < size()"); }

}  // namespace detail
