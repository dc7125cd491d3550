#include "ipv4_stack/addressing.h"

#include "ipv4_stack/service.h"
#include "net/ip4_address.h"

namespace {

using Candidate = const IP4_LINK_INTERFACE&;

// The test is made inline: every datagram received is classified here.
template <typename Predicate>
IP4_LINK_INTERFACE* FindConfigured(IP4_SERVICE_CONTEXT& Service, Predicate IsWanted) {
  return FindIf(Service.Interfaces, [&](Candidate Next) { return Next.Configured && IsWanted(Next); });
}

}  // namespace

CastType Ip4InterfaceCastType(UINT32 Dst, const IP4_LINK_INTERFACE& Interface) {
  if (Dst == Interface.Ip) {
    return CastType::OwnAddress;
  }
  return Dst == Interface.SubnetBroadcast ? CastType::SubnetBroadcast : CastType::NotForUs;
}

CastType Ip4ClassifyDestination(IP4_SERVICE_CONTEXT& Service, UINT32 Dst, UINT32 Src) {
  const IP4_LINK_INTERFACE* Addressed = FindConfigured(Service, [=](Candidate Next) {
    return !IsBroadcast(Ip4InterfaceCastType(Src, Next)) &&
           Ip4InterfaceCastType(Dst, Next) != CastType::NotForUs;
  });
  if (Addressed != nullptr) {
    return Ip4InterfaceCastType(Dst, *Addressed);
  }
  if (Dst == Ip4AllOnes) {
    const IP4_LINK_INTERFACE* Attached = Ip4InterfaceOfSubnet(Service, Src);
    if (Attached != nullptr && !IsBroadcast(Ip4InterfaceCastType(Src, *Attached))) {
      return CastType::LimitedBroadcast;
    }
  } else if (Ip4LookupGroup(Service.IgmpCtrl, Dst) != nullptr) {
    return CastType::JoinedGroup;
  }
  return Service.Link.IsPromiscuous() ? CastType::Promiscuous : CastType::NotForUs;
}

IP4_LINK_INTERFACE* Ip4InterfaceOfAddress(IP4_SERVICE_CONTEXT& Service, UINT32 Ip) {
  return FindConfigured(Service, [=](Candidate Next) { return Next.Ip == Ip; });
}

IP4_LINK_INTERFACE* Ip4InterfaceOfSubnet(IP4_SERVICE_CONTEXT& Service, UINT32 Ip) {
  return FindConfigured(Service,
                        [=](Candidate Next) { return NetIp4SameSubnet(Next.Ip, Ip, Next.SubnetMask); });
}

IP4_LINK_INTERFACE* Ip4FindStation(IP4_SERVICE_CONTEXT& Service, UINT32 Ip, UINT32 Netmask) {
  return FindConfigured(Service, [=](Candidate Next) { return Next.Ip == Ip && Next.SubnetMask == Netmask; });
}

IP4_LINK_INTERFACE* Ip4PickInterface(IP4_SERVICE_CONTEXT& Service, UINT32 Dst, UINT32 Src) {
  for (IP4_LINK_INTERFACE* Fitting :
       {Ip4InterfaceOfSubnet(Service, Dst), Ip4InterfaceOfAddress(Service, Src)}) {
    if (Fitting != nullptr && Fitting->Ip != 0) {
      return Fitting;
    }
  }
  IP4_LINK_INTERFACE* Picked = nullptr;
  for (IP4_LINK_INTERFACE& Next : Service.Interfaces) {
    if (Next.Configured && (Picked == nullptr || Picked->Ip == 0)) {
      Picked = &Next;
    }
  }
  return Picked;
}

bool Ip4IsNeighbour(UINT32 Ip, const IP4_LINK_INTERFACE& Interface) {
  return NetIp4SameSubnet(Ip, Interface.Ip, Interface.SubnetMask) &&
         !IsBroadcast(Ip4InterfaceCastType(Ip, Interface));
}
