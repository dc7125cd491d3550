#include "shell/core/protocol/aliases.h"

#include "base/text.h"
#include "base/text_builder.h"
#include "base/variable.h"
#include "shell/core/environment.h"
#include "shell/core/shell_info.h"
#include "shell/framework/registry.h"

namespace shell {
namespace {

constexpr EFI_GUID gShellAliasVariableGuid = "0053D9D6-2659-4599-A26B-EF4536E631A9"_guid;

Result<String> VariableNameOf(std::u16string_view Alias) {
  String Name = TRY(String::Copy(Alias));
  std::ranges::transform(Name, Name.begin(), DowncaseChar<CHAR16>);
  return Name;
}

Result<VariableContents> ReadAlias(std::u16string_view Alias) {
  const String Name = TRY(VariableNameOf(Alias));
  return ReadVariable(Name, gShellAliasVariableGuid);
}

Result<String> ListAliasVariables() {
  TextBuilder Names;
  TRY(ForEachVariable([&](ZStringView Name, const EFI_GUID& Vendor) {
    return Vendor == gShellAliasVariableGuid ? Names.Append(Name).Append(u';').Status() : EFI_SUCCESS;
  }));
  return Names.Finish();
}

}  // namespace

EFI_STATUS AliasVariableSet(ZStringView Command, std::u16string_view Alias, bool Volatile) {
  const String Name = TRY(VariableNameOf(Alias));
  return StoreVariable(Name, gShellAliasVariableGuid, ShellVariableAttributes(Volatile),
                       Command.BytesWithTerminator());
}

const CHAR16* GetAlias(const CHAR16* Alias, BOOLEAN* Volatile) {
  if (Alias == nullptr) {
    return ListBufferForFree(ListAliasVariables());
  }
  const Result<VariableContents> Stored = ReadAlias(Alias);
  if (!Stored) {
    return nullptr;
  }
  if (Volatile != nullptr) {
    *Volatile = (Stored->Attributes & EFI_VARIABLE_NON_VOLATILE) == 0;
  }
  return ListBufferForFree(String::Copy(PackedText::In(Stored->Data)));
}

EFI_STATUS SetAlias(const CHAR16* Command, const CHAR16* Alias, BOOLEAN Replace, BOOLEAN Volatile) {
  if (ShellCommandIsAlias(Alias != nullptr ? Alias : Command)) {
    return EFI_ACCESS_DENIED;
  }
  if (ZStringView(Command).empty()) {
    return EFI_INVALID_PARAMETER;
  }
  if (Replace == 0 && ReadAlias(Command)) {
    return EFI_ACCESS_DENIED;
  }
  if (Alias != nullptr) {
    return AliasVariableSet(Command, Alias, Volatile != 0);
  }
  const String Name = TRY(VariableNameOf(Command));
  return DeleteVariable(Name, gShellAliasVariableGuid);
}

}  // namespace shell
