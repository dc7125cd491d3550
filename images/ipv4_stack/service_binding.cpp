#include "ipv4_stack/service_binding.h"

#include "base/tpl.h"
#include "ipv4_stack/protocol.h"
#include "ipv4_stack/service.h"

namespace {

EFI_STATUS OpenLinkForChild(IP4_CHILD_INSTANCE& Child) {
  Child.Mnp = TRY(OpenedProtocol<EFI_MANAGED_NETWORK_PROTOCOL>::Open(
      Child.Service->Link.ChildHandle(), gImageHandle, Child.Handle, EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER));
  return EFI_SUCCESS;
}

// A handle goes with its last protocol. This keeps it, so that a child that cannot be reset can be put back.
constexpr EFI_GUID HandleKeeperGuid = "6E0B5C0D-3F47-4A61-9D2B-71C84E5A90F3"_guid;

// Uninstalling stops the drivers that use the child, so it is done at the caller's level.
EFI_STATUS WithdrawAndReset(IP4_CHILD_INSTANCE& Child) {
  const bool MayFail = !Child.TxTokens.empty() || !Child.Groups.empty();
  const InstalledProtocol Keeper =
      MayFail ? OrEmpty(InstalledProtocol::Install(Child.Handle, HandleKeeperGuid, nullptr))
              : InstalledProtocol();
  TRY(gBS->UninstallProtocolInterface(Child.Handle, &EFI_IP4_PROTOCOL::Guid, &Child.Ip4Proto));

  const RaisedTpl Raised(TPL_CALLBACK);
  const EFI_STATUS Status = Ip4ResetChild(Child);
  if (IsError(Status)) {
    Ignore(gBS->InstallMultipleProtocolInterfaces(&Child.Handle, &EFI_IP4_PROTOCOL::Guid, &Child.Ip4Proto,
                                                  nullptr));
  }
  return Status;
}

// A driver that was stopped on the way may have reset the child.
void Restore(IP4_CHILD_INSTANCE& Child, ChildState Before) {
  Child.State = Child.Interface ? Before : ChildState::Unconfigured;
  Ignore(OpenLinkForChild(Child));
  if (Child.Interface) {
    Ignore(Ip4OpenArpForChild(Child, *Child.Interface));
  }
}

}  // namespace

EFI_STATUS Ipv4StackCreateChild(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE* ChildHandle) {
  if (This == nullptr || ChildHandle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  IP4_SERVICE_CONTEXT& Service = ContainingRecord<&IP4_SERVICE_CONTEXT::ServiceBinding>(This);
  const RaisedTpl Raised(TPL_CALLBACK);
  const Ref<IP4_CHILD_INSTANCE> Child = TRY(NewCounted<IP4_CHILD_INSTANCE>());
  Child->Ip4Proto = gIp4ProtocolTemplate;
  Child->Service = Ref(Service);

  InstalledProtocol Installed = TRY(InstalledProtocol::Install(*ChildHandle, Child->Ip4Proto));
  Child->Handle = Installed.Handle();
  TRY(OpenLinkForChild(*Child));
  *ChildHandle = Installed.Release();
  Service.Children.Append(*Child);
  Child->AddReference();
  return EFI_SUCCESS;
}

EFI_STATUS Ipv4StackDestroyChild(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE ChildHandle) {
  if (This == nullptr || ChildHandle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  IP4_SERVICE_CONTEXT& Service = ContainingRecord<&IP4_SERVICE_CONTEXT::ServiceBinding>(This);
  const Result<EFI_IP4_PROTOCOL*> Protocol = ProtocolOn<EFI_IP4_PROTOCOL>(ChildHandle);
  if (!Protocol) {
    return EFI_UNSUPPORTED;
  }

  std::optional<RaisedTpl> Raised(TPL_CALLBACK);
  IP4_CHILD_INSTANCE* Child =
      FindIf(Service.Children, [&](const IP4_CHILD_INSTANCE& Next) { return &Next.Ip4Proto == *Protocol; });
  if (Child == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const ChildState Before = std::exchange(Child->State, ChildState::Destroying);
  if (Before == ChildState::Destroying) {
    return EFI_SUCCESS;
  }
  Child->Mnp = {};
  Child->Arp = {};
  Raised.reset();

  const EFI_STATUS Status = WithdrawAndReset(*Child);
  Raised.emplace(TPL_CALLBACK);
  if (IsError(Status)) {
    Restore(*Child, Before);
    return Status;
  }
  Service.Children.Remove(*Child);
  Child->DropReference();
  return EFI_SUCCESS;
}
