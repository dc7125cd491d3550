/*
 * Drives a virtio device through its memory-mapped registers, from finding it to notifying it of
 * new buffers. Once a device is found, the order is reset, feature negotiation, queue set-up, then
 * Ready, after which the device may work on the queues. The object holds just the base address and
 * the version; progress lives in the device's own status register. The version decides which
 * registers are used, since the legacy transport lacks some and needs others.
 */
#include "virtio_net/transport.h"

#include "base/mmio.h"
#include "base/processor.h"

namespace virtio_net {
namespace {

constexpr UINT32 Magic = 0x74726976;  // "virt"
constexpr UINT32 LegacyVersion = 1;
constexpr UINT32 ModernVersion = 2;

// The registers, by their offsets.
constexpr UINTN MagicValue = 0x000;
constexpr UINTN Version = 0x004;
constexpr UINTN DeviceIdRegister = 0x008;
constexpr UINTN DeviceFeatures = 0x010;
constexpr UINTN DeviceFeaturesSelect = 0x014;
constexpr UINTN DriverFeatures = 0x020;
constexpr UINTN DriverFeaturesSelect = 0x024;
constexpr UINTN LegacyGuestPageSize = 0x028;
constexpr UINTN QueueSelect = 0x030;
constexpr UINTN QueueSizeMax = 0x034;
constexpr UINTN QueueSizeRegister = 0x038;
constexpr UINTN LegacyQueueAlign = 0x03C;
constexpr UINTN LegacyQueuePfn = 0x040;
constexpr UINTN QueueReady = 0x044;
constexpr UINTN QueueNotify = 0x050;
constexpr UINTN Status = 0x070;
constexpr UINTN QueueDescriptorsLow = 0x080;
constexpr UINTN QueueDescriptorsHigh = 0x084;
constexpr UINTN QueueAvailableLow = 0x090;
constexpr UINTN QueueAvailableHigh = 0x094;
constexpr UINTN QueueUsedLow = 0x0A0;
constexpr UINTN QueueUsedHigh = 0x0A4;
constexpr UINTN Config = 0x100;

// The legacy device is told this size and multiplies page numbers by it, so SetUpQueue must divide
// by the same value.
constexpr UINT32 PageSize = 4096;
constexpr UINT64 ResetsPerSecond = 10;  // the inverse of the longest wait for one

}  // namespace

// The unsigned difference stays right if the counter wraps. At 62,500,000 ticks a second, a
// PerSecond of 10 waits for 6,250,000 ticks. PerSecond must not be 0.
bool HasPassed(UINT64 Since, UINT64 PerSecond) {
  return ProcessorTimerCount() - Since >= ProcessorTimerFrequency() / PerSecond;
}

std::optional<MmioTransport> MmioTransport::At(UINTN Base, UINT32 DeviceId) {
  if (MemoryMappedRead32(Base + MagicValue) != Magic ||
      MemoryMappedRead32(Base + DeviceIdRegister) != DeviceId) {
    return std::nullopt;
  }
  const UINT32 Found = MemoryMappedRead32(Base + Version);
  if (Found != LegacyVersion && Found != ModernVersion) {
    return std::nullopt;
  }
  return MmioTransport(Base, Found == LegacyVersion);
}

UINT32 MmioTransport::Read(UINTN Offset) const { return MemoryMappedRead32(mBase + Offset); }

void MmioTransport::Write(UINTN Offset, UINT32 Value) const {
  // What the device is told must follow whatever was written to memory for it.
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
  MemoryMappedWrite32(mBase + Offset, Value);
}

// Keeps the bits already set, because the driver may not clear one during initialisation, and
// writing 0 would reset the device.
void MmioTransport::AddStatus(UINT32 Bits) const { Write(Status, Read(Status) | Bits); }

EFI_STATUS MmioTransport::Reset() const {
  Write(Status, 0);
  // A modern device may take its time, and shows 0 once it is done.
  const UINT64 Start = ProcessorTimerCount();
  while (Read(Status) != 0) {
    if (HasPassed(Start, ResetsPerSecond)) {
      return EFI_TIMEOUT;
    }
  }
  return EFI_SUCCESS;
}

UINT64 MmioTransport::Offered() const {
  UINT64 Offered = 0;
  // The legacy transport has only the first word.
  for (UINT32 Word = 0; Word < (mLegacy ? 1 : 2); ++Word) {
    Write(DeviceFeaturesSelect, Word);
    // Widened before the shift, so that bit 0 of the second word lands at bit 32, where
    // FeatureVersion1 is.
    Offered |= UINT64{Read(DeviceFeatures)} << (32 * Word);
  }
  return Offered;
}

// Writes the feature selector but leaves the status alone, so it can be asked before a reset.
bool MmioTransport::Offers(UINT64 Needed) const {
  Needed |= Required();
  return (Offered() & Needed) == Needed;
}

void MmioTransport::Fail() const { AddStatus(StatusFailed); }

Result<UINT64> MmioTransport::Negotiate(UINT64 Wanted, UINT64 Needed) const {
  // One bit at a time, as VIRTIO 1.x's initialisation goes.
  AddStatus(StatusAcknowledge);
  AddStatus(StatusDriver);
  Needed |= Required();
  // What is needed need not be repeated in Wanted. Features that the device offers but the driver
  // named in neither are left out.
  const UINT64 Agreed = Offered() & (Wanted | Needed);
  if ((Agreed & Needed) != Needed) {
    return Failure(EFI_UNSUPPORTED);
  }
  for (UINT32 Word = 0; Word < (mLegacy ? 1 : 2); ++Word) {
    Write(DriverFeaturesSelect, Word);
    Write(DriverFeatures, static_cast<UINT32>(Agreed >> (32 * Word)));
  }
  if (mLegacy) {
    // Must come before SetUpQueue, which gives the queue's place as a page number. The legacy
    // transport has no FeaturesOk step, so negotiation ends here.
    Write(LegacyGuestPageSize, PageSize);
    return Agreed;
  }
  AddStatus(StatusFeaturesOk);
  // The device refuses the chosen set by leaving this bit clear, so it has to be read back.
  if ((Read(Status) & StatusFeaturesOk) == 0) {
    return Failure(EFI_UNSUPPORTED);
  }
  return Agreed;
}

UINT16 MmioTransport::QueueSize(UINT16 Index, UINT16 Largest) const {
  Write(QueueSelect, Index);
  // A queue that is already in use counts as unavailable. The legacy transport has no such
  // register.
  if (!mLegacy && Read(QueueReady) != 0) {
    return 0;
  }
  // Capping first keeps the result within 16 bits. A device maximum of 100 gives 64 entries; 1024
  // with Largest at 256 gives 256.
  const UINT32 Most = std::min<UINT32>(Read(QueueSizeMax), Largest);
  // A split queue's size is a power of two.
  return Most == 0 ? 0 : static_cast<UINT16>(std::bit_floor(Most));
}

EFI_STATUS MmioTransport::SetUpQueue(UINT16 Index, const SplitQueue& Queue) const {
  // The page number register has 32 bits, so the queue must start below 16 TiB. Checked before the
  // first write, so a refusal leaves the device untouched.
  if (mLegacy && Queue.DescriptorsAddress() / PageSize > UINT32_MAX) {
    return EFI_UNSUPPORTED;
  }
  Write(QueueSelect, Index);
  Write(QueueSizeRegister, Queue.Size());
  if (mLegacy) {
    Write(LegacyQueueAlign, SplitQueue::Alignment);
    // One page number stands for all three parts: the device works out the rings from the size and
    // alignment, so SplitQueue's layout must follow the same rule. A queue at 0x48003000 is page
    // 0x48003.
    Write(LegacyQueuePfn, static_cast<UINT32>(Queue.DescriptorsAddress() / PageSize));
    return EFI_SUCCESS;
  }
  const auto WriteAddress = [this](UINTN Low, UINTN High, UINT64 Address) {
    Write(Low, static_cast<UINT32>(Address));
    Write(High, static_cast<UINT32>(Address >> 32));
  };
  WriteAddress(QueueDescriptorsLow, QueueDescriptorsHigh, Queue.DescriptorsAddress());
  WriteAddress(QueueAvailableLow, QueueAvailableHigh, Queue.AvailableAddress());
  WriteAddress(QueueUsedLow, QueueUsedHigh, Queue.UsedAddress());
  // Last, because it lets the device use the addresses written above.
  Write(QueueReady, 1);
  return EFI_SUCCESS;
}

void MmioTransport::Ready() const { AddStatus(StatusDriverOk); }

void MmioTransport::Notify(UINT16 Queue) const { Write(QueueNotify, Queue); }

UINT8 MmioTransport::ReadConfig8(UINTN Offset) const { return MemoryMappedRead8(mBase + Config + Offset); }

UINT16 MmioTransport::ReadConfig16(UINTN Offset) const { return MemoryMappedRead16(mBase + Config + Offset); }

}  // namespace virtio_net
