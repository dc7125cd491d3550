// Showing earlier output from the console logger's log.
#pragma once

#include "shell/core/console/console_logger.h"

namespace shell {

inline constexpr UINTN HalfScreen = 0;
inline constexpr UINTN WholeScreen = SIZE_MAX;

// Moves the view through the log, as far as that reaches.
EFI_STATUS ConsoleLoggerScroll(bool Forward, UINTN Rows, CONSOLE_LOGGER_RECORD& ConsoleInfo);

// Returns the view to the live screen.
EFI_STATUS ConsoleLoggerLive(CONSOLE_LOGGER_RECORD& ConsoleInfo);

}  // namespace shell
