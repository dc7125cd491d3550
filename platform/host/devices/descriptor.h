// Owns a Linux file descriptor.
#pragma once

#include <unistd.h>

#include <utility>

namespace host {

class Descriptor {
public:
  explicit Descriptor(int Number = -1) : mNumber(Number) {}
  Descriptor(Descriptor&& Other) noexcept : mNumber(std::exchange(Other.mNumber, -1)) {}
  // The parameter already owns the new number; after the swap it holds the old one, which its
  // destructor closes. Moving an object to itself keeps its number.
  Descriptor& operator=(Descriptor Other) noexcept {
    std::swap(mNumber, Other.mNumber);
    return *this;
  }
  ~Descriptor() {
    if (IsOpen()) {
      close(mNumber);
    }
  }

  bool IsOpen() const { return mNumber >= 0; }
  int Get() const { return mNumber; }

private:
  int mNumber;
};

}  // namespace host
