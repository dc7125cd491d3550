#include "ipv4_stack/service.h"

#include "ipv4_stack/config/dhcp.h"
#include "ipv4_stack/delivery.h"
#include "ipv4_stack/input.h"
#include "ipv4_stack/service_binding.h"
#include "net/device.h"

namespace {

constexpr UINT32 VlanTagLength = 4;

constinit UINTN gServiceCount = 0;

// Cancelling runs callbacks, so the search starts anew each time.
IP4_TX_WRAP* FindTimedOut(IP4_SERVICE_CONTEXT& Service) {
  for (IP4_CHILD_INSTANCE& Child : Service.Children) {
    if (auto* Found = FindIf(Child.TxTokens, [](const IP4_TX_WRAP& Wrap) { return Wrap.HasTimedOut; })) {
      return Found;
    }
  }
  return nullptr;
}

void Ip4AgePackets(IP4_SERVICE_CONTEXT& Service) {
  Ip4AgeReassemblyTable(Service.Assemble);
  for (IP4_CHILD_INSTANCE& Child : Service.Children) {
    for (IP4_RX_WRAP& Wrap : Child.Received) {
      if (Wrap.Life.Tick()) {
        TakeOwned(Child.Received, Wrap);
        --Child.ReceivedCount;
      }
    }
    for (IP4_TX_WRAP& Wrap : Child.TxTokens) {
      Wrap.HasTimedOut = Wrap.Life.Tick();
    }
  }
  while (IP4_TX_WRAP* Wrap = FindTimedOut(Service)) {
    Wrap->HasTimedOut = false;
    const Ref<IP4_LINK_INTERFACE> Interface = Wrap->IpInstance->Interface;
    Ip4CancelQueuedFrames(*Interface, EFI_ABORTED,
                          [Wrap](const IP4_LINK_TX_TOKEN& Frame) { return Frame.Wrap == Wrap; });
  }
}

void WatchMedia(IP4_SERVICE_CONTEXT& Service) {
  EFI_SIMPLE_NETWORK_MODE Mode{.MediaPresent = Service.MediaPresent};
  const EFI_STATUS Status = Service.Link.GetModeData(nullptr, &Mode);
  if (IsError(Status) && Status != EFI_NOT_STARTED) {
    return;
  }
  const bool WasPresent = std::exchange(Service.MediaPresent, Mode.MediaPresent);
  if (!WasPresent && Service.MediaPresent && Service.ConfigInstance.Policy == Ip4Config2PolicyDhcp) {
    Service.ReconfigEvent.Signal();
  }
}

void Ip4ServiceTick(EFI_EVENT, void* Context) {
  const Ref Service(*static_cast<IP4_SERVICE_CONTEXT*>(Context));
  Ip4AgePackets(*Service);
  Ip4IgmpTick(*Service);
  WatchMedia(*Service);
  Ignore(Service->Link.Ip4StartLinkReceive());  // it is pending, unless arming it has failed
  Completion::DispatchAll();
}

UINT32 LinkPayloadSize(const IP4_SERVICE_CONTEXT& Service) {
  const UINT32 Overhead = Ip4MinHeaderLength + (NetLibGetVlanId(Service.Controller) != 0 ? VlanTagLength : 0);
  return std::max(Service.Link.SnpMode().MaxPacketSize, Overhead) - Overhead;
}

EFI_STATUS Assemble(IP4_SERVICE_CONTEXT& Service) {
  Service.Timer = TRY(Event::Create(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Ip4ServiceTick, &Service));
  TRY(Service.ReconfigEvent.Open<Ip4ReconfigDpc>(Service));
  TRY(Service.Link.Open(Service.Controller));
  TRY(Ip4IgmpStart(Service));
  Service.MacString = TRY(NetLibGetMacString(Service.Controller));
  Ip4ReplaceDefaults(Service, TRY(Ip4NewDefaults(Service)));
  Service.MaxPacketSize = Service.OldMaxPacketSize = LinkPayloadSize(Service);
  return Ip4CfgInitInstance(Service.ConfigInstance);
}

}  // namespace

IP4_SERVICE_CONTEXT::IP4_SERVICE_CONTEXT(EFI_HANDLE NetworkController)
    : ServiceBinding{Ipv4StackCreateChild, Ipv4StackDestroyChild},
      Controller(NetworkController),
      Link(*this, Ip4OnLinkReceive) {
  ++gServiceCount;
}

IP4_SERVICE_CONTEXT::~IP4_SERVICE_CONTEXT() { --gServiceCount; }

Result<Ref<IP4_SERVICE_CONTEXT>> Ip4BuildService(EFI_HANDLE Controller) {
  Ref<IP4_SERVICE_CONTEXT> Service = TRY(NewCounted<IP4_SERVICE_CONTEXT>(Controller));
  if (const EFI_STATUS Status = Assemble(*Service); IsError(Status)) {
    Ip4TearDownService(*Service);
    return Failure(Status);
  }
  return Service;
}

void Ip4TearDownService(IP4_SERVICE_CONTEXT& Service) {
  Service.State = ServiceState::Destroying;
  Service.Timer = {};
  Service.ReconfigEvent.Close();
  Ip4CfgCleanInstance(Service.ConfigInstance);
  Service.DefaultInterface = {};
  Service.DefaultRouteTable = {};
  Ip4EmptyReassemblyTable(Service.Assemble);
  Ip4RecallDelivered(Service);
  Service.Link.Close();
}

bool Ip4AnyServiceLeft() { return gServiceCount != 0; }

EFI_STATUS Ip4StartServiceTimer(IP4_SERVICE_CONTEXT& Service) {
  return Service.Timer.SetTimer(TimerPeriodic, Seconds(1));
}

Result<Ip4Defaults> Ip4NewDefaults(IP4_SERVICE_CONTEXT& Service) {
  Ip4Defaults Fresh;
  Fresh.RouteTable = TRY(Ip4NewRouteTable());
  Fresh.Interface = TRY(Ip4NewInterface(Service));
  return Fresh;
}

void Ip4ReplaceDefaults(IP4_SERVICE_CONTEXT& Service, Ip4Defaults Fresh) {
  Service.Interfaces.Remove(*Fresh.Interface);
  Service.Interfaces.Prepend(*Fresh.Interface);
  Service.DefaultRouteTable = std::move(Fresh.RouteTable);
  Service.State = ServiceState::Unstarted;
  if (const auto Old = std::exchange(Service.DefaultInterface, std::move(Fresh.Interface))) {
    Ip4CancelQueuedFrames(*Old, EFI_ABORTED,
                          [](const IP4_LINK_TX_TOKEN& Frame) { return Frame.Wrap == nullptr; });
  }
}

EFI_STATUS Ip4ConfigureLink(IP4_SERVICE_CONTEXT& Service) {
  bool IsWanted = false;
  for (IP4_LINK_INTERFACE& Interface : Service.Interfaces) {
    Interface.PromiscRecv = std::ranges::any_of(Interface.IpInstances, [](const IP4_CHILD_INSTANCE& Child) {
      return Child.ConfigData.AcceptPromiscuous;
    });
    IsWanted |= Interface.PromiscRecv;
  }
  return Service.Link.SetPromiscuous(IsWanted);
}
