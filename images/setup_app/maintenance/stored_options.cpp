#include "setup_app/maintenance/stored_options.h"

#include "base/debug.h"
#include "base/variable.h"
#include "setup_app/common/listed_options.h"

namespace setup {
namespace {

// That there was none is no failure.
EFI_STATUS RemoveVariable(ZStringView Name) {
  const EFI_STATUS Status = DeleteVariable(Name, EFI_GLOBAL_VARIABLE);
  return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;
}

// The variable goes first: an order may name a missing option, but an option that no order names is lost.
EFI_STATUS DeleteOption(LOAD_OPTION_TYPE Type, UINT16 Number) {
  const bool IsBootNext = Type == LoadOptionTypeBoot && TRY(ReadNumberVariable(BootNextVariable)) == Number;
  TRY(RemoveVariable(LoadOptionVariableName(Type, Number)));
  if (IsBootNext) {
    TRY(RemoveVariable(BootNextVariable));
  }
  OptionOrder Order = TRY(ReadOptionOrder(OrderVariableName(Type)));
  Order.EraseIf([Number](UINT16 Listed) { return Listed == Number; });
  return OverwriteVariable(OrderVariableName(Type), BytesOf(Order));
}

}  // namespace

EFI_STATUS OverwriteVariable(ZStringView Name, ByteSpan Data) {
  if (Data.empty()) {
    return RemoveVariable(Name);
  }
  const Result<VariableContents> Old = ReadVariable(Name, EFI_GLOBAL_VARIABLE);
  if (!Old || Old->Attributes == PersistentVariable) {
    return WriteVariable(Name, EFI_GLOBAL_VARIABLE, PersistentVariable, Data);
  }
  TRY(RemoveVariable(Name));
  const EFI_STATUS Status = WriteVariable(Name, EFI_GLOBAL_VARIABLE, PersistentVariable, Data);
  if (IsError(Status)) {
    Ignore(WriteVariable(Name, EFI_GLOBAL_VARIABLE, Old->Attributes, Old->Data));
  }
  return Status;
}

Result<std::optional<UINT16>> ReadNumberVariable(ZStringView Name) {
  const Result<UINT16> Number = ReadVariableAs<UINT16>(Name, EFI_GLOBAL_VARIABLE);
  switch (StatusOf(Number)) {
    case EFI_SUCCESS: return *Number;
    case EFI_NOT_FOUND:
    case EFI_BUFFER_TOO_SMALL:
    case EFI_BAD_BUFFER_SIZE: return std::nullopt;
    default: return Failure(Number.error());
  }
}

EFI_STATUS BmmWriteBootNext(std::optional<UINT16> Number) {
  return OverwriteVariable(BootNextVariable, Number ? BytesOf(*Number) : ByteSpan());
}

EFI_STATUS BmmDeleteOptions(LOAD_OPTION_TYPE Type, std::span<const UINT16> Numbers) {
  for (const UINT16 Number : Numbers) {
    TRY(DeleteOption(Type, Number));
  }
  return EFI_SUCCESS;
}

EFI_STATUS BmmApplyOrder(LOAD_OPTION_TYPE Type, std::span<const UINT16> Front) {
  OptionOrder Order = TRY(ReadOptionOrder(OrderVariableName(Type)));
  if (Order.empty()) {
    return Type == LoadOptionTypeBoot ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
  }
  UINTN Placed = 0;
  for (const UINT16 Number : Front) {
    const auto Unplaced = std::span(Order).subspan(Placed);
    if (const UINT16* Entry = FindIf(Unplaced, [Number](UINT16 Listed) { return Listed == Number; })) {
      MoveForward(Order, Entry - Order.data(), Placed++);
    }
  }
  return OverwriteVariable(OrderVariableName(Type), BytesOf(Order));
}

Result<UINT16> BmmFreeOptionNumber(LOAD_OPTION_TYPE Type) {
  const OptionOrder Order = TRY(ReadOptionOrder(OrderVariableName(Type)));
  for (UINTN Candidate = 0; Candidate <= UINT16_MAX; ++Candidate) {
    const auto Number = static_cast<UINT16>(Candidate);
    if (Contains(Order, Number)) {
      continue;
    }
    const LoadOptionName Name = LoadOptionVariableName(Type, Number);
    PrintDebugMessage(DEBUG_ERROR, "Option = %s\n", Name.View());
    const EFI_STATUS Status = StatusOf(ReadGlobalVariableIntoPool(Name));
    if (Status == EFI_NOT_FOUND) {
      return Number;
    }
    TRY(Status);
  }
  return Failure(EFI_OUT_OF_RESOURCES);
}

}  // namespace setup
