/*
 * Plays the far end of a network cable. Frames that the machine sends come to Carry, which records
 * them for TakeSent and may answer ARP or, once a user network has joined, hands them to that
 * network instead. Frames for the machine go in through Arrive, from Inject or from the network's
 * callback. Loses applies to the user network's traffic in both directions, not to injected
 * frames.
 */
#include "support/scripted_link.h"

#include <algorithm>

#include "base/memory.h"
#include "base/result.h"

namespace {

// The layout of a frame's first 14 bytes, 6 + 6 + 2, so order and sizes must stay.
struct LinkHeader {
  host::MacAddress Destination;
  host::MacAddress Source;
  UINT16 BigEndianType;
};

struct ArpPacket {
  // Address types, address lengths and the high byte of the operation, which a reply shares with
  // its request.
  std::array<UINT8, 7> Front;
  UINT8 Operation;
  host::MacAddress SenderHardware;
  EFI_IPv4_ADDRESS SenderIp;
  host::MacAddress TargetHardware;
  EFI_IPv4_ADDRESS TargetIp;
};

constexpr UINT8 ArpRequest = 1;
constexpr UINT8 ArpReply = 2;

}  // namespace

LinkFrame LinkFrame::Parse(std::span<const UINT8> Bytes) {
  const auto Header = LoadUnaligned<LinkHeader>(Bytes.data());
  // On the wire the high byte comes first: 08 06 loads as 0x0608 and is swapped to 0x0806.
  return {Header.Destination,
          Header.Source,
          std::byteswap(Header.BigEndianType),
          {Bytes.begin() + sizeof(Header), Bytes.end()}};
}

std::vector<UINT8> LinkFrame::Bytes() const {
  std::vector<UINT8> Whole(sizeof(LinkHeader));
  StoreUnaligned(Whole.data(), LinkHeader{Destination, Source, std::byteswap(Type)});
  Whole.insert(Whole.end(), Payload.begin(), Payload.end());
  return Whole;
}

host::MacAddress ScriptedLink::NeighbourAddress(EFI_IPv4_ADDRESS Ip) {
  return {0x52, 0x55, Ip.Addr[0], Ip.Addr[1], Ip.Addr[2], Ip.Addr[3]};
}

EFI_STATUS ScriptedLink::Connect() {
  return mMachine.Boot().ConnectController(Handle(), nullptr, nullptr, true);
}

EFI_STATUS ScriptedLink::Disconnect() {
  return mMachine.Boot().DisconnectController(Handle(), nullptr, nullptr);
}

void ScriptedLink::Inject(UINT16 Type, std::span<const UINT8> Payload,
                          std::optional<host::MacAddress> Destination) {
  Arrive(LinkFrame{Destination.value_or(Address()),
                   NeighbourAddress({10, 0, 2, 2}),
                   Type,
                   {Payload.begin(), Payload.end()}}
             .Bytes());
}

std::vector<LinkFrame> ScriptedLink::TakeSent(UINT16 Type) {
  const auto IsWanted = [Type](const LinkFrame& Frame) { return Frame.Type == Type; };
  std::vector<LinkFrame> Taken;
  std::ranges::copy_if(mSent, std::back_inserter(Taken), IsWanted);
  // Frames of other types stay, in order, for a later call.
  std::erase_if(mSent, IsWanted);
  return Taken;
}

void ScriptedLink::JoinUserNetwork(const std::filesystem::path& TftpFolder) {
  const auto ToMachine = [this](std::span<const UINT8> Bytes) {
    if (!IsLost(Bytes)) {
      Arrive(Bytes);
    }
  };
  mNetwork.emplace(ToMachine, TftpFolder);
}

EFI_STATUS ScriptedLink::Carry(std::span<const UINT8> Bytes) {
  // An error set by the test returns here, before the frame is recorded or shown to OnSent.
  TRY(TransmitStatus);
  const LinkFrame Frame = LinkFrame::Parse(Bytes);
  if (!mNetwork) {
    mSent.push_back(Frame);
    AnswerArp(Frame);
  } else if (!IsLost(Bytes)) {
    mNetwork->Take(Bytes);
  }
  // Lost frames are shown too, as the machine did send them.
  if (OnSent) {
    OnSent(Frame);
  }
  return EFI_SUCCESS;
}

EFI_STATUS ScriptedLink::ReceiveFilters(UINT32 Enable, UINT32 Disable, BOOLEAN ResetGroups, UINTN GroupCount,
                                        const EFI_MAC_ADDRESS* Groups) {
  TRY(FilterStatus);
  return EthernetPort::ReceiveFilters(Enable, Disable, ResetGroups, GroupCount, Groups);
}

void ScriptedLink::AnswerArp(const LinkFrame& Request) {
  if (!AnswersArp || Request.Type != EtherTypeArp) {
    return;
  }
  const auto Asked = LoadUnaligned<ArpPacket>(Request.Payload.data());
  if (Asked.Operation == ArpRequest) {
    // The address asked for becomes the sender, and the asker becomes the target.
    const ArpPacket Reply{
        Asked.Front,          ArpReply,      NeighbourAddress(Asked.TargetIp), Asked.TargetIp,
        Asked.SenderHardware, Asked.SenderIp};
    Inject(EtherTypeArp, BytesOf(Reply));
  }
}
