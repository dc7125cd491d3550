// What dmpstore does to the variables that it was asked about.
#pragma once

#include "shell/framework/command.h"
#include "shell/framework/file.h"

namespace shell::debug {

enum class DMPSTORE_OPERATION { Display, Delete, Save, Load };

struct DmpStoreRequest {
  std::optional<ZStringView> NamePattern;
  std::optional<EFI_GUID> Guid;
  DMPSTORE_OPERATION Operation = DMPSTORE_OPERATION::Display;
  FileView File;  // to save to, or to load from
  bool Sfo = false;
};

// A variable that fails does not stop the others. The status is that of the last one that failed.
SHELL_STATUS DmpStoreProcessVariables(Invocation& Call, const DmpStoreRequest& Request);

}  // namespace shell::debug
