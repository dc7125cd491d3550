// What the network commands do alike: make children, read configurations, and read numbers from switches.
#pragma once

#include "base/arithmetic.h"
#include "base/protocol.h"
#include "net/service_child.h"
#include "shell/framework/command.h"

namespace shell::network {

// The protocol is closed before the child is destroyed.
template <typename T>
struct OpenedChild {
  ServiceChild Child;
  OpenedProtocol<T> Protocol;
};

template <typename T>
Result<OpenedChild<T>> NetCreateChildAndOpen(EFI_HANDLE Controller, const EFI_GUID& ServiceBindingGuid) {
  OpenedChild<T> Made{TRY(ServiceChild::Create(Controller, ServiceBindingGuid))};
  Made.Protocol = TRY(
      OpenedProtocol<T>::Open(Made.Child.Handle(), gImageHandle, Controller, EFI_OPEN_PROTOCOL_GET_PROTOCOL));
  return Made;
}

// One data item of an IPv4 or IPv6 configuration: a T, and whatever follows it.
template <typename T, typename Protocol, typename DataType>
Result<Vector<T>> ReadConfigData(Protocol& Config, DataType Type) {
  UINTN Size = 0;
  if (const EFI_STATUS Status = Config.GetData(&Config, Type, &Size, nullptr);
      Status != EFI_BUFFER_TOO_SMALL) {
    return Failure(IsError(Status) ? Status : EFI_NOT_FOUND);
  }
  auto Data = TRY(Vector<T>::OfSize(std::max<UINTN>(DivideRoundingUp(Size, sizeof(T)), 1)));
  TRY(Config.GetData(&Config, Type, &Size, Data.data()));
  return Data;
}

struct NumberSwitch {
  const CHAR16* Name;
  UINT16 Default;
  UINT16 Least = 0;
  UINT16 Most = UINT16_MAX;

  // Refuses a value that is out of range, with the set's message for an invalid argument.
  Result<UINT16> Read(const Invocation& Call, StringId InvalidArgument) const;
};

}  // namespace shell::network
