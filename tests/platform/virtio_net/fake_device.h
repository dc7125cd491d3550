// A virtio-net device behind a modern virtio-mmio transport, as small as the driver's tests need. It uses
// the driver's queues straight from memory, and, like QEMU's, asks for a notice of new receive buffers only
// once it has run out of them.
#pragma once

#include <cstring>
#include <deque>
#include <vector>

#include "host/machine.h"
#include "virtio_net/split_queue.h"

class FakeNetworkDevice : public host::Device, public host::Registers {
public:
  static constexpr UINTN Base = 0x0A000000;
  static constexpr UINTN HeaderSize = 12;

  struct Queue {
    UINT32 Size = 0;
    UINT64 Descriptors = 0;
    UINT64 Available = 0;
    UINT64 Used = 0;
    bool Ready = false;
    UINT16 NextAvailable = 0;
    UINT16 NextUsed = 0;
  };

  explicit FakeNetworkDevice(host::Machine& Owner) { Owner.ClaimRegisters(Base, 0x200, *this); }

  // A frame comes down the cable: false when the device had no buffer for it and so dropped it.
  bool Arrive(const std::vector<UINT8>& Frame);
  // Sends whatever the driver has offered, unless told to hold it back.
  void SendOffered();

  UINT64 ReadRegister(UINTN Offset, UINTN Width) override;
  void WriteRegister(UINTN Offset, UINTN Width, UINT64 Value) override;

  std::array<UINT8, 6> Address{0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
  bool IsPresent = true;  // or else the transport has no device behind it
  bool LinkUp = true;
  bool HoldsTransmits = false;
  UINT32 Status = 0;
  std::array<Queue, 2> Queues;
  std::array<UINTN, 2> Notices{};
  std::deque<std::vector<UINT8>> Sent;  // the frames, without the device's header
  // Makes the next frame received or sent hand back a buffer beyond the queue.
  bool GivesBackWrongBuffer = false;

private:
  UINT16* AvailableRing(const Queue& Of) const;
  virtio_net::VirtqDescriptor& Descriptor(const Queue& Of, UINT16 Id) const;
  void Use(Queue& Of, UINT32 Id, UINT32 Length) const;
  bool HasOffered(const Queue& Of) const;
  void SetNoticeWanted(Queue& Of, bool Wanted) const;

  UINT32 mFeatureSelect = 0;
  UINT32 mDriverFeatureSelect = 0;
  UINT64 mDriverFeatures = 0;
  UINT32 mQueueSelect = 0;
};

namespace fake_device {

inline constexpr UINT64 Offered =
    UINT64{1} << 5 | UINT64{1} << 16 | UINT64{1} << 32;  // MAC, status, VERSION_1

template <typename T>
T* At(UINT64 Address) {
  return reinterpret_cast<T*>(static_cast<UINTN>(Address));
}

}  // namespace fake_device

inline UINT16* FakeNetworkDevice::AvailableRing(const Queue& Of) const {
  return fake_device::At<UINT16>(Of.Available);
}

inline virtio_net::VirtqDescriptor& FakeNetworkDevice::Descriptor(const Queue& Of, UINT16 Id) const {
  return fake_device::At<virtio_net::VirtqDescriptor>(Of.Descriptors)[Id];
}

inline bool FakeNetworkDevice::HasOffered(const Queue& Of) const {
  return Of.Ready && AvailableRing(Of)[1] != Of.NextAvailable;
}

inline void FakeNetworkDevice::SetNoticeWanted(Queue& Of, bool Wanted) const {
  fake_device::At<UINT16>(Of.Used)[0] = Wanted ? 0 : virtio_net::VirtqUsedNoNotify;
}

inline void FakeNetworkDevice::Use(Queue& Of, UINT32 Id, UINT32 Length) const {
  auto* Used = fake_device::At<UINT16>(Of.Used);
  auto* Elements = reinterpret_cast<virtio_net::VirtqUsedElement*>(Used + 2);
  Elements[Of.NextUsed % Of.Size] = {Id, Length};
  __atomic_store_n(&Used[1], ++Of.NextUsed, __ATOMIC_RELEASE);
}

inline bool FakeNetworkDevice::Arrive(const std::vector<UINT8>& Frame) {
  Queue& Receive = Queues[0];
  if (!HasOffered(Receive)) {
    SetNoticeWanted(Receive, true);
    return false;
  }
  const UINT16 Id = AvailableRing(Receive)[2 + Receive.NextAvailable++ % Receive.Size];
  const virtio_net::VirtqDescriptor& Buffer = Descriptor(Receive, Id);
  if ((Buffer.Flags & virtio_net::VirtqDescriptorWrite) == 0 || Buffer.Length < HeaderSize + Frame.size()) {
    return false;
  }
  std::memset(fake_device::At<UINT8>(Buffer.Address), 0, HeaderSize);
  std::memcpy(fake_device::At<UINT8>(Buffer.Address) + HeaderSize, Frame.data(), Frame.size());
  Use(Receive, std::exchange(GivesBackWrongBuffer, false) ? Receive.Size : Id,
      static_cast<UINT32>(HeaderSize + Frame.size()));
  SetNoticeWanted(Receive, !HasOffered(Receive));
  return true;
}

inline void FakeNetworkDevice::SendOffered() {
  Queue& Transmit = Queues[1];
  while (HasOffered(Transmit)) {
    const UINT16 Id = AvailableRing(Transmit)[2 + Transmit.NextAvailable++ % Transmit.Size];
    const virtio_net::VirtqDescriptor& Buffer = Descriptor(Transmit, Id);
    const UINT8* Bytes = fake_device::At<UINT8>(Buffer.Address);
    Sent.emplace_back(Bytes + HeaderSize, Bytes + Buffer.Length);
    Use(Transmit, std::exchange(GivesBackWrongBuffer, false) ? Transmit.Size : Id, 0);
  }
}

inline UINT64 FakeNetworkDevice::ReadRegister(UINTN Offset, UINTN Width) {
  if (Offset >= 0x100) {
    const UINTN Field = Offset - 0x100;
    if (Field < Address.size()) {
      return Address[Field];
    }
    return Field == 6 && Width == 2 ? UINT64{LinkUp} : 0;
  }
  const Queue& Selected = Queues.at(mQueueSelect);
  switch (Offset) {
    case 0x000: return 0x74726976;
    case 0x004: return 2;
    case 0x008: return IsPresent ? 1 : 0;
    case 0x010: return static_cast<UINT32>(fake_device::Offered >> (32 * mFeatureSelect));
    case 0x034: return 256;
    case 0x044: return Selected.Ready;
    case 0x070: return Status;
    default: return 0;
  }
}

inline void FakeNetworkDevice::WriteRegister(UINTN Offset, UINTN, UINT64 Value) {
  Queue& Selected = Queues.at(mQueueSelect < 2 ? mQueueSelect : 0);
  const auto SetHalf = [Value](UINT64& Address, bool High) {
    Address = High ? (Address & 0xFFFFFFFF) | Value << 32 : (Address & ~UINT64{0xFFFFFFFF}) | Value;
  };
  switch (Offset) {
    case 0x014: mFeatureSelect = static_cast<UINT32>(Value) & 1; break;
    case 0x020: mDriverFeatures |= Value << (32 * mDriverFeatureSelect); break;
    case 0x024: mDriverFeatureSelect = static_cast<UINT32>(Value) & 1; break;
    case 0x030: mQueueSelect = static_cast<UINT32>(Value); break;
    case 0x038: Selected.Size = static_cast<UINT32>(Value); break;
    case 0x044: Selected.Ready = Value != 0; break;
    case 0x050:
      ++Notices.at(Value);
      if (Value == 1 && !HoldsTransmits) {
        SendOffered();
      }
      if (Value == 0) {
        SetNoticeWanted(Queues[0], !HasOffered(Queues[0]));
      }
      break;
    case 0x070:
      // A driver that takes what was never offered is refused.
      Status = static_cast<UINT32>(Value);
      if (Value == 0) {
        Queues = {};
        mDriverFeatures = 0;
      } else if ((mDriverFeatures & ~fake_device::Offered) != 0) {
        Status &= ~UINT32{8};
      }
      break;
    case 0x080:
    case 0x084: SetHalf(Selected.Descriptors, Offset == 0x084); break;
    case 0x090:
    case 0x094: SetHalf(Selected.Available, Offset == 0x094); break;
    case 0x0A0:
    case 0x0A4: SetHalf(Selected.Used, Offset == 0x0A4); break;
    default: break;
  }
}
