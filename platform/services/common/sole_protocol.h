// A service of which the machine must have only one. Where the firmware has its own, ours takes its
// place, since LocateProtocol would otherwise go on finding the firmware's.
#pragma once

#include "base/protocol.h"
#include "base/scope.h"

namespace services {

class SoleProtocol : Pinned {
public:
  template <typename T>
  constexpr explicit SoleProtocol(const T& Interface) : mGuid(T::Guid), mOurs(const_cast<T*>(&Interface)) {}

  // Gives the handle that it is on: the firmware's, else Home, else a new one.
  Result<EFI_HANDLE> Install(EFI_HANDLE Home = nullptr);

  // Puts back what was there before.
  void Remove();

private:
  EFI_GUID mGuid;
  void* mOurs;
  void* mDisplaced = nullptr;
  EFI_HANDLE mHandle = nullptr;
};

}  // namespace services
