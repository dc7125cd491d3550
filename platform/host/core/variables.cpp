#include "host/core/variables.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace host {
namespace {

constexpr UINT32 AccessAttributes = EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
constexpr UINT32 PlainAttributes = AccessAttributes | EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_APPEND_WRITE;
constexpr UINT32 UnsupportedAttributes = EFI_VARIABLE_HARDWARE_ERROR_RECORD |
                                         EFI_VARIABLE_AUTHENTICATED_WRITE_ACCESS |
                                         EFI_VARIABLE_TIME_BASED_AUTHENTICATED_WRITE_ACCESS;

EFI_STATUS CheckAttributes(UINT32 Attributes) {
  if ((Attributes & ~(PlainAttributes | UnsupportedAttributes)) != 0 ||
      (Attributes != 0 && (Attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS) == 0)) {
    return EFI_INVALID_PARAMETER;
  }
  return (Attributes & UnsupportedAttributes) != 0 ? EFI_UNSUPPORTED : EFI_SUCCESS;
}

UINTN NameSizeOf(const StoredVariable& Variable) { return (Variable.Name.size() + 1) * sizeof(CHAR16); }

UINTN SizeOf(const StoredVariable* Variable) {
  return Variable == nullptr || Variable->Data.empty() ? 0 : NameSizeOf(*Variable) + Variable->Data.size();
}

}  // namespace

EFI_STATUS Variables::GetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32* Attributes, UINTN* Size,
                                  void* Data) {
  if (Name == nullptr || Vendor == nullptr || Size == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (mFaults.Fires(Fault::VariableRead)) {
    return EFI_DEVICE_ERROR;
  }
  const StoredVariable* Found = Find(Name, *Vendor);
  if (Found == nullptr) {
    return EFI_NOT_FOUND;
  }
  if (Attributes != nullptr) {
    *Attributes = Found->Attributes;
  }
  if (std::exchange(*Size, Found->Data.size()) < Found->Data.size()) {
    return EFI_BUFFER_TOO_SMALL;
  }
  if (Data == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::memcpy(Data, Found->Data.data(), *Size);
  return EFI_SUCCESS;
}

EFI_STATUS Variables::GetNextVariableName(UINTN* NameSize, CHAR16* Name, EFI_GUID* Vendor) {
  if (NameSize == nullptr || Name == nullptr || Vendor == nullptr ||
      !std::u16string_view(Name, *NameSize / sizeof(CHAR16)).contains(u'\0')) {
    return EFI_INVALID_PARAMETER;
  }
  auto Next = mBySerial.begin();
  if (Name[0] != u'\0') {
    const auto Previous = mSerials.find(KeyOrder::View{KeyOf(*Vendor), Name});
    if (Previous == mSerials.end()) {
      return EFI_INVALID_PARAMETER;
    }
    Next = mBySerial.upper_bound(Previous->second);
  }
  if (Next == mBySerial.end()) {
    return EFI_NOT_FOUND;
  }
  const StoredVariable& Found = Next->second;
  if (std::exchange(*NameSize, NameSizeOf(Found)) < NameSizeOf(Found)) {
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Name, Found.Name.c_str(), *NameSize);
  *Vendor = Found.Vendor;
  return EFI_SUCCESS;
}

EFI_STATUS Variables::SetVariable(const CHAR16* Name, const EFI_GUID* Vendor, UINT32 Attributes, UINTN Size,
                                  const void* Data) {
  if (Name == nullptr || Name[0] == u'\0' || Vendor == nullptr || (Size != 0 && Data == nullptr) ||
      Size > LargestVariable) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(CheckAttributes(Attributes));
  const bool Appends = (Attributes & EFI_VARIABLE_APPEND_WRITE) != 0;
  const bool Deletes = Attributes == 0 || (Size == 0 && !Appends);
  Attributes &= ~EFI_VARIABLE_APPEND_WRITE;

  const StoredVariable* Old = Find(Name, *Vendor);
  if (Old == nullptr && Deletes) {
    return EFI_NOT_FOUND;
  }
  if (Old != nullptr && Attributes != 0 && Attributes != Old->Attributes) {
    return EFI_INVALID_PARAMETER;
  }
  StoredVariable Changed{Name, *Vendor, Old != nullptr ? Old->Attributes : Attributes};
  if (Appends && Old != nullptr) {
    Changed.Data = Old->Data;
  }
  if (!Deletes) {
    const std::span Bytes(static_cast<const UINT8*>(Data), Size);
    Changed.Data.insert(Changed.Data.end(), Bytes.begin(), Bytes.end());
  }
  return Commit(std::move(Changed), Old);
}

EFI_STATUS Variables::Commit(StoredVariable Changed, const StoredVariable* Old) {
  if (SizeOf(&Changed) > LargestVariable) {
    return EFI_INVALID_PARAMETER;
  }
  if (mBytesUsed - SizeOf(Old) + SizeOf(&Changed) > Capacity) {
    return EFI_OUT_OF_RESOURCES;
  }
  if (mFaults.Fires(Fault::VariableWrite) || (Changed.IsNonVolatile() && Persist && !Persist(Changed))) {
    return EFI_DEVICE_ERROR;
  }
  Store(std::move(Changed));
  return EFI_SUCCESS;
}

EFI_STATUS Variables::QueryVariableInfo(UINT32 Attributes, UINT64* MaximumStorage, UINT64* RemainingStorage,
                                        UINT64* MaximumVariableSize) {
  if (Attributes == 0 || MaximumStorage == nullptr || RemainingStorage == nullptr ||
      MaximumVariableSize == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *MaximumStorage = Capacity;
  *RemainingStorage = Capacity - std::min(mBytesUsed, Capacity);
  *MaximumVariableSize = LargestVariable;
  return CheckAttributes(Attributes);
}

const StoredVariable* Variables::Find(std::u16string_view Name, const EFI_GUID& Vendor) const {
  const auto Found = mSerials.find(KeyOrder::View{KeyOf(Vendor), Name});
  return Found == mSerials.end() ? nullptr : &mBySerial.at(Found->second);
}

void Variables::Store(StoredVariable Variable) {
  const auto Place = mSerials.try_emplace({KeyOf(Variable.Vendor), Variable.Name}, mNextSerial++).first;
  StoredVariable& Slot = mBySerial[Place->second];
  mBytesUsed = mBytesUsed - SizeOf(&Slot) + SizeOf(&Variable);
  Slot = std::move(Variable);
  if (Slot.Data.empty()) {
    mBySerial.erase(Place->second);
    mSerials.erase(Place);
  }
}

std::vector<StoredVariable> Variables::NonVolatile() const {
  std::vector<StoredVariable> All;
  for (const auto& [Serial, Variable] : mBySerial) {
    if (Variable.IsNonVolatile()) {
      All.push_back(Variable);
    }
  }
  return All;
}

}  // namespace host
