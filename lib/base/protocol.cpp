#include "base/protocol.h"

namespace {

// A firmware that keeps finding more handles than it gave room for is not asked for ever.
constexpr UINTN MostSearches = 8;

// Into our own pool: a firmware's LocateHandleBuffer may take a page of its own for them, as U-Boot's does. A
// handle installed between the two calls makes the room too small, and the search is made again.
Result<Vector<EFI_HANDLE>> SearchHandles(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Protocol) {
  Vector<EFI_HANDLE> Handles;
  for (UINTN Searches = 0; Searches < MostSearches; ++Searches) {
    UINTN Size = Handles.size() * sizeof(EFI_HANDLE);
    const EFI_STATUS Status = gBS->LocateHandle(Type, Protocol, nullptr, &Size, Handles.data());
    if (Status != EFI_BUFFER_TOO_SMALL) {
      TRY(Status);
      Handles.Truncate(Size / sizeof(EFI_HANDLE));
      return Handles;
    }
    Handles = TRY(Vector<EFI_HANDLE>::OfSize(Size / sizeof(EFI_HANDLE)));
  }
  return Failure(EFI_BUFFER_TOO_SMALL);
}

}  // namespace

Result<void*> ProtocolOn(EFI_HANDLE Handle, const EFI_GUID& Protocol) {
  void* Interface = nullptr;
  TRY(gBS->HandleProtocol(Handle, &Protocol, &Interface));
  return Interface;
}

Result<void*> LocateProtocol(const EFI_GUID& Protocol) {
  void* Interface = nullptr;
  TRY(gBS->LocateProtocol(&Protocol, nullptr, &Interface));
  return Interface;
}

bool HasProtocol(EFI_HANDLE Handle, const EFI_GUID& Protocol) {
  return !IsError(
      gBS->OpenProtocol(Handle, &Protocol, nullptr, gImageHandle, nullptr, EFI_OPEN_PROTOCOL_TEST_PROTOCOL));
}

Result<Vector<EFI_HANDLE>> HandlesWith(const EFI_GUID& Protocol) {
  return SearchHandles(ByProtocol, &Protocol);
}
Result<Vector<EFI_HANDLE>> EveryHandle() { return SearchHandles(AllHandles, nullptr); }

Result<Vector<EFI_GUID*>> ProtocolsOn(EFI_HANDLE Handle) {
  EFI_GUID** Protocols = nullptr;
  UINTN Count = 0;
  TRY(gBS->ProtocolsPerHandle(Handle, &Protocols, &Count));
  return Vector<EFI_GUID*>::Adopt(Protocols, Count);
}

Result<Vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY>> OpenRecordsOf(EFI_HANDLE Handle,
                                                                  const EFI_GUID& Protocol) {
  EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Entries = nullptr;
  UINTN Count = 0;
  TRY(gBS->OpenProtocolInformation(Handle, &Protocol, &Entries, &Count));
  return Vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY>::Adopt(Entries, Count);
}

Result<InstalledProtocol> InstalledProtocol::Install(EFI_HANDLE Handle, const EFI_GUID& Protocol,
                                                     const void* Interface) {
  // Only this form of the service looks for a duplicate device path.
  TRY(gBS->InstallMultipleProtocolInterfaces(&Handle, &Protocol, Interface, nullptr));
  InstalledProtocol Made;
  Made.mInstalled = {Handle, Protocol, const_cast<void*>(Interface)};
  return Made;
}

EFI_STATUS InstalledProtocol::Uninstall() {
  if (*this) {
    TRY(gBS->UninstallProtocolInterface(mInstalled.Handle, &mInstalled.Protocol, mInstalled.Interface));
    mInstalled = {};
  }
  return EFI_SUCCESS;
}
