// What can be chosen for a serial terminal.
#pragma once

#include "hii/message.h"
#include "setup_app/maintenance/varstore.h"

namespace setup {

// In the order of their fields.
enum ComSettingId : UINT8 {
  BaudRate,
  DataBits,
  StopBits,
  Parity,
  TerminalType,
  FlowControl,
  ComSettingCount
};

struct ComChoice {
  UINT32 Value;
  StringId Text;
};

struct ComSetting {
  // The first choice stands in for a value that is none of them.
  UINT8 ChoiceOf(UINT64 Value) const;

  Field<ItemBytes> Chosen;
  StringId Prompt;
  UINT32 DefaultValue;
  std::span<const ComChoice> Choices;
};

extern const std::array<ComSetting, ComSettingCount> ComSettings;

// The value of a terminal type is its position here.
extern const std::array<EFI_GUID, 5> TerminalTypeGuid;

}  // namespace setup
