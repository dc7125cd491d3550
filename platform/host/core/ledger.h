// The record of everything that the firmware has handed out and not yet got back.
#pragma once

#include <map>
#include <memory_resource>
#include <string>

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
  using Entries = std::pmr::map<UINTN, Entry>;

  // The code that made the service call now running.
  const void* Caller = nullptr;

  void Hold(const void* Address, Kind What, UINTN Size = 0, std::string Description = {}) {
    mEntries.insert_or_assign(
        reinterpret_cast<UINTN>(Address),
        Entry{What, Size, std::move(Description), mNextSerial++, What == Kind::Other ? nullptr : Caller});
  }
  void Release(const void* Address) { mEntries.erase(reinterpret_cast<UINTN>(Address)); }

  const Entry* Find(const void* Address) const {
    const auto Found = mEntries.find(reinterpret_cast<UINTN>(Address));
    return Found == mEntries.end() ? nullptr : &Found->second;
  }
  const Entries& All() const { return mEntries; }
  UINT64 NextSerial() const { return mNextSerial; }

private:
  std::pmr::unsynchronized_pool_resource mNodes;  // much cheaper than a sanitizer's heap
  Entries mEntries{&mNodes};
  UINT64 mNextSerial = 0;
};

}  // namespace host
