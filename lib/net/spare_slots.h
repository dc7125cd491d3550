// A few things of one kind that have been let go, kept in slots to be used again: for a packet, making a
// record, a block or an event anew costs more than the rest of its handling.
//
// It may be used at any level up to TPL_NOTIFY, and takes no lock. A slot is emptied in one step before
// what it held is looked at, so that a notification that comes in between finds it gone rather than
// changing under the look.
#pragma once

#include <span>

#include "base/memory.h"

#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif

// While something is kept, nothing may touch it. Under the address sanitizer a touch is then reported, as
// it would be after its end; elsewhere these do nothing.
inline constexpr bool MarksKept = __has_feature(address_sanitizer);

inline void MarkKept([[maybe_unused]] ByteSpan Bytes) {
#if __has_feature(address_sanitizer)
  __asan_poison_memory_region(Bytes.data(), Bytes.size());
#endif
}

inline void MarkInUse([[maybe_unused]] ByteSpan Bytes) {
#if __has_feature(address_sanitizer)
  __asan_unpoison_memory_region(Bytes.data(), Bytes.size());
#endif
}

// T is ended with Delete. A T that owns more than its own bytes, or must stay readable while kept, names
// the bytes that nothing may touch with a member `KeptBytes()`; it is called on a T that is in use.
template <typename T, typename Delete>
class SpareSlots {
public:
  constexpr explicit SpareSlots(std::span<T*> Slots) : mSlots(Slots) {}

  // Any that is kept, or null.
  T* Take() {
    return Take([](const T&) { return true; });
  }

  // The first kept that Fits accepts, or null. One that it refuses is kept again. A notification that
  // moves the kept ones meanwhile may make it miss one, and then the caller makes a new one.
  template <typename Predicate>
  T* Take(Predicate Fits) {
    for (T*& Slot : mSlots) {
      T* Item = Load(Slot) != nullptr ? Exchange(Slot, nullptr) : nullptr;
      if (Item == nullptr) {
        continue;
      }
      Reveal(*Item);
      if (Fits(*Item)) {
        return Item;
      }
      PutBack(Slot, Item);
    }
    return nullptr;
  }

  // Keeps it, or ends it if every slot is full.
  void Give(T* Item) {
    Hide(*Item);
    for (T*& Slot : mSlots) {
      if (Item == nullptr) {
        return;
      }
      if (Load(Slot) == nullptr) {
        // What comes back is one that a notification kept meanwhile, which looks for another slot.
        Item = Exchange(Slot, Item);
      }
    }
    if (Item != nullptr) {
      Reveal(*Item);
      End(Item);
    }
  }

  // Ends all that are kept.
  void Clear() {
    while (T* Item = Take()) {
      End(Item);
    }
  }

private:
  // Out of line, so that keeping one is no more than a look at the slots.
  [[gnu::noinline]] static void End(T* Item) { Delete()(Item); }

  // Only a look: what the slot holds is taken by the exchange that follows.
  static T* Load(T*& Slot) { return __atomic_load_n(&Slot, __ATOMIC_RELAXED); }
  static T* Exchange(T*& Slot, T* Item) { return __atomic_exchange_n(&Slot, Item, __ATOMIC_ACQ_REL); }

  // Where it was, if that is still free, so that the look does not meet it again further on.
  void PutBack(T*& Slot, T* Item) {
    Hide(*Item);
    T* Free = nullptr;
    if (!__atomic_compare_exchange_n(&Slot, &Free, Item, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
      Reveal(*Item);
      Give(Item);
    }
  }

  static ByteSpan BytesOfKept(T& Item) {
    if constexpr (requires { Item.KeptBytes(); }) {
      return Item.KeptBytes();
    } else {
      return BytesAt(&Item, sizeof(T));
    }
  }

  // Only under the sanitizer: elsewhere the bytes need not even be counted.
  static void Hide(T& Item) {
    if constexpr (MarksKept) {
      MarkKept(BytesOfKept(Item));
    }
  }

  // Its own bytes come first, since those tell how many more it has.
  static void Reveal(T& Item) {
    if constexpr (MarksKept) {
      MarkInUse(BytesAt(&Item, sizeof(T)));
      MarkInUse(BytesOfKept(Item));
    }
  }

  std::span<T*> mSlots;
};
