// Performance measurements. This build accepts them and records nothing.
#pragma once

#include <optional>
#include <string_view>

#include "uefi/types.h"

inline constexpr UINT8 PcdPerformancePropertyMask = 0x01;

constexpr bool PerfMeasureIsEnabled() { return (PcdPerformancePropertyMask & 0x01) != 0; }

// What is measured.
struct PerfSubject {
  const void* Handle = nullptr;
  std::string_view Token;
  std::string_view Module;
};

// A time stamp of 0 means now.
constexpr void PerfMeasureBegin(const PerfSubject&, UINT64 /*TimeStamp*/ = 0) {}
constexpr void PerfMeasureEnd(const PerfSubject&, UINT64 /*TimeStamp*/ = 0) {}
constexpr void PerfMeasureBeginWithId(const PerfSubject&, UINT64 /*TimeStamp*/, UINT32 /*Identifier*/) {}
constexpr void PerfMeasureEndWithId(const PerfSubject&, UINT64 /*TimeStamp*/, UINT32 /*Identifier*/) {}

struct PerfMeasurement {
  UINTN NextKey;
  PerfSubject Subject;
  UINT64 StartTimeStamp;
  UINT64 EndTimeStamp;
};

// The first measurement has the key 0.
constexpr std::optional<PerfMeasurement> PerfMeasureQuery(UINTN /*LogEntryKey*/) { return std::nullopt; }
