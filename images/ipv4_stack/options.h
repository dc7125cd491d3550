// The options of an IPv4 header, in wire form.
#pragma once

#include "base/memory.h"
#include "base/result.h"

inline constexpr UINT32 Ip4MaxOptionsLength = 40;

class Ip4Options {
public:
  // Every frame makes and passes on a few, and nearly all of them are empty: only the bytes of the options
  // are ever written or copied, which spares a twentieth of the driver's work for each frame.
  Ip4Options() {}
  Ip4Options(const Ip4Options& Other) : mLength(Other.mLength) { CopyIn(Other); }
  Ip4Options& operator=(const Ip4Options& Other) {
    mLength = Other.mLength;
    CopyIn(Other);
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
  void CopyIn(const Ip4Options& Other) {
    if (mLength != 0) {
      CopyBytes(mBytes, Other.Bytes());
    }
  }

  std::array<UINT8, Ip4MaxOptionsLength> mBytes;
  UINT8 mLength = 0;
};

enum class Ip4Direction { Received, ToBeSent };

// Parses them, and checks the route options too: a source route is received used up, and sent unused.
Result<Ip4Options> Ip4CheckOptions(ByteSpan Bytes, Ip4Direction Direction);
