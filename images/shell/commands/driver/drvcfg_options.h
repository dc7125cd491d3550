// drvcfg's work with the driver configuration protocols.
#pragma once

#include "shell/commands/driver/arguments.h"

namespace shell::driver {

enum class ConfigurationTask { List, ForceDefaults, ValidateOptions, SetOptions };

struct ConfigurationRequest {
  ConfigurationTask Task;
  UINT32 DefaultType;
  std::string_view Language;
  bool AllChildren;
  Subject Given;
};

// A driver that fails does not stop the others, and the last failure is the result. Ctrl-C at a prompt
// stops them all.
SHELL_STATUS DrvCfgRunDriverConfiguration(Invocation& Call, ConfigurationRequest Request);

}  // namespace shell::driver
