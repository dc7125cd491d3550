// The console mode of the menus, and the way back to the mode that the machine started in.
#pragma once

#include "boot/load_option.h"
#include "uefi/console.h"

namespace setup {

struct Resolution {
  UINT32 Horizontal = 0;
  UINT32 Vertical = 0;

  friend bool operator==(Resolution, Resolution) = default;
};

struct TextSize {
  UINTN Columns = 0;
  UINTN Rows = 0;

  friend bool operator==(TextSize, TextSize) = default;
};

struct CONSOLE_MODE_SETTINGS {
  Resolution Pixels;
  TextSize Text;
};

// The image's platform values: the mode for the menus, and the mode that was last put in force.
extern CONSOLE_MODE_SETTINGS gSetupConsoleMode;
extern CONSOLE_MODE_SETTINGS gConfiguredConsoleMode;

Result<TextSize> QueryTextSize(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output, UINTN Mode);

// The first mode of this size.
Result<UINTN> FindTextMode(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Output, TextSize Wanted);

enum class ConsoleMode { Boot, Setup };

class ConsoleModes {
public:
  // Takes both modes as they are now. Later changes to the platform values do not reach this record.
  void RecordBootConsoleMode();

  // EFI_UNSUPPORTED for a console without graphics, or without such a mode.
  EFI_STATUS SwitchConsoleMode(ConsoleMode Wanted) const;

  // Boots on a clear screen in the boot-time mode, and comes back to the setup mode.
  void Launch(LOAD_OPTION_RECORD& Option) const;

private:
  CONSOLE_MODE_SETTINGS mBootConsoleMode;
  CONSOLE_MODE_SETTINGS mSetupConsoleMode;
};

}  // namespace setup
