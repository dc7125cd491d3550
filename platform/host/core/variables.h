// The variable store. Variables are listed in the order of their creation.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "host/core/guid_order.h"
#include "host/faults.h"
#include "uefi/system_table.h"

namespace host {

struct StoredVariable {
  std::u16string Name;
  EFI_GUID Vendor;
  UINT32 Attributes;
  std::vector<UINT8> Data;  // empty for one that is deleted

  bool IsNonVolatile() const { return (Attributes & EFI_VARIABLE_NON_VOLATILE) != 0; }
};

class Variables {
public:
  // Both count names and data.
  static constexpr UINTN LargestVariable = 1 << 20;
  static constexpr UINTN Capacity = 16 << 20;

  explicit Variables(FaultPlan& Faults) : mFaults(Faults) {}

  EFI_STATUS GetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32* Attributes, UINTN* Size,
                         void* Data);
  EFI_STATUS GetNextVariableName(UINTN* NameSize, CHAR16* Name, EFI_GUID* Vendor);
  EFI_STATUS SetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32 Attributes, UINTN Size,
                         const void* Data);
  EFI_STATUS QueryVariableInfo(UINT32 Attributes, UINT64* MaximumStorage, UINT64* RemainingStorage,
                               UINT64* MaximumVariableSize);

  // These go past the rules, the faults and Persist.
  const StoredVariable* Find(std::u16string_view Name, const EFI_GUID& Vendor) const;
  void Store(StoredVariable Variable);
  std::vector<StoredVariable> NonVolatile() const;

  // Asked before each change to a non-volatile variable, which is made only if it answers true.
  std::function<bool(const StoredVariable&)> Persist;

private:
  using Key = std::pair<GuidKey, std::u16string>;
  // Images look variables up all the time, so a name is looked for as it was given, without a copy.
  struct KeyOrder {
    using is_transparent = void;
    using View = std::pair<GuidKey, std::u16string_view>;
    static View Of(const auto& Either) { return {Either.first, Either.second}; }
    bool operator()(const auto& Left, const auto& Right) const { return Of(Left) < Of(Right); }
  };

  EFI_STATUS Commit(StoredVariable Changed, const StoredVariable* Old);

  FaultPlan& mFaults;
  std::map<UINT64, StoredVariable> mBySerial;
  std::map<Key, UINT64, KeyOrder> mSerials;
  UINT64 mNextSerial = 0;
  UINTN mBytesUsed = 0;
};

}  // namespace host
