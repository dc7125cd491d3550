// A datagram inside the stack, going either way. Its header travels beside its data, as a checked value.
#pragma once

#include "base/arithmetic.h"
#include "base/services.h"
#include "ipv4_stack/header.h"
#include "ipv4_stack/packet_record.h"

// How a destination relates to this host.
enum class CastType : UINT8 {
  NotForUs,
  Promiscuous,
  OwnAddress,
  JoinedGroup,
  LimitedBroadcast,
  SubnetBroadcast,
};

constexpr bool IsBroadcast(CastType Cast) { return Cast >= CastType::LimitedBroadcast; }

// What is known of a received datagram beyond its header.
struct IP4_PACKET_CLIP {
  CastType Cast = CastType::NotForUs;
  EFI_STATUS Status = EFI_SUCCESS;  // for the receive token
};

struct Ip4Datagram {
  IP4_HOST_HEADER Head;
  Ip4Options Options;
  NBUF Packet;  // the data, without the header
  IP4_PACKET_CLIP Clip;
};

// A time to live in ticks of the service's one-second timer. 0 is for ever.
class Lifetime {
public:
  constexpr explicit Lifetime(UINT32 Ticks = 0) : mTicks(Ticks) {}

  // Any part of a second counts as one.
  static constexpr Lifetime OfMicroseconds(UINT32 Timeout) {
    return Lifetime(static_cast<UINT32>(DivideRoundingUp(Timeout, 1'000'000)));
  }

  UINT32 Ticks() const { return mTicks; }

  // Whether this tick was its last.
  bool Tick() { return mTicks != 0 && --mTicks == 0; }

private:
  UINT32 mTicks;
};

// Another driver's event for getting its bytes back. It is signalled when this is destroyed.
struct SignalEvent {
  void operator()(EFI_EVENT Handle) const { Ignore(gBS->SignalEvent(Handle)); }
};
using RecycleSignal = std::unique_ptr<OpaqueEvent, SignalEvent>;
