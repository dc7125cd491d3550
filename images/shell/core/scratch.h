// Working memory for one command line. Firmware pools are slow, and a script runs its lines many times over,
// so the memory of a finished line is kept for the next.
#pragma once

#include "base/string.h"

namespace shell {

// A `String` or `Vector` that starts out empty, with room left by an earlier one.
template <typename T>
class Scratch : public T {
public:
  Scratch() : T(sCount == 0 ? T() : std::move(sSpares[--sCount])) {}
  Scratch(Scratch&& Other) : T(std::move(static_cast<T&>(Other))) { Other.mIsMovedFrom = true; }
  ~Scratch() {
    if (!mIsMovedFrom && sCount < sSpares.size()) {
      this->Clear();
      sSpares[sCount++] = static_cast<T&&>(*this);
    }
  }

  static void FreeSpares() {
    while (sCount != 0) {
      sSpares[--sCount] = T();
    }
  }

private:
  static constexpr UINTN SpareLimit = 8;
  static inline constinit std::array<T, SpareLimit> sSpares;
  static inline constinit UINTN sCount = 0;

  bool mIsMovedFrom = false;
};

}  // namespace shell
