#include "boot/option_store.h"

#include "base/debug.h"
#include "base/protocol.h"
#include "base/sort.h"
#include "base/variable.h"
#include "boot/option_format.h"
#include "boot/variable_report.h"
#include "uefi/variable_lock.h"

namespace {

enum class WhenUnreadable { Skip, Fail };

Result<LOAD_OPTION_RECORD> RecordFromBytes(LoadOptionId Id, ByteSpan Bytes) {
  const LoadOptionView View = TRY(LoadOptionView::Parse(Bytes));
  LOAD_OPTION_RECORD Option = TRY(EfiBootManagerMakeLoadOption(Id.Number, Id.Type, View.Attributes, {},
                                                               View.FilePath, View.OptionalData));
  Option.Description = TRY(String::Copy(View.Description));
  return Option;
}

// Nothing, for an option that is known to be missing or malformed.
Result<std::optional<LOAD_OPTION_RECORD>> ReadListedOption(LoadOptionId Id) {
  const Result<Buffer> Bytes = ReadGlobalVariableIntoPool(LoadOptionVariableName(Id.Type, Id.Number));
  if (Bytes ? !BmCheckLoadOptionBytes(*Bytes) : Bytes.error() == EFI_NOT_FOUND) {
    return std::nullopt;
  }
  TRY(StatusOf(Bytes));
  LOAD_OPTION_RECORD Option = TRY(RecordFromBytes(Id, *Bytes));
  Option.VendorGuid = EFI_GLOBAL_VARIABLE;
  return Option;
}

Result<LoadOptions> CollectOrderedOptions(LOAD_OPTION_TYPE Type, WhenUnreadable Policy) {
  const OptionOrder Order = TRY(ReadOptionOrder(OrderVariableName(Type)));
  LoadOptions Options;
  for (const UINT16 Number : Order) {
    Result<std::optional<LOAD_OPTION_RECORD>> Option = ReadListedOption({Type, Number});
    if (!Option) {
      if (Policy == WhenUnreadable::Fail) {
        return Failure(Option.error());
      }
    } else if (*Option) {
      TRY(Options.Append(std::move(**Option)));
    } else {
      PrintDebugMessage(DEBUG_INFO,
                        "[Bds] %s doesn't exist - Update ****Order variable to remove the reference!!",
                        LoadOptionVariableName(Type, Number).View());
      Ignore(BmDeleteLoadOptionVariable(Number, Type));
    }
  }
  return Options;
}

Result<LoadOptions> CollectRecoveryOptions(WhenUnreadable Policy) {
  LoadOptions Options;
  TRY(ForEachVariable([&](ZStringView Name, const EFI_GUID& Vendor) {
    const std::optional<LoadOptionId> Id = BmParseLoadOptionVariableName(Name);
    if (Vendor != EFI_GLOBAL_VARIABLE || !Id || Id->Type != LoadOptionTypePlatformRecovery) {
      return EFI_SUCCESS;
    }
    Result<std::optional<LOAD_OPTION_RECORD>> Option = ReadListedOption(*Id);
    if (Option && *Option) {
      return Options.Append(std::move(**Option));
    }
    return Policy == WhenUnreadable::Fail ? StatusOf(Option) : EFI_SUCCESS;
  }));
  QuickSortBuffer(Options, [](const LOAD_OPTION_RECORD& First, const LOAD_OPTION_RECORD& Second) {
    return First.OptionNumber < Second.OptionNumber;
  });
  return Options;
}

Result<LoadOptions> Collect(LOAD_OPTION_TYPE Type, WhenUnreadable Policy) {
  if (!IsLoadOptionType(Type)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return HasOrderVariable(Type) ? CollectOrderedOptions(Type, Policy) : CollectRecoveryOptions(Policy);
}

// Firmware without the protocol has no locks.
EFI_STATUS RequestLock(ZStringView Name) {
  const auto* Locks = OrEmpty(LocateProtocol<VARIABLE_WRITE_LOCK_PROTOCOL>());
  return Locks != nullptr ? Locks->RequestToLock(Locks, Name.c_str(), &EFI_GLOBAL_VARIABLE) : EFI_SUCCESS;
}

}  // namespace

Result<LOAD_OPTION_RECORD> BmLoadOptionFromVariable(ZStringView Name, const EFI_GUID& Vendor) {
  const std::optional<LoadOptionId> Id = BmParseLoadOptionVariableName(Name);
  if (!Id) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const Buffer Bytes = TRY(ReadVariableIntoPool(Name, Vendor));
  LOAD_OPTION_RECORD Option = TRY(RecordFromBytes(*Id, Bytes));
  Option.VendorGuid = Vendor;
  return Option;
}

Result<LOAD_OPTION_RECORD> EfiBootManagerReadLoadOptionVariable(ZStringView Name) {
  return BmLoadOptionFromVariable(Name, EFI_GLOBAL_VARIABLE);
}

Result<LoadOptions> EfiBootManagerCollectLoadOptions(LOAD_OPTION_TYPE Type) {
  return Collect(Type, WhenUnreadable::Skip);
}

Result<LoadOptions> CollectEveryLoadOption(LOAD_OPTION_TYPE Type) {
  return Collect(Type, WhenUnreadable::Fail);
}

EFI_STATUS BmSetLoadOptionVariable(const LOAD_OPTION_RECORD& Option) {
  if (Option.OptionNumber >= LoadOptionNumberNone || !IsLoadOptionType(Option.OptionType)) {
    return EFI_INVALID_PARAMETER;
  }
  const Buffer Bytes = TRY(
      EncodeLoadOption(Option.Attributes, Option.Description.View(), Option.FilePath, Option.OptionalData));
  const LoadOptionName Name =
      LoadOptionVariableName(Option.OptionType, static_cast<UINT16>(Option.OptionNumber));
  if (Option.OptionType != LoadOptionTypePlatformRecovery) {
    return WriteVariable(Name, EFI_GLOBAL_VARIABLE, PersistentVariable, Bytes);
  }
  TRY(RequestLock(Name));
  return WriteVariable(Name, EFI_GLOBAL_VARIABLE, VolatileVariable, Bytes);
}

EFI_STATUS EfiBootManagerInsertLoadOption(LOAD_OPTION_RECORD& Option, UINTN Position) {
  if (!HasOrderVariable(Option.OptionType) || Option.OptionNumber > LoadOptionNumberNone) {
    return EFI_INVALID_PARAMETER;
  }
  if (Option.OptionNumber == LoadOptionNumberNone) {
    Option.OptionNumber = TRY(BmLowestFreeOptionNumber(Option.OptionType));
  }
  const auto Number = static_cast<UINT16>(Option.OptionNumber);
  TRY(BmInsertNumberIntoOrder(OrderVariableName(Option.OptionType), Number, Position));
  const EFI_STATUS Status = BmSetLoadOptionVariable(Option);
  if (IsError(Status)) {
    Ignore(BmDeleteLoadOptionVariable(Number, Option.OptionType));
  }
  return Status;
}

EFI_STATUS BmDeleteLoadOptionVariable(UINTN OptionNumber, LOAD_OPTION_TYPE Type) {
  if (!IsLoadOptionType(Type) || OptionNumber >= LoadOptionNumberNone) {
    return EFI_INVALID_PARAMETER;
  }
  const auto Number = static_cast<UINT16>(OptionNumber);
  if (HasOrderVariable(Type)) {
    // A number that stays behind is dropped by the next collection.
    Ignore(RemoveNumberFromOrder(OrderVariableName(Type), Number));
  }
  return DeleteVariable(LoadOptionVariableName(Type, Number), EFI_GLOBAL_VARIABLE);
}
