#include "ipv4_stack/route.h"

#include "net/ip4_address.h"

namespace {

constexpr UINTN MaxBucketLength = 63;
constexpr UINTN InterfaceRouteCount = 2;  // its subnet and a gateway

constinit UINTN gLastTag = 0;

Vector<IP4_RT_CACHE_ENTRY>& BucketOf(IP4_RT_TABLE& Table, UINT32 Dest, UINT32 Src) {
  return Table.Cache[(Dest ^ Src) % Table.Cache.size()];
}

const IP4_RT_ENTRY* FindRoute(const IP4_RT_TABLE& Table, const Ip4Route& Wanted) {
  return FindIf(Table.RouteArea, [&](const IP4_RT_ENTRY& Entry) {
    return Entry.Route.Netmask == Wanted.Netmask && Entry.Route.NextHop == Wanted.NextHop &&
           NetIp4SameSubnet(Entry.Route.Dest, Wanted.Dest, Wanted.Netmask);
  });
}

// The routes of a table and of the one behind it: the longest prefix first, then the table's own.
class SearchOrder {
public:
  explicit SearchOrder(const IP4_RT_TABLE& Table) : mOwn(Table.RouteArea) {
    if (Table.Next) {
      mBehind = Table.Next->RouteArea;
    }
  }

  UINTN Remaining() const { return mOwn.size() + mBehind.size(); }

  const IP4_RT_ENTRY& Take() {
    const bool IsOwn =
        mBehind.empty() || (!mOwn.empty() && mOwn[0].Route.Netmask >= mBehind[0].Route.Netmask);
    auto& From = IsOwn ? mOwn : mBehind;
    return std::exchange(From, From.subspan(1)).front();
  }

private:
  std::span<const IP4_RT_ENTRY> mOwn;
  std::span<const IP4_RT_ENTRY> mBehind;
};

const IP4_RT_ENTRY* Ip4LongestMatch(const IP4_RT_TABLE& Table, UINT32 Dst) {
  for (SearchOrder Routes(Table); Routes.Remaining() != 0;) {
    const IP4_RT_ENTRY& Entry = Routes.Take();
    if (NetIp4SameSubnet(Entry.Route.Dest, Dst, Entry.Route.Netmask)) {
      return &Entry;
    }
  }
  return nullptr;
}

void ForgetAnswersOf(IP4_RT_TABLE& Table, UINTN Tag) {
  for (Vector<IP4_RT_CACHE_ENTRY>& Bucket : Table.Cache) {
    Bucket.EraseIf([Tag](const IP4_RT_CACHE_ENTRY& Answer) { return Answer.Tag == Tag; });
  }
}

}  // namespace

IP4_RT_TABLE::~IP4_RT_TABLE() {
  if (Next) {
    Next->Chained.Remove(*this);
  }
}

Result<Ref<IP4_RT_TABLE>> Ip4NewRouteTable() {
  Ref<IP4_RT_TABLE> Table = TRY(NewCounted<IP4_RT_TABLE>());
  TRY(Table->RouteArea.Reserve(InterfaceRouteCount));
  return Table;
}

void Ip4ChainRouteTable(IP4_RT_TABLE& Table, IP4_RT_TABLE& Next) {
  ASSERT(!Table.Next && !Next.Next);
  Table.Next = Ref(Next);
  Next.Chained.Append(Table);
}

EFI_STATUS Ip4RouteAdd(IP4_RT_TABLE& Table, const Ip4Route& Route) {
  if (FindRoute(Table, Route) != nullptr) {
    return EFI_ACCESS_DENIED;
  }
  const auto LongerCount = std::ranges::count_if(
      Table.RouteArea, [&](const IP4_RT_ENTRY& Entry) { return Entry.Route.Netmask > Route.Netmask; });
  return Table.RouteArea.Insert(LongerCount, {Route, ++gLastTag});
}

EFI_STATUS Ip4RouteDelete(IP4_RT_TABLE& Table, const Ip4Route& Route) {
  const IP4_RT_ENTRY* Entry = FindRoute(Table, Route);
  if (Entry == nullptr) {
    return EFI_NOT_FOUND;
  }
  ForgetAnswersOf(Table, Entry->Tag);
  for (IP4_RT_TABLE& InFront : Table.Chained) {
    ForgetAnswersOf(InFront, Entry->Tag);
  }
  Table.RouteArea.Erase(Entry - Table.RouteArea.begin());
  return EFI_SUCCESS;
}

IP4_RT_CACHE_ENTRY* Ip4RouteCacheLookup(IP4_RT_TABLE& Table, UINT32 Dest, UINT32 Src) {
  return FindIf(BucketOf(Table, Dest, Src),
                [=](const IP4_RT_CACHE_ENTRY& Answer) { return Answer.Dest == Dest && Answer.Src == Src; });
}

Result<UINT32> Ip4RouteLookup(IP4_RT_TABLE& Table, UINT32 Dest, UINT32 Src) {
  Vector<IP4_RT_CACHE_ENTRY>& Bucket = BucketOf(Table, Dest, Src);
  if (IP4_RT_CACHE_ENTRY* Cached = Ip4RouteCacheLookup(Table, Dest, Src)) {
    const IP4_RT_CACHE_ENTRY Answer = *Cached;
    std::move_backward(Bucket.begin(), Cached, Cached + 1);
    Bucket.front() = Answer;
    return Answer.NextHop;
  }
  const IP4_RT_ENTRY* Match = Ip4LongestMatch(Table, Dest);
  if (Match == nullptr) {
    return Failure(EFI_NOT_FOUND);
  }
  const UINT32 NextHop = Match->Route.NextHop == 0 ? Dest : Match->Route.NextHop;
  Bucket.Truncate(MaxBucketLength - 1);
  TRY(Bucket.Insert(0, {Dest, Src, NextHop, Match->Tag}));
  return NextHop;
}

EFI_IP4_ROUTE_TABLE Ip4RouteToEfi(const Ip4Route& Route) {
  return {ToIp4Address(Route.Dest & Route.Netmask), ToIp4Address(Route.Netmask), ToIp4Address(Route.NextHop)};
}

// In place, so that a table handed out earlier stays valid for as long as the routes do not change.
EFI_STATUS Ip4ExportRouteTable(const IP4_RT_TABLE& Table, Vector<EFI_IP4_ROUTE_TABLE>& Exported) {
  SearchOrder Routes(Table);
  TRY(Exported.Resize(Routes.Remaining()));
  for (EFI_IP4_ROUTE_TABLE& Row : Exported) {
    Row = Ip4RouteToEfi(Routes.Take().Route);
  }
  return EFI_SUCCESS;
}
