#include "shell/core/protocol/variables.h"

#include "base/text_builder.h"
#include "shell/core/environment.h"
#include "shell/core/shell_info.h"

namespace shell {
namespace {

Result<String> ListVariableNames() {
  TextBuilder Names;
  for (const ENV_VAR_ENTRY& Entry : EnvCacheEntries()) {
    Names.Append(Entry.Name).Append(u'\0');
  }
  return Names.Append(u'\0').Finish();
}

}  // namespace

const CHAR16* GetEnv(const CHAR16* Name) { return GetEnvEx(Name, nullptr); }

const CHAR16* GetEnvEx(const CHAR16* Name, UINT32* Attributes) {
  if (Name == nullptr) {
    return ListBufferForFree(ListVariableNames());
  }
  const ENV_VAR_ENTRY* Entry = EnvFindVariable(Name);
  if (Entry == nullptr) {
    return nullptr;
  }
  if (Attributes != nullptr) {
    *Attributes = Entry->Attributes;
  }
  return ListBufferForFree(String::Copy(Entry->Value));
}

EFI_STATUS SetEnv(const CHAR16* Name, const CHAR16* Value, BOOLEAN Volatile) {
  if (ZStringView(Name).empty() || EnvIsReadOnlyName(Name)) {
    return EFI_INVALID_PARAMETER;
  }
  return EnvSetVariable(Name, ZStringView(Value), Volatile != 0);
}

}  // namespace shell
