// A service binding on a network interface, and the children that it makes.
#pragma once

#include "base/tpl.h"
#include "services/network/link.h"
#include "uefi/driver_model.h"

namespace services {

// It is destroyed at TPL_CALLBACK, after its protocol has been uninstalled.
class Child : Pinned {
public:
  virtual ~Child() = default;

private:
  friend class ServiceBinding;
  LIST_LINK mSiblings{};
  InstalledProtocol mInstalled;
  bool mIsLeaving = false;
};

struct NewChild {
  Owned<Child> Instance;
  const void* Interface;
};

struct ChildKind {
  EFI_GUID BindingGuid;
  EFI_GUID ProtocolGuid;
  Result<NewChild> (*Make)(Link& Wire);

  // Type is a child that is made from the link, and has its interface in the member `Protocol`.
  template <typename Binding, typename Type>
  static constexpr ChildKind Of() {
    return {Binding::Guid, decltype(Type::Protocol)::Guid, [](Link& Wire) -> Result<NewChild> {
              Owned<Type> Made = TRY(New<Type>(Wire));
              const void* Interface = &Made->Protocol;
              return NewChild{std::move(Made), Interface};
            }};
  }
};

// The protocol member that calls a child's routine at a level: `.Poll = Serve<&Arp::Poll>`.
template <auto Method, EFI_TPL Level = TPL_CALLBACK, typename Interface, typename... Parameters>
EFI_STATUS Serve(Interface* This, Parameters... Arguments) {
  if (This == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  auto& Self = ContainingRecord<&RecordWith<Method>::Protocol>(This);
  if constexpr (Level == TPL_APPLICATION) {
    return (Self.*Method)(Arguments...);
  } else {
    const RaisedTpl Raised(Level);
    return (Self.*Method)(Arguments...);
  }
}

class ServiceBinding : Pinned {
public:
  ServiceBinding(Link& Wire, const ChildKind& Kind) : mLink(Wire), mKind(Kind) {}

  EFI_STATUS Install();

  // Stops the drivers that use them. It fails if one will not stop.
  EFI_STATUS DestroyChildren();
  EFI_STATUS Uninstall() { return mInstalled.Uninstall(); }

  EFI_SERVICE_BINDING_PROTOCOL Protocol{Serve<&ServiceBinding::CreateChild>,
                                        Serve<&ServiceBinding::DestroyChild, TPL_APPLICATION>};

private:
  EFI_STATUS CreateChild(EFI_HANDLE* Handle);
  EFI_STATUS DestroyChild(EFI_HANDLE Handle);
  EFI_STATUS Destroy(Child& Unwanted);

  Link& mLink;
  const ChildKind& mKind;
  List<&Child::mSiblings> mChildren;  // owns them
  InstalledProtocol mInstalled;
};

}  // namespace services
