// Children of another driver's service binding.
#pragma once

#include "base/services.h"

// Failures are those of opening the binding on Controller, or the binding's own.
Result<EFI_HANDLE> NetCreateServiceChild(EFI_HANDLE Controller, EFI_HANDLE Image,
                                         const EFI_GUID& ServiceBindingGuid);
EFI_STATUS NetDestroyServiceChild(EFI_HANDLE Controller, EFI_HANDLE Image, const EFI_GUID& ServiceBindingGuid,
                                  EFI_HANDLE Child);

// A child of this image's, until this is destroyed. Close what was opened on it first.
class ServiceChild {
public:
  constexpr ServiceChild() = default;
  ServiceChild(ServiceChild&& Other) : mChild(std::exchange(Other.mChild, {})) {}
  ServiceChild& operator=(ServiceChild Other) {
    std::swap(mChild, Other.mChild);
    return *this;
  }
  ~ServiceChild() { Ignore(Destroy()); }

  static Result<ServiceChild> Create(EFI_HANDLE Controller, const EFI_GUID& ServiceBindingGuid);

  EFI_HANDLE Handle() const { return mChild.Handle; }
  explicit operator bool() const { return Handle() != nullptr; }

  // The child is forgotten whatever the binding answers.
  EFI_STATUS Destroy();

private:
  struct Record {
    EFI_HANDLE Handle;
    EFI_HANDLE Controller;
    EFI_GUID ServiceBindingGuid;
  };

  Record mChild{};
};
