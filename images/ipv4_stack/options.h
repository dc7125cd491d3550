// The options of an IPv4 header, in wire form.
#pragma once

#include "base/memory.h"
#include "base/result.h"

inline constexpr UINT32 Ip4MaxOptionsLength = 40;

class Ip4Options {
public:
  Ip4Options() : mBytes{} {}
  // A datagram is passed on by value at every step, and mostly has no options: only those there are copied.
  Ip4Options(const Ip4Options& Other) : mLength(Other.mLength) { CopyBytes(mBytes, Other.Bytes()); }
  Ip4Options& operator=(const Ip4Options& Other) {
    mLength = Other.mLength;
    CopyBytes(mBytes, Other.Bytes());
    return *this;
  }

  // EFI_INVALID_PARAMETER if they are too long, or an option's length leads outside them.
  static Result<Ip4Options> Parse(ByteSpan Bytes);

  ByteSpan Bytes() const { return ByteSpan(mBytes).first(mLength); }

  // The room that they take in a header, which ends on a 32-bit word.
  UINT32 PaddedLength() const { return (mLength + 3) & ~3U; }

  // Those that belong in one piece of a datagram, padded.
  friend Ip4Options Ip4CopyOptions(const Ip4Options& Options, bool FirstFragment);

private:
  std::array<UINT8, Ip4MaxOptionsLength> mBytes;  // zeros after the options, unless copied
  UINT8 mLength = 0;
};

enum class Ip4Direction { Received, ToBeSent };

// Parses them, and checks the route options too: a source route is received used up, and sent unused.
Result<Ip4Options> Ip4CheckOptions(ByteSpan Bytes, Ip4Direction Direction);
