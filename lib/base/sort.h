// Sorting in place, with no allocation and a logarithmic depth of stack. The sort is not stable. One body
// serves every element type, which is why images use this and not std::sort.
#pragma once

#include "base/function_ref.h"
#include "uefi/types.h"

// Sorts the positions 0 to Count - 1.
void InternalQuickSort(UINTN Count, FunctionRef<bool(UINTN, UINTN)> Precedes,
                       FunctionRef<void(UINTN, UINTN)> Exchange);

// Precedes(First, Second) says whether First belongs before Second.
template <typename Range, typename Order>
void QuickSortBuffer(Range&& Elements, Order Precedes) {
  InternalQuickSort(
      Elements.size(), [&](UINTN First, UINTN Second) { return Precedes(Elements[First], Elements[Second]); },
      [&](UINTN First, UINTN Second) { std::swap(Elements[First], Elements[Second]); });
}
