#include "host/core/leaks.h"

#include <algorithm>
#include <ranges>
#include <sstream>

#include "host/core/call_stack.h"

namespace host {
namespace {

// Finding a call stack's source lines is slow, and the first few tell the story.
constexpr UINTN MostCallStacks = 4;

// Marks what can be reached, taking every word for a pointer.
class Reach {
public:
  explicit Reach(const Ledger& Held) : mEntries(Held.All()), mReached(mEntries.size()) {
    if (!mEntries.empty()) {
      mLastAddress = mEntries.back().first + mEntries.back().second->Size;
    }
  }

  // A block is read a piece at a time, through room that is used again: a copy of the largest block would
  // be fresh memory for each check, and a check ends every run of a fuzz target.
  void From(std::span<const UINTN> Words) {
    mPending.push_back(Words);
    while (!mPending.empty()) {
      const std::span<const UINTN> Block = mPending.back();
      mPending.pop_back();
      for (UINTN Done = 0; Done < Block.size(); Done += mPiece.size()) {
        const std::span<const UINTN> Part = Block.subspan(Done, std::min(mPiece.size(), Block.size() - Done));
        CopyUnchecked(Part, mPiece.data());
        for (const UINTN Word : std::span(mPiece).first(Part.size())) {
          Follow(Word);
        }
      }
    }
  }

  void From(const void* Pointer) {
    const auto Word = reinterpret_cast<UINTN>(Pointer);
    From({&Word, 1});
  }

  bool Includes(UINTN Address) const {
    const auto Found = Ledger::AtOrBelow(mEntries, Address);
    return Found != mEntries.end() && Found->first == Address && mReached[Found - mEntries.begin()];
  }

private:
  void Follow(UINTN Word) {
    if (mEntries.empty() || Word < mEntries.begin()->first || Word > mLastAddress) {
      return;
    }
    const auto Found = Ledger::AtOrBelow(mEntries, Word);
    const auto& [Address, Entry] = *Found;
    std::vector<bool>::reference Reached = mReached[Found - mEntries.begin()];
    if (Word - Address <= Entry->Size && !Reached) {
      Reached = true;
      mPending.emplace_back(reinterpret_cast<const UINTN*>(Address), Entry->Size / sizeof(UINTN));
    }
  }

  const Ledger::Entries& mEntries;
  UINTN mLastAddress = 0;
  std::vector<bool> mReached;  // beside each entry, so that marking one allocates nothing
  std::vector<std::span<const UINTN>> mPending;
  std::vector<UINTN> mPiece = std::vector<UINTN>(EFI_PAGE_SIZE / sizeof(UINTN));
};

Reach FindReachable(const Core& Firmware) {
  Reach Reachable(Firmware.Held);
  for (const std::span<UINTN> Globals : Firmware.Loader.Globals()) {
    Reachable.From(Globals);
  }
  for (const auto& Installed : Firmware.Database.All() | std::views::values | std::views::join) {
    Reachable.From(Installed.Pointer);
  }
  const EFI_SYSTEM_TABLE& System = Firmware.Services.System;
  for (const auto& Table : std::span(System.ConfigurationTable, System.NumberOfTableEntries)) {
    Reachable.From(Table.VendorTable);
  }
  return Reachable;
}

std::string Describe(const Ledger::Entry& Entry) {
  switch (Entry.What) {
    case Ledger::Kind::Pool: return std::to_string(Entry.Size) + " bytes of pool";
    case Ledger::Kind::Pages: return std::to_string(Entry.Size / EFI_PAGE_SIZE) + " pages";
    case Ledger::Kind::Event: return "an event";
    default: return Entry.Description;
  }
}

}  // namespace

std::vector<std::string> FindLeaks(const Core& Firmware, UINT64 Since) {
  std::vector<std::string> Leaks;
  std::optional<Reach> Reachable;
  for (const auto& [Address, Entry] : Firmware.Held.All()) {
    if (Entry->Serial < Since) {
      continue;
    }
    if (!Reachable) {
      Reachable.emplace(FindReachable(Firmware));
    }
    if (NativeCode::IsUnloaded(Entry->Caller) || !Reachable->Includes(Address)) {
      const bool WithStack = Leaks.size() < MostCallStacks;
      Leaks.push_back(Describe(*Entry) +
                      (WithStack ? AllocationCallStack(reinterpret_cast<void*>(Address)) : ""));
    }
  }
  for (const auto& Installed : Firmware.Database.All() | std::views::values | std::views::join) {
    if (NativeCode::IsUnloaded(Installed.Installer)) {
      Leaks.push_back((std::ostringstream()
                       << "the protocol " << std::hex << std::uppercase << Installed.Guid->Data1 << "-...")
                          .str());
    }
  }
  return Leaks;
}

}  // namespace host
