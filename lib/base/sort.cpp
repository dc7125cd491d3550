#include "base/sort.h"

namespace {

struct Sorter {
  FunctionRef<bool(UINTN, UINTN)> Precedes;
  FunctionRef<void(UINTN, UINTN)> Exchange;

  // Gives the pivot's final position. Both scans stop at elements equal to the pivot, so that equal input
  // is split in the middle, as sorted input is by the choice of the pivot.
  UINTN Partition(UINTN Begin, UINTN End) const {
    Exchange(Begin, Begin + (End - Begin) / 2);
    UINTN Low = Begin;
    UINTN High = End;
    for (;;) {
      do {
        ++Low;
      } while (Low < End && Precedes(Low, Begin));
      do {
        --High;
      } while (High > Begin && Precedes(Begin, High));
      if (Low >= High) {
        break;
      }
      Exchange(Low, High);
    }
    if (High != Begin) {
      Exchange(Begin, High);
    }
    return High;
  }

  bool IsOrdered(UINTN Count) const {
    for (UINTN Index = 1; Index < Count; ++Index) {
      if (Precedes(Index, Index - 1)) {
        return false;
      }
    }
    return true;
  }

  // Only the smaller side is sorted by recursion.
  void Sort(UINTN Begin, UINTN End) const {
    while (End - Begin > 1) {
      const UINTN Pivot = Partition(Begin, End);
      if (Pivot - Begin < End - Pivot) {
        Sort(Begin, Pivot);
        Begin = Pivot + 1;
      } else {
        Sort(Pivot + 1, End);
        End = Pivot;
      }
    }
  }
};

}  // namespace

void InternalQuickSort(UINTN Count, FunctionRef<bool(UINTN, UINTN)> Precedes,
                       FunctionRef<void(UINTN, UINTN)> Exchange) {
  // Partitioning would shuffle the equal elements of input that needs no sorting.
  if (const Sorter Elements{Precedes, Exchange}; !Elements.IsOrdered(Count)) {
    Elements.Sort(0, Count);
  }
}
