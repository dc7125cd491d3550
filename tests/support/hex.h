// Bytes as a test writes them down: Hex("0e 27 ff00").
#pragma once

#include <string>
#include <vector>

#include "base/memory.h"

// Blanks are ignored.
inline std::vector<UINT8> Hex(std::string Digits) {
  std::erase(Digits, ' ');
  std::vector<UINT8> Parsed;
  for (UINTN Index = 0; Index < Digits.size(); Index += 2) {
    Parsed.push_back(static_cast<UINT8>(std::stoul(Digits.substr(Index, 2), nullptr, 16)));
  }
  return Parsed;
}

inline std::vector<UINT8> Copied(ByteSpan Bytes) { return {Bytes.begin(), Bytes.end()}; }
