// A virtio-mmio transport, in either of its two versions: the legacy one, which QEMU gives unless told
// otherwise, and the one of the VIRTIO 1.x standard.
#pragma once

#include "base/result.h"
#include "virtio_net/split_queue.h"

namespace virtio_net {

inline constexpr UINT32 NetworkDeviceId = 1;

// The bits of the device status.
inline constexpr UINT32 StatusAcknowledge = 1;
inline constexpr UINT32 StatusDriver = 2;
inline constexpr UINT32 StatusDriverOk = 4;
inline constexpr UINT32 StatusFeaturesOk = 8;
inline constexpr UINT32 StatusFailed = 128;

inline constexpr UINT64 FeatureVersion1 = UINT64{1} << 32;
inline constexpr UINT64 FeatureAnyLayout = UINT64{1} << 27;

// Whether a PerSecond-th of a second has passed since Since, a count of the processor's timer.
bool HasPassed(UINT64 Since, UINT64 PerSecond);

class MmioTransport {
public:
  // The transport at Base, if a device of that kind sits behind it.
  static std::optional<MmioTransport> At(UINTN Base, UINT32 DeviceId);

  bool IsLegacy() const { return mLegacy; }

  // Whether the device has all that Needed names, as far as can be seen without disturbing it.
  bool Offers(UINT64 Needed) const;
  // Stops the device: it forgets its queues and touches memory no more. EFI_TIMEOUT when a modern device has
  // not said within a tenth of a second that it is done, and may still be at work.
  EFI_STATUS Reset() const;
  void Fail() const;
  // After a reset: says that a driver has found the device, takes what the driver wants of what the device
  // has, and gives what was agreed, or EFI_UNSUPPORTED when the device lacks something that Needed names or
  // refuses the rest.
  Result<UINT64> Negotiate(UINT64 Wanted, UINT64 Needed) const;
  // The number of entries that queue Index may have, at most Largest: 0 when there is no such queue.
  UINT16 QueueSize(UINT16 Index, UINT16 Largest) const;
  // EFI_UNSUPPORTED where the legacy transport cannot name the queue's address.
  EFI_STATUS SetUpQueue(UINT16 Index, const SplitQueue& Queue) const;
  void Ready() const;
  void Notify(UINT16 Queue) const;

  UINT8 ReadConfig8(UINTN Offset) const;
  UINT16 ReadConfig16(UINTN Offset) const;

private:
  MmioTransport(UINTN Base, bool Legacy) : mBase(Base), mLegacy(Legacy) {}

  UINT32 Read(UINTN Offset) const;
  void Write(UINTN Offset, UINT32 Value) const;
  void AddStatus(UINT32 Bits) const;
  UINT64 Offered() const;
  UINT64 Required() const { return mLegacy ? 0 : FeatureVersion1; }

  UINTN mBase;
  bool mLegacy;
};

}  // namespace virtio_net
