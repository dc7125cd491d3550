// Listing, adding, removing and moving options.
#include "base/variable.h"
#include "boot/option_format.h"
#include "device_path/text.h"
#include "shell/commands/bcfg/bcfg.h"
#include "shell/framework/hex_dump.h"

namespace shell::bcfg {
namespace {

// The empty path for an option without any.
Result<DevicePathView> PathIn(const LoadOptionParts& Option) {
  return Option.FilePathList.empty() ? DevicePathView() : DevicePathView::Parse(Option.FilePathList);
}

SHELL_STATUS DumpOption(const Invocation& Call, UINTN Position, ZStringView Name, bool Verbose) {
  const Result<Buffer> Bytes = ReadGlobalVariableIntoPool(Name);
  if (!Bytes) {
    return Call.Refuse(Msg::CannotRead, Name);
  }
  const Result<LoadOptionParts> Option = LoadOptionParts::Split(*Bytes);
  const Result<DevicePathView> Path = Option ? PathIn(*Option) : Failure(Option.error());
  if (!Path) {
    return Call.Refuse(Msg::VariableCorrupt, Name);
  }
  Result<String> Converted = DevicePathToText(*Path, {.DisplayOnly = true});
  if (StatusOf(Converted) == EFI_OUT_OF_RESOURCES) {
    return Call.Refuse(Msg::NoMemory);
  }
  const String PathText = OrEmpty(std::move(Converted));
  Call.Print(Msg::Option, Position, Name, Option->Description, PathText.empty() ? nullptr : PathText.c_str(),
             Option->OptionalData.empty() ? u'N' : u'Y');
  if (Verbose) {
    ShellCommandHexDump(2, 0, Option->OptionalData);
  }
  return SHELL_SUCCESS;
}

SHELL_STATUS StoreOrder(const Invocation& Call, const OptionList& List) {
  const ZStringView Name = OrderVariableName(List.Type);
  return IsError(WriteOptionOrder(Name, List.Order)) ? Call.Refuse(Msg::CannotWrite, Name) : SHELL_SUCCESS;
}

// An option that is not in the order is somebody's all the same, so its number is passed over too.
Result<UINT16> FreeOptionNumber(const Invocation& Call, const OptionList& List) {
  Result<Vector<bool>> IsListed = Vector<bool>::OfSize(UINT16_MAX + 1);
  if (!IsListed) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::NoMemory);
  }
  for (const UINT16 Number : List.Order) {
    (*IsListed)[Number] = true;
  }
  for (UINT16 Number = 0; Number < UINT16_MAX; ++Number) {
    if (!(*IsListed)[Number] && IsFreeVariableName(LoadOptionVariableName(List.Type, Number))) {
      return Number;
    }
  }
  return Call.Refuse(Msg::NoFreeOptionNumber);
}

}  // namespace

bool IsFreeVariableName(ZStringView Name) {
  return StatusOf(ReadVariableAs<UINT8>(Name, EFI_GLOBAL_VARIABLE)) == EFI_NOT_FOUND;
}

SHELL_STATUS BcfgDumpOptions(const Invocation& Call, const OptionList& List, bool Verbose) {
  if (List.Order.empty()) {
    Call.Print(Msg::NoOptions);
  }
  SHELL_STATUS Status = SHELL_SUCCESS;
  for (UINTN Position = 0; Position < List.Order.size(); ++Position) {
    if (DumpOption(Call, Position, List.NameAt(Position), Verbose) != SHELL_SUCCESS) {
      Status = SHELL_INVALID_PARAMETER;
    }
  }
  return Status;
}

SHELL_STATUS BcfgAddOption(const Invocation& Call, OptionList& List, UINTN Position, ZStringView Description,
                           DevicePathView Path) {
  Position = std::min(Position, List.Order.size());
  const UINT16 Number = TRY(FreeOptionNumber(Call, List));
  Call.Print(Msg::OptionNumber, Number);

  // All memory is taken before the first write.
  const Result<Buffer> Option = EncodeLoadOption(LOAD_OPTION_ACTIVE, Description, Path);
  if (StatusOf(Option) == EFI_OUT_OF_RESOURCES || IsError(List.Order.Insert(Position, Number))) {
    return Call.Fail(SHELL_OUT_OF_RESOURCES, Msg::NoMemory);
  }
  const LoadOptionName Name = List.NameAt(Position);
  if (!Option || IsError(WriteVariable(Name, EFI_GLOBAL_VARIABLE, PersistentVariable, *Option))) {
    return Call.Refuse(Msg::CannotSet, Name);
  }
  TRY(StoreOrder(Call, List));
  Call.Print(u"bcfg: Add %s as %x\n", Name, Position);
  return SHELL_SUCCESS;
}

SHELL_STATUS BcfgRemoveOption(const Invocation& Call, OptionList& List, UINTN Position) {
  const LoadOptionName Name = List.NameAt(Position);
  if (IsError(WriteVariable(Name, EFI_GLOBAL_VARIABLE, PersistentVariable, {}))) {
    return Call.Refuse(Msg::CannotWrite, Name);
  }
  List.Order.Erase(Position);
  return StoreOrder(Call, List);
}

SHELL_STATUS BcfgMoveOption(const Invocation& Call, OptionList& List, UINTN Old, UINTN New) {
  TRY(List.Order.Insert(New, List.Order.Take(Old)));
  return StoreOrder(Call, List);
}

}  // namespace shell::bcfg
