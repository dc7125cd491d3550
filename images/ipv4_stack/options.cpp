#include "ipv4_stack/options.h"

#include "base/function_ref.h"

namespace {

constexpr UINT8 EndOfList = 0;
constexpr UINT8 NoOperation = 1;
constexpr UINT8 RecordRoute = 7;
constexpr UINT8 LooseSourceRoute = 0x83;
constexpr UINT8 StrictSourceRoute = 0x89;
constexpr UINT8 CopiedFlag = 0x80;

constexpr UINTN TypeAndLengthSize = 2;
constexpr UINTN RouteHeadSize = 3;  // type, length and pointer
constexpr UINTN AddressSize = 4;
constexpr UINTN FirstHopPointer = 4;

// False at the first option that is malformed, or that Accept refuses.
bool WalkOptions(ByteSpan Rest, FunctionRef<bool(ByteSpan Option)> Accept) {
  while (!Rest.empty() && Rest[0] != EndOfList) {
    UINTN Length = 1;
    if (Rest[0] != NoOperation) {
      if (Rest.size() < TypeAndLengthSize || Rest[1] < TypeAndLengthSize || Rest[1] > Rest.size()) {
        return false;
      }
      Length = Rest[1];
    }
    if (!Accept(Rest.first(Length))) {
      return false;
    }
    Rest = Rest.subspan(Length);
  }
  return true;
}

bool IsSoundOption(ByteSpan Option, Ip4Direction Direction) {
  const bool IsSourceRoute = Option[0] == LooseSourceRoute || Option[0] == StrictSourceRoute;
  if (!IsSourceRoute && Option[0] != RecordRoute) {
    return true;
  }
  if (Option.size() % AddressSize != RouteHeadSize) {
    return false;
  }
  const UINTN Pointer = Option[2];
  const UINTN UsedUp = Option.size() + 1;
  if (IsSourceRoute) {
    return Pointer == (Direction == Ip4Direction::Received ? UsedUp : FirstHopPointer);
  }
  return Pointer <= UsedUp && Pointer % AddressSize == 0;
}

}  // namespace

Result<Ip4Options> Ip4Options::Parse(ByteSpan Bytes) {
  if (Bytes.empty()) {
    return Ip4Options();
  }
  if (Bytes.size() > Ip4MaxOptionsLength || !WalkOptions(Bytes, [](ByteSpan) { return true; })) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  Ip4Options Options;
  Options.mLength = static_cast<UINT8>(CopyBytes(Options.mBytes, Bytes));
  return Options;
}

Result<Ip4Options> Ip4CheckOptions(ByteSpan Bytes, Ip4Direction Direction) {
  const Ip4Options Options = TRY(Ip4Options::Parse(Bytes));
  if (!Bytes.empty() &&
      !WalkOptions(Bytes, [Direction](ByteSpan Option) { return IsSoundOption(Option, Direction); })) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return Options;
}

Ip4Options Ip4CopyOptions(const Ip4Options& Options, bool FirstFragment) {
  Ip4Options Copy;
  if (Options.mLength == 0) {
    return Copy;
  }
  WalkOptions(Options.Bytes(), [&](ByteSpan Option) {
    if (FirstFragment || Option[0] == NoOperation || (Option[0] & CopiedFlag) != 0) {
      Copy.mLength += CopyBytes(MutableByteSpan(Copy.mBytes).subspan(Copy.mLength), Option);
    }
    return true;
  });
  // The zeros that pad them end the list too.
  const UINT32 Padded = Copy.PaddedLength();
  ZeroMem(Copy.mBytes.data() + Copy.mLength, Padded - Copy.mLength);
  Copy.mLength = static_cast<UINT8>(Padded);
  return Copy;
}
