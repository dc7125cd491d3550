// The record of everything that the firmware has handed out and not yet got back.
#pragma once

#include <algorithm>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "uefi/types.h"

namespace host {

class Ledger {
public:
  enum class Kind { Pool, Pages, Event, Other };

  struct Entry {
    Kind What;
    UINTN Size;  // of memory; 0 for everything else
    std::string Description;
    UINT64 Serial;
    const void* Caller;  // the code that asked for it, if known
  };
  // By address. Leak checks and the memory checks ask what lies around an address, and an image asks for
  // and gives back thousands of blocks in between; so the order is made only when it is asked for.
  using Entries = std::vector<std::pair<UINTN, const Entry*>>;

  // The code that made the service call now running.
  const void* Caller = nullptr;

  void Hold(const void* Address, Kind What, UINTN Size = 0, std::string Description = {}) {
    mEntries.insert_or_assign(
        reinterpret_cast<UINTN>(Address),
        Entry{What, Size, std::move(Description), mNextSerial++, What == Kind::Other ? nullptr : Caller});
    mOrdered.clear();
  }
  void Release(const void* Address) {
    if (mEntries.erase(reinterpret_cast<UINTN>(Address)) != 0) {
      mOrdered.clear();
    }
  }

  const Entry* Find(const void* Address) const {
    const auto Found = mEntries.find(reinterpret_cast<UINTN>(Address));
    return Found == mEntries.end() ? nullptr : &Found->second;
  }
  const Entries& All() const {
    if (mOrdered.size() != mEntries.size()) {
      mOrdered.clear();
      for (const auto& [Address, Held] : mEntries) {
        mOrdered.emplace_back(Address, &Held);
      }
      std::ranges::sort(mOrdered, {}, &Entries::value_type::first);
    }
    return mOrdered;
  }
  // The last entry at or below the address, if any.
  static Entries::const_iterator AtOrBelow(const Entries& Ordered, UINTN Address) {
    const auto Above = std::ranges::upper_bound(Ordered, Address, {}, &Entries::value_type::first);
    return Above == Ordered.begin() ? Ordered.end() : std::prev(Above);
  }
  UINT64 NextSerial() const { return mNextSerial; }

private:
  std::pmr::unsynchronized_pool_resource mNodes;  // much cheaper than a sanitizer's heap
  std::pmr::unordered_map<UINTN, Entry> mEntries{&mNodes};
  mutable Entries mOrdered;
  UINT64 mNextSerial = 0;
};

}  // namespace host
