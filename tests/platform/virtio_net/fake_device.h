// A virtio-net device behind a virtio-mmio transport, legacy or modern, as small as the driver's tests need.
// It uses the driver's queues straight from memory, and, like QEMU's, asks for a notice of new receive
// buffers only once it has run out of them. With a control queue it filters as QEMU does, passing every frame
// after a reset until told otherwise; without one it is as strict as the standard lets a device be, and
// passes only frames to its own address and broadcasts. It fails the test of a driver that takes the steps
// of VIRTIO 1.x's initialisation out of their order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

#include "host/machine.h"
#include "virtio_net/split_queue.h"

namespace fake_device {

using Address = std::array<UINT8, 6>;

inline constexpr UINT64 Mac = UINT64{1} << 5;
inline constexpr UINT64 MergeableBuffers = UINT64{1} << 15;
inline constexpr UINT64 Status = UINT64{1} << 16;
inline constexpr UINT64 ControlQueue = UINT64{1} << 17;
inline constexpr UINT64 ControlReceive = UINT64{1} << 18;
inline constexpr UINT64 ControlAddress = UINT64{1} << 23;
inline constexpr UINT64 AnyLayout = UINT64{1} << 27;
inline constexpr UINT64 Version1 = UINT64{1} << 32;
inline constexpr UINT64 Controls = ControlQueue | ControlReceive | ControlAddress;

inline constexpr UINT32 Acknowledge = 1;
inline constexpr UINT32 DriverFound = 2;
inline constexpr UINT32 DriverOk = 4;
inline constexpr UINT32 FeaturesOk = 8;
inline constexpr UINT32 Failed = 128;
inline constexpr Address Broadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

template <typename T>
T* At(UINT64 Where) {
  return reinterpret_cast<T*>(static_cast<UINTN>(Where));
}

}  // namespace fake_device

class FakeNetworkDevice : public host::Device, public host::Registers {
public:
  static constexpr UINTN Base = 0x0A000000;
  static constexpr fake_device::Address Permanent{0x52, 0x54, 0x00, 0x12, 0x34, 0x56};

  struct Kind {
    bool Legacy;
    bool HasControlQueue;
  };

  struct Queue {
    UINT32 Size = 0;
    UINT64 Descriptors = 0;
    UINT64 Available = 0;
    UINT64 Used = 0;
    bool Ready = false;
    UINT16 NextAvailable = 0;
    UINT16 NextUsed = 0;
    UINT32 LegacyAlignment = 0;
  };

  FakeNetworkDevice(host::Machine& Owner, Kind Made)
      : Offered(fake_device::Mac | fake_device::MergeableBuffers | fake_device::Status |
                (Made.Legacy ? fake_device::AnyLayout : fake_device::Version1) |
                (Made.HasControlQueue ? fake_device::Controls : 0)),
        mLegacy(Made.Legacy) {
    Owner.ClaimRegisters(Base, 0x200, *this);
  }

  // A frame comes down the cable: false when the device dropped it, since its filters did not pass it or it
  // had no buffer for it.
  bool Arrive(const std::vector<UINT8>& Frame);
  // Sends whatever the driver has offered, unless told to hold it back.
  void SendOffered();
  // Answers the commands that the driver has offered.
  void AnswerCommands();

  bool Negotiated(UINT64 Feature) const { return (DriverFeatures & Feature) != 0; }
  // The legacy header lacks the count of buffers unless they may be merged.
  UINTN HeaderSize() const { return mLegacy && !Negotiated(fake_device::MergeableBuffers) ? 10 : 12; }

  UINT64 ReadRegister(UINTN Offset, UINTN Width) override;
  void WriteRegister(UINTN Offset, UINTN Width, UINT64 Value) override;

  const UINT64 Offered;
  fake_device::Address Address = Permanent;
  bool IsPresent = true;  // or else the transport has no device behind it
  bool LinkUp = true;
  bool HoldsTransmits = false;
  bool HoldsCommands = false;
  bool RefusesCommands = false;
  // Chooses commands to refuse, each its class, its code and its data.
  std::function<bool(std::span<const UINT8> Command)> Refuses;
  bool FinishesResets = true;  // or else the status stays as it was
  UINT32 Status = 0;
  UINT64 DriverFeatures = 0;
  std::array<Queue, 3> Queues;
  std::array<UINTN, 3> Notices{};
  std::deque<std::vector<UINT8>> Sent;  // the frames, without the device's header
  // Makes the next frame received or sent hand back a buffer beyond the queue.
  bool GivesBackWrongBuffer = false;

  // What the control queue set, as QEMU has it after a reset.
  bool Promiscuous = true;
  bool AllMulticast = false;
  std::vector<fake_device::Address> UnicastTable;
  std::vector<fake_device::Address> GroupTable;

private:
  UINT16* AvailableRing(const Queue& Of) const;
  virtio_net::VirtqDescriptor& Descriptor(const Queue& Of, UINT16 Id) const;
  void Use(Queue& Of, UINT32 Id, UINT32 Length) const;
  bool HasOffered(const Queue& Of) const;
  UINT16 TakeOffered(Queue& Of) const;
  void SetNoticeWanted(Queue& Of, bool Wanted) const;
  bool Passes(std::span<const UINT8> Frame) const;
  void CheckStatus(UINT32 Now, UINT32 Written) const;
  void CheckStep(UINT32 After, UINT32 Before, const char* Step) const;
  bool Carry(std::span<const UINT8> Command);
  void Reset();
  void PlaceLegacyQueue(Queue& Placed, UINT32 PageNumber) const;

  const bool mLegacy;
  UINT32 mFeatureSelect = 0;
  UINT32 mDriverFeatureSelect = 0;
  UINT32 mQueueSelect = 0;
  UINT32 mPageSize = 0;
};

inline void PrintTo(const FakeNetworkDevice::Kind& Made, std::ostream* Out) {
  *Out << (Made.Legacy ? "legacy" : "modern") << (Made.HasControlQueue ? ", with" : ", without")
       << " a control queue";
}

inline UINT16* FakeNetworkDevice::AvailableRing(const Queue& Of) const {
  return fake_device::At<UINT16>(Of.Available);
}

inline virtio_net::VirtqDescriptor& FakeNetworkDevice::Descriptor(const Queue& Of, UINT16 Id) const {
  return fake_device::At<virtio_net::VirtqDescriptor>(Of.Descriptors)[Id];
}

inline bool FakeNetworkDevice::HasOffered(const Queue& Of) const {
  return Of.Ready && AvailableRing(Of)[1] != Of.NextAvailable;
}

inline UINT16 FakeNetworkDevice::TakeOffered(Queue& Of) const {
  return AvailableRing(Of)[2 + Of.NextAvailable++ % Of.Size];
}

// A queue that is not set up has no ring to say it in.
inline void FakeNetworkDevice::SetNoticeWanted(Queue& Of, bool Wanted) const {
  if (Of.Ready) {
    fake_device::At<UINT16>(Of.Used)[0] = Wanted ? 0 : virtio_net::VirtqUsedNoNotify;
  }
}

inline void FakeNetworkDevice::Use(Queue& Of, UINT32 Id, UINT32 Length) const {
  auto* Used = fake_device::At<UINT16>(Of.Used);
  auto* Elements = reinterpret_cast<virtio_net::VirtqUsedElement*>(Used + 2);
  Elements[Of.NextUsed % Of.Size] = {Id, Length};
  __atomic_store_n(&Used[1], ++Of.NextUsed, __ATOMIC_RELEASE);
}

// A frame too short to have a destination is not filtered.
inline bool FakeNetworkDevice::Passes(std::span<const UINT8> Frame) const {
  fake_device::Address Destination;
  if (Frame.size() < Destination.size()) {
    return true;
  }
  std::copy_n(Frame.begin(), Destination.size(), Destination.begin());
  const auto Holds = [&Destination](const std::vector<fake_device::Address>& Table) {
    return std::ranges::find(Table, Destination) != Table.end();
  };
  if (Destination == Address || Destination == fake_device::Broadcast) {
    return true;
  }
  if (!Negotiated(fake_device::ControlReceive)) {
    return false;
  }
  if ((Destination[0] & 1) == 0) {
    return Promiscuous || Holds(UnicastTable);
  }
  return Promiscuous || AllMulticast || Holds(GroupTable);
}

inline bool FakeNetworkDevice::Arrive(const std::vector<UINT8>& Frame) {
  if (!Passes(Frame)) {
    return false;
  }
  Queue& Receive = Queues[0];
  if (!HasOffered(Receive)) {
    SetNoticeWanted(Receive, true);
    return false;
  }
  const UINT16 Id = TakeOffered(Receive);
  const virtio_net::VirtqDescriptor& Buffer = Descriptor(Receive, Id);
  if ((Buffer.Flags & virtio_net::VirtqDescriptorWrite) == 0 || Buffer.Length < HeaderSize() + Frame.size()) {
    return false;
  }
  std::memset(fake_device::At<UINT8>(Buffer.Address), 0, HeaderSize());
  std::memcpy(fake_device::At<UINT8>(Buffer.Address) + HeaderSize(), Frame.data(), Frame.size());
  Use(Receive, std::exchange(GivesBackWrongBuffer, false) ? Receive.Size : Id,
      static_cast<UINT32>(HeaderSize() + Frame.size()));
  SetNoticeWanted(Receive, !HasOffered(Receive));
  return true;
}

inline void FakeNetworkDevice::SendOffered() {
  Queue& Transmit = Queues[1];
  while (HasOffered(Transmit)) {
    const UINT16 Id = TakeOffered(Transmit);
    const virtio_net::VirtqDescriptor& Buffer = Descriptor(Transmit, Id);
    const UINT8* Bytes = fake_device::At<UINT8>(Buffer.Address);
    Sent.emplace_back(Bytes + HeaderSize(), Bytes + Buffer.Length);
    Use(Transmit, std::exchange(GivesBackWrongBuffer, false) ? Transmit.Size : Id, 0);
  }
}

// A command is its class, its code and its data, in any layout, followed by a byte of room for the answer.
inline void FakeNetworkDevice::AnswerCommands() {
  Queue& Control = Queues[2];
  while (HasOffered(Control)) {
    const UINT16 Id = TakeOffered(Control);
    const virtio_net::VirtqDescriptor& Request = Descriptor(Control, Id);
    const virtio_net::VirtqDescriptor& Answer = Descriptor(Control, Request.Next);
    const bool IsWellFormed = (Request.Flags & virtio_net::VirtqDescriptorNext) != 0 &&
                              (Request.Flags & virtio_net::VirtqDescriptorWrite) == 0 &&
                              (Answer.Flags & virtio_net::VirtqDescriptorWrite) != 0 && Answer.Length == 1;
    const std::span<const UINT8> Command{fake_device::At<const UINT8>(Request.Address), Request.Length};
    const bool Done = IsWellFormed && !RefusesCommands && !(Refuses && Refuses(Command)) && Carry(Command);
    *fake_device::At<UINT8>(Answer.Address) = Done ? 0 : 1;
    Use(Control, Id, 1);
  }
}

inline bool FakeNetworkDevice::Carry(std::span<const UINT8> Command) {
  if (Command.size() < 2) {
    return false;
  }
  std::span<const UINT8> Data = Command.subspan(2);
  const auto ReadTable = [&Data](std::vector<fake_device::Address>& Table) {
    UINT32 Count = 0;
    if (Data.size() < sizeof(Count)) {
      return false;
    }
    std::memcpy(&Count, Data.data(), sizeof(Count));
    if (Data.size() - sizeof(Count) < Count * UINTN{6}) {
      return false;
    }
    Table.resize(Count);
    for (UINT32 Index = 0; Index < Count; ++Index) {
      std::copy_n(Data.begin() + sizeof(Count) + Index * UINTN{6}, 6, Table[Index].begin());
    }
    Data = Data.subspan(sizeof(Count) + Count * UINTN{6});
    return true;
  };
  switch (Command[0] << 8 | Command[1]) {
    case 0x0000: Promiscuous = Data.size() == 1 && Data[0] != 0; return Data.size() == 1;
    case 0x0001: AllMulticast = Data.size() == 1 && Data[0] != 0; return Data.size() == 1;
    case 0x0100: return ReadTable(UnicastTable) && ReadTable(GroupTable) && Data.empty();
    case 0x0101:
      if (!Negotiated(fake_device::ControlAddress) || Data.size() != Address.size()) {
        return false;
      }
      std::copy(Data.begin(), Data.end(), Address.begin());
      return true;
    default: return false;
  }
}

// Each write of the status sets the next bit of the standard's order, or FAILED; a legacy device has no
// FEATURES_OK.
inline void FakeNetworkDevice::CheckStatus(UINT32 Now, UINT32 Written) const {
  std::vector<UINT32> Order{fake_device::Acknowledge, fake_device::DriverFound, fake_device::FeaturesOk,
                            fake_device::DriverOk};
  if (mLegacy) {
    std::erase(Order, fake_device::FeaturesOk);
  }
  const auto Next = std::ranges::find_if(Order, [Now](UINT32 Bit) { return (Now & Bit) == 0; });
  const bool InOrder =
      Written == (Now | fake_device::Failed) || (Next != Order.end() && Written == (Now | *Next));
  EXPECT_TRUE(InOrder) << "status " << Written << " written over " << Now << ", out of VIRTIO's order";
}

// A step of the initialisation that comes after the status bit After and before Before.
inline void FakeNetworkDevice::CheckStep(UINT32 After, UINT32 Before, const char* Step) const {
  EXPECT_TRUE((Status & After) != 0 && (Status & Before) == 0)
      << Step << " with the status at " << Status << ", out of VIRTIO's order";
}

// As QEMU does: the station address comes back, and every frame passes until the driver says otherwise.
inline void FakeNetworkDevice::Reset() {
  Queues = {};
  DriverFeatures = 0;
  Address = Permanent;
  Promiscuous = true;
  AllMulticast = false;
  UnicastTable.clear();
  GroupTable.clear();
}

// The legacy transport's queue lies in one block from the page that it names: the descriptors, the available
// ring, and the used ring at the driver's alignment.
inline void FakeNetworkDevice::PlaceLegacyQueue(Queue& Placed, UINT32 PageNumber) const {
  Placed.Ready = PageNumber != 0 && mPageSize != 0 && Placed.LegacyAlignment != 0;
  if (!Placed.Ready) {
    return;
  }
  const auto AlignedUp = [&Placed](UINT64 Where) {
    return (Where + Placed.LegacyAlignment - 1) / Placed.LegacyAlignment * Placed.LegacyAlignment;
  };
  Placed.Descriptors = UINT64{PageNumber} * mPageSize;
  Placed.Available = Placed.Descriptors + sizeof(virtio_net::VirtqDescriptor) * Placed.Size;
  Placed.Used = AlignedUp(Placed.Available + sizeof(UINT16) * (3 + Placed.Size));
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
  const bool HasQueue = mQueueSelect < 2 || (Offered & fake_device::ControlQueue) != 0;
  switch (Offset) {
    case 0x000: return 0x74726976;
    case 0x004: return mLegacy ? 1 : 2;
    case 0x008: return IsPresent ? 1 : 0;
    case 0x010:
      return mLegacy && mFeatureSelect != 0 ? 0 : static_cast<UINT32>(Offered >> (32 * mFeatureSelect));
    case 0x034: return HasQueue ? 256 : 0;
    case 0x044: return mLegacy ? 0 : Selected.Ready;
    case 0x070: return Status;
    default: return 0;
  }
}

inline void FakeNetworkDevice::WriteRegister(UINTN Offset, UINTN, UINT64 Value) {
  Queue& Selected = Queues.at(mQueueSelect < Queues.size() ? mQueueSelect : 0);
  const auto SetHalf = [Value](UINT64& Where, bool High) {
    Where = High ? (Where & 0xFFFFFFFF) | Value << 32 : (Where & ~UINT64{0xFFFFFFFF}) | Value;
  };
  const auto Word = static_cast<UINT32>(Value);
  // The registers that only one of the two transports has.
  const bool IsLegacyOnly = Offset == 0x028 || Offset == 0x03C || Offset == 0x040;
  const bool IsModernOnly = Offset == 0x044 || (Offset >= 0x080 && Offset < 0x100);
  if (mLegacy ? IsModernOnly : IsLegacyOnly) {
    return;
  }
  switch (Offset) {
    case 0x014: mFeatureSelect = Word & 1; break;
    case 0x020:
      CheckStep(fake_device::DriverFound, fake_device::FeaturesOk | fake_device::DriverOk,
                "features written");
      DriverFeatures |= Value << (32 * mDriverFeatureSelect);
      break;
    case 0x024: mDriverFeatureSelect = Word & 1; break;
    case 0x028: mPageSize = Word; break;
    case 0x030: mQueueSelect = Word; break;
    case 0x038: Selected.Size = Word; break;
    case 0x03C: Selected.LegacyAlignment = Word; break;
    case 0x040:
      CheckStep(fake_device::DriverFound, fake_device::DriverOk, "a queue set up");
      PlaceLegacyQueue(Selected, Word);
      break;
    case 0x044:
      CheckStep(fake_device::FeaturesOk, fake_device::DriverOk, "a queue set up");
      Selected.Ready = Value != 0;
      break;
    case 0x050:
      ++Notices.at(Value);
      if (Value == 1 && !HoldsTransmits) {
        SendOffered();
      }
      if (Value == 2 && !HoldsCommands) {
        AnswerCommands();
      }
      if (Value == 0) {
        SetNoticeWanted(Queues[0], !HasOffered(Queues[0]));
      }
      break;
    case 0x070:
      if (Value == 0) {
        if (FinishesResets) {
          Status = 0;
          Reset();
        }
        break;
      }
      CheckStatus(Status, Word);
      Status = Word;
      // A modern device refuses a driver that takes what was never offered; a legacy one cannot.
      if (!mLegacy && (DriverFeatures & ~Offered) != 0) {
        Status &= ~fake_device::FeaturesOk;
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
