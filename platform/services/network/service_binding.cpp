#include "services/network/service_binding.h"

#include "services/network/deferred_calls.h"

namespace services {

EFI_STATUS ServiceBinding::Install() {
  mInstalled = TRY(InstalledProtocol::Install(mLink.Controller(), mKind.BindingGuid, &Protocol));
  return EFI_SUCCESS;
}

EFI_STATUS ServiceBinding::DestroyChildren() {
  while (Child* Next = mChildren.First()) {
    if (Next->mIsLeaving) {
      return EFI_ACCESS_DENIED;
    }
    TRY(Destroy(*Next));
  }
  return EFI_SUCCESS;
}

EFI_STATUS ServiceBinding::CreateChild(EFI_HANDLE* Handle) {
  if (Handle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  NewChild Made = TRY(mKind.Make(mLink));
  Made.Instance->mInstalled = TRY(InstalledProtocol::Install(*Handle, mKind.ProtocolGuid, Made.Interface));
  *Handle = Made.Instance->mInstalled.Handle();
  mChildren.Append(*Made.Instance.release());
  return EFI_SUCCESS;
}

EFI_STATUS ServiceBinding::DestroyChild(EFI_HANDLE Handle) {
  if (Handle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  Child* Found =
      FindIf(mChildren, [Handle](const Child& Next) { return Next.mInstalled.Handle() == Handle; });
  if (Found == nullptr) {
    return EFI_UNSUPPORTED;
  }
  // Uninstalling stops the driver that has the child open, which then asks for it to be destroyed.
  return Found->mIsLeaving ? EFI_SUCCESS : Destroy(*Found);
}

EFI_STATUS ServiceBinding::Destroy(Child& Unwanted) {
  {
    const ScopedValue Leaving(Unwanted.mIsLeaving, true);
    TRY(Unwanted.mInstalled.Uninstall());
  }
  const RaisedTpl Raised(TPL_CALLBACK);
  mChildren.Remove(Unwanted);
  Owned<Child>(&Unwanted).reset();
  RunDeferredCalls();
  return EFI_SUCCESS;
}

}  // namespace services
