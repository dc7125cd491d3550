// The protocol database, by type: a protocol names its own GUID, so the two cannot be mismatched.
// Failures are the firmware's own statuses.
#pragma once

#include "base/services.h"
#include "base/vector.h"

Result<void*> ProtocolOn(EFI_HANDLE Handle, const EFI_GUID& Protocol);
Result<void*> LocateProtocol(const EFI_GUID& Protocol);
bool HasProtocol(EFI_HANDLE Handle, const EFI_GUID& Protocol);

// EFI_NOT_FOUND where there is none; `OrEmpty` turns that into an empty list.
Result<Vector<EFI_HANDLE>> HandlesWith(const EFI_GUID& Protocol);
Result<Vector<EFI_HANDLE>> EveryHandle();

Result<Vector<EFI_GUID*>> ProtocolsOn(EFI_HANDLE Handle);

// Who has the protocol on this handle open, and how.
Result<Vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY>> OpenRecordsOf(EFI_HANDLE Handle,
                                                                  const EFI_GUID& Protocol);

template <typename T>
Result<T*> ProtocolOn(EFI_HANDLE Handle) {
  return static_cast<T*>(TRY(ProtocolOn(Handle, T::Guid)));
}

template <typename T>
Result<T*> LocateProtocol() {
  return static_cast<T*>(TRY(LocateProtocol(T::Guid)));
}

template <typename T>
bool HasProtocol(EFI_HANDLE Handle) {
  return HasProtocol(Handle, T::Guid);
}

template <typename T>
Result<Vector<EFI_HANDLE>> HandlesWith() {
  return HandlesWith(T::Guid);
}

// A protocol opened by an agent on behalf of a controller, until this is destroyed.
template <typename T>
class OpenedProtocol {
public:
  constexpr OpenedProtocol() = default;
  OpenedProtocol(OpenedProtocol&& Other) : mOpen(std::exchange(Other.mOpen, {})) {}
  OpenedProtocol& operator=(OpenedProtocol Other) {
    std::swap(mOpen, Other.mOpen);
    return *this;
  }
  ~OpenedProtocol() {
    if (mOpen.Handle != nullptr) {
      Ignore(gBS->CloseProtocol(mOpen.Handle, &T::Guid, mOpen.Agent, mOpen.Controller));
    }
  }

  static Result<OpenedProtocol> Open(EFI_HANDLE Handle, EFI_HANDLE Agent, EFI_HANDLE Controller,
                                     UINT32 Attributes) {
    void* Interface = nullptr;
    TRY(gBS->OpenProtocol(Handle, &T::Guid, &Interface, Agent, Controller, Attributes));
    OpenedProtocol Opened;
    Opened.mOpen = {static_cast<T*>(Interface), Handle, Agent, Controller};
    return Opened;
  }

  T* get() const { return mOpen.Interface; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return mOpen.Handle != nullptr; }

private:
  struct Record {
    T* Interface;
    EFI_HANDLE Handle;
    EFI_HANDLE Agent;
    EFI_HANDLE Controller;
  };

  Record mOpen{};
};

// An interface of ours on a handle, until this is destroyed. The interface must outlive it.
class InstalledProtocol {
public:
  constexpr InstalledProtocol() = default;
  InstalledProtocol(InstalledProtocol&& Other) : mInstalled(std::exchange(Other.mInstalled, {})) {}
  InstalledProtocol& operator=(InstalledProtocol Other) {
    std::swap(mInstalled, Other.mInstalled);
    return *this;
  }
  ~InstalledProtocol() { Ignore(Uninstall()); }

  // A null handle asks for a new one. A device path that another handle has gives EFI_ALREADY_STARTED.
  static Result<InstalledProtocol> Install(EFI_HANDLE Handle, const EFI_GUID& Protocol,
                                           const void* Interface);

  template <typename T>
  static Result<InstalledProtocol> Install(EFI_HANDLE Handle, const T& Interface) {
    return Install(Handle, T::Guid, &Interface);
  }

  EFI_HANDLE Handle() const { return mInstalled.Handle; }
  explicit operator bool() const { return Handle() != nullptr; }

  // The firmware may refuse, and then the interface stays installed and must stay alive.
  EFI_STATUS Uninstall();

  // Leaves the interface installed for good.
  EFI_HANDLE Release() { return std::exchange(mInstalled, {}).Handle; }

private:
  struct Record {
    EFI_HANDLE Handle;
    EFI_GUID Protocol;
    void* Interface;
  };

  Record mInstalled{};
};
