#include "ipv4_stack/igmp.h"

#include "ipv4_stack/output.h"
#include "ipv4_stack/service.h"
#include "net/checksum.h"
#include "net/ip4_address.h"

namespace {

enum class IgmpType : UINT8 { Query = 0x11, Version1Report = 0x12, Version2Report = 0x16, Leave = 0x17 };

struct IgmpMessage {
  IgmpType Type;
  UINT8 MaxRespTime;  // in tenths of a second; 0 in a version 1 query
  UINT16 Checksum;
  EFI_IPv4_ADDRESS Group;
};
static_assert(sizeof(IgmpMessage) == 8);

constexpr UINT32 AllSystems = ToHostOrder({224, 0, 0, 1});
constexpr UINT32 AllRouters = ToHostOrder({224, 0, 0, 2});
constexpr std::array<UINT8, 4> mIp4RouterAlertOption{0x94, 0x04, 0x00, 0x00};

constexpr Lifetime RepeatReportDelay{10};
constexpr Lifetime Version1Period{400};
constexpr UINT32 Version1MaxRespTime = 100;
constexpr UINT32 TenthsPerTick = 10;

bool SpeaksVersion1(const IP4_IGMP_STATE& IgmpCtrl) { return IgmpCtrl.Igmpv1QuerySeen.Ticks() != 0; }

EFI_STATUS Ip4IgmpSendMessage(IP4_SERVICE_CONTEXT& Service, UINT32 Dst, IgmpType Type, UINT32 Group) {
  IgmpMessage Message{.Type = Type, .Group = ToIp4Address(Group)};
  Message.Checksum = NetChecksumField(NetblockChecksum(BytesOf(Message)));
  NBUF Packet = TRY(NetbufAlloc(sizeof(Message)));
  CopyBytes(FragmentBytes(Packet.Blocks().front()), BytesOf(Message));
  const Ip4Options RouterAlert = TRY(Ip4Options::Parse(mIp4RouterAlertOption));
  Ip4Datagram Datagram{{.Ttl = 1, .Protocol = Ip4ProtocolIgmp, .Dst = Dst}, RouterAlert, std::move(Packet)};
  return Ip4SendDatagram(Service, Datagram);
}

EFI_STATUS Ip4IgmpSendReport(IP4_SERVICE_CONTEXT& Service, UINT32 Group) {
  const IgmpType Type =
      SpeaksVersion1(Service.IgmpCtrl) ? IgmpType::Version1Report : IgmpType::Version2Report;
  return Ip4IgmpSendMessage(Service, Group, Type, Group);
}

EFI_STATUS AddGroup(IP4_SERVICE_CONTEXT& Service, IP4_IGMP_GROUP Group) {
  Vector<IP4_IGMP_GROUP>& Groups = Service.IgmpCtrl.Groups;
  Group.Mac = TRY(Service.Link.Ip4MulticastLinkAddress(Group.Address));
  TRY(Groups.Reserve(Groups.size() + 1));
  TRY(Service.Link.OpenFilter(Group.Mac));
  return Groups.Insert(0, Group);
}

void HearQuery(IP4_IGMP_STATE& IgmpCtrl, UINT32 Asked, UINT32 MaxRespTime) {
  if (MaxRespTime == 0) {
    IgmpCtrl.Igmpv1QuerySeen = Version1Period;
    MaxRespTime = Version1MaxRespTime;
  }
  if (Asked == AllSystems) {
    return;
  }
  const UINT32 Delay = std::max(MaxRespTime / TenthsPerTick, 1U);
  for (IP4_IGMP_GROUP& Group : IgmpCtrl.Groups) {
    const UINT32 Pending = Group.DelayTime.Ticks();
    if ((Asked == 0 || Asked == Group.Address) && (Pending == 0 || Pending > Delay)) {
      Group.DelayTime = Lifetime(Delay);
    }
  }
}

// Another member has answered, so this host need neither report nor say when it leaves.
void HearReport(IP4_IGMP_STATE& IgmpCtrl, UINT32 Reported) {
  IP4_IGMP_GROUP* Group = Ip4LookupGroup(IgmpCtrl, Reported);
  if (Group != nullptr && Group->DelayTime.Ticks() != 0) {
    Group->DelayTime = Lifetime();
    Group->ReportByUs = false;
  }
}

}  // namespace

IP4_IGMP_GROUP* Ip4LookupGroup(IP4_IGMP_STATE& IgmpCtrl, UINT32 Address) {
  return FindIf(IgmpCtrl.Groups, [Address](const IP4_IGMP_GROUP& Group) { return Group.Address == Address; });
}

EFI_STATUS Ip4IgmpStart(IP4_SERVICE_CONTEXT& Service) { return AddGroup(Service, {.Address = AllSystems}); }

EFI_STATUS Ip4IgmpJoin(IP4_SERVICE_CONTEXT& Service, UINT32 Address) {
  if (Ip4LookupGroup(Service.IgmpCtrl, Address) == nullptr) {
    TRY(Ip4IgmpSendReport(Service, Address));
  }
  // Looked up again, since sending runs callbacks.
  if (IP4_IGMP_GROUP* Group = Ip4LookupGroup(Service.IgmpCtrl, Address)) {
    ++Group->RefCnt;
    return EFI_SUCCESS;
  }
  return AddGroup(Service, {.Address = Address, .DelayTime = RepeatReportDelay, .ReportByUs = true});
}

EFI_STATUS Ip4IgmpLeave(IP4_SERVICE_CONTEXT& Service, UINT32 Address) {
  Vector<IP4_IGMP_GROUP>& Groups = Service.IgmpCtrl.Groups;
  IP4_IGMP_GROUP* Held = Ip4LookupGroup(Service.IgmpCtrl, Address);
  if (Held == nullptr) {
    return EFI_NOT_FOUND;
  }
  if (Held->RefCnt > 1) {
    --Held->RefCnt;
    return EFI_SUCCESS;
  }
  const IP4_IGMP_GROUP Group = *Held;
  if (std::ranges::count(Groups, Group.Mac, &IP4_IGMP_GROUP::Mac) == 1) {
    TRY(Service.Link.CloseFilter(Group.Mac));
  }
  Groups.EraseIf([Address](const IP4_IGMP_GROUP& Other) { return Other.Address == Address; });
  if (Group.ReportByUs && !SpeaksVersion1(Service.IgmpCtrl)) {
    Ignore(Ip4IgmpSendMessage(Service, AllRouters, IgmpType::Leave, Address));
  }
  return EFI_SUCCESS;
}

EFI_STATUS Ip4IgmpInput(IP4_IGMP_STATE& IgmpCtrl, const NBUF& Packet) {
  const IgmpMessage Message = TRY(NetbufRead<IgmpMessage>(Packet));
  if (NetbufChecksum(Packet) != NetChecksumIntact) {
    return EFI_INVALID_PARAMETER;
  }
  if (Message.Type == IgmpType::Query) {
    HearQuery(IgmpCtrl, ToHostOrder(Message.Group), Message.MaxRespTime);
  } else if (Message.Type == IgmpType::Version1Report || Message.Type == IgmpType::Version2Report) {
    HearReport(IgmpCtrl, ToHostOrder(Message.Group));
  }
  return EFI_SUCCESS;
}

void Ip4IgmpTick(IP4_SERVICE_CONTEXT& Service) {
  IP4_IGMP_STATE& IgmpCtrl = Service.IgmpCtrl;
  IgmpCtrl.Igmpv1QuerySeen.Tick();
  for (IP4_IGMP_GROUP& Group : IgmpCtrl.Groups) {
    Group.IsReportDue = Group.DelayTime.Tick();
  }
  while (auto* Group = FindIf(IgmpCtrl.Groups, [](const IP4_IGMP_GROUP& Next) { return Next.IsReportDue; })) {
    Group->IsReportDue = false;
    Group->ReportByUs = true;
    Ignore(Ip4IgmpSendReport(Service, Group->Address));
  }
}
