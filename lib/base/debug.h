// Messages on the debug serial port. They use no pool memory, so they work when nothing else does.
#pragma once

#include "base/assert.h"
#include "base/format.h"

inline constexpr UINT32 DEBUG_WARN = 0x00000002;
inline constexpr UINT32 DEBUG_LOAD = 0x00000004;
inline constexpr UINT32 DEBUG_INFO = 0x00000040;
inline constexpr UINT32 DEBUG_ERROR = 0x80000000;

inline constexpr UINT32 PcdDebugMessageLevel = 0x8008000F;
inline constexpr UINT32 PcdFixedDebugPrintLevel = 0xFFFFFFFF;

inline bool DebugMessagesEnabled() { return (gImage.PcdDebugFeatureMask & 0x02) != 0; }
inline bool DebugCodeBlocksEnabled() { return (gImage.PcdDebugFeatureMask & 0x04) != 0; }
constexpr bool IsDebugLevelEnabled(UINTN ErrorLevel) { return (ErrorLevel & PcdFixedDebugPrintLevel) != 0; }
constexpr UINT32 GetDebugMessageLevel() { return PcdDebugMessageLevel; }

// Writes at most 255 characters.
void WriteDebugText(std::string_view Format, FormatArgs Arguments);

// The tests are inline so that a message of a level that is never written costs the image nothing.
template <typename... Types>
[[gnu::always_inline]] inline void PrintDebugMessage(UINT32 ErrorLevel, std::string_view Format,
                                                     const Types&... Arguments) {
  if (DebugMessagesEnabled() && IsDebugLevelEnabled(ErrorLevel) &&
      (ErrorLevel & GetDebugMessageLevel()) != 0) {
    WriteDebugText(Format, {Arguments...});
  }
}

EntryRoutine DebugOutputConstructor;
