/*
 * Keeps the database of handles, their protocol interfaces and the registrations that wait for new
 * ones. mHandles owns the interfaces, and mByGuid points to the same ones in the order of their
 * serials, so both must change together. Add and Replace end in Announce, which gives the
 * interface a fresh serial and signals the matching events. With NextFor and MarkSeen a
 * registration key then steps through the interfaces of its GUID one at a time.
 */
#include "host/core/protocols.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include "host/core/path_bytes.h"

namespace host {
namespace {

// Handles and registration keys are numbers that are never used twice, so a stale one is always known.
// They lie where there is no memory.
void* Token(UINTN Number) { return reinterpret_cast<void*>(0x6000'0000 + 16 * Number); }

}  // namespace

EFI_STATUS Protocols::InstallProtocolInterface(EFI_HANDLE* Handle, const EFI_GUID* Guid,
                                               EFI_INTERFACE_TYPE Type, void* Pointer) {
  // A null *Handle asks for a new handle; one that is given must be live and must not carry this
  // GUID yet.
  if (Handle == nullptr || Guid == nullptr || Type != EFI_NATIVE_INTERFACE ||
      (*Handle != nullptr && (!Exists(*Handle) || Find(*Handle, *Guid) != nullptr))) {
    return EFI_INVALID_PARAMETER;
  }
  if (mFaults.Fires(Fault::Allocation)) {
    return EFI_OUT_OF_RESOURCES;
  }
  // The caller has its handle before anyone is notified.
  const EFI_TPL Before = mEvents.RaiseTPL(TPL_HIGH_LEVEL);
  *Handle = Add(*Handle, *Guid, Pointer, mHeld.Caller);
  // Announce raises and restores the level too, but here only back to TPL_HIGH_LEVEL, so the
  // notifications wait for this line.
  mEvents.RestoreTPL(Before);
  return EFI_SUCCESS;
}

EFI_STATUS Protocols::RegisterProtocolNotify(const EFI_GUID* Guid, EFI_EVENT Event, void** Key) {
  if (Guid == nullptr || Event == nullptr || Key == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Key = Token(mTokensMade++);
  mRegistrations.emplace(*Key, Registration{*Guid, Event});
  return EFI_SUCCESS;
}

EFI_STATUS Protocols::LocateHandle(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key, UINTN* Size,
                                   EFI_HANDLE* Handles) {
  if (Size == nullptr || (*Size != 0 && Handles == nullptr)) {
    return EFI_INVALID_PARAMETER;
  }
  std::vector<EFI_HANDLE> Found;
  TRY(Search(Type, Guid, Key, Found));
  // *Size counts bytes and receives the needed size either way: three handles for a 16-byte buffer
  // give 24 and EFI_BUFFER_TOO_SMALL. That return comes before MarkSeen, so a second call with the
  // same key finds the same handle.
  if (const UINTN Needed = std::span(Found).size_bytes(); std::exchange(*Size, Needed) < Needed) {
    return EFI_BUFFER_TOO_SMALL;
  }
  std::ranges::copy(Found, Handles);
  if (Type == ByRegisterNotify) {
    MarkSeen(Key);
  }
  return EFI_SUCCESS;
}

EFI_STATUS Protocols::LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key,
                                         UINTN* Count, EFI_HANDLE** Handles) {
  if (Count == nullptr || Handles == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Count = 0;
  *Handles = nullptr;
  std::vector<EFI_HANDLE> Found;
  EFI_STATUS Status = Search(Type, Guid, Key, Found);
  if (!IsError(Status)) {
    Status = mMemory.HandOver(Found, Handles, Count);
  }
  // A handle counts as seen only once the caller has it; after a failed allocation the next call
  // offers it again.
  if (!IsError(Status) && Type == ByRegisterNotify) {
    MarkSeen(Key);
  }
  return Status;
}

EFI_STATUS Protocols::LocateProtocol(const EFI_GUID* Guid, void* Key, void** Pointer) {
  if (Guid == nullptr || Pointer == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const Interface* Found = nullptr;
  if (Key != nullptr) {
    Found = NextFor(Key);
    MarkSeen(Key);
  } else if (const auto& Installed = mByGuid[*Guid]; !Installed.empty()) {
    // The lowest serial belongs to the interface whose installation or replacement lies furthest
    // back.
    Found = Installed.begin()->second;
  }
  *Pointer = Found == nullptr ? nullptr : Found->Pointer;
  // Judged by Found and not by the pointer, since an interface may be installed with a null
  // pointer.
  return Found == nullptr ? EFI_NOT_FOUND : EFI_SUCCESS;
}

EFI_STATUS Protocols::LocateDevicePath(const EFI_GUID* Guid, const EFI_DEVICE_PATH_PROTOCOL** Path,
                                       EFI_HANDLE* Device) {
  if (Guid == nullptr || Path == nullptr || *Path == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const std::span<const UINT8> Wanted = NodeBytes(*Path);
  EFI_HANDLE Best = nullptr;
  UINTN BestSize = 0;
  // Looks for the longest device path with which *Path begins. If paths of 12 and 18 bytes both
  // match 30 wanted bytes, the second wins and *Path moves on by 18. A path longer than the wanted
  // one never matches, because take then yields fewer bytes than Prefix has.
  for (EFI_HANDLE Handle : HandlesWith(*Guid)) {
    const auto* Own = On<EFI_DEVICE_PATH_PROTOCOL>(Handle);
    if (Own == nullptr) {
      continue;
    }
    const std::span<const UINT8> Prefix = NodeBytes(Own);
    if ((Best == nullptr || Prefix.size() > BestSize) &&
        std::ranges::equal(Prefix, Wanted | std::views::take(Prefix.size()))) {
      Best = Handle;
      BestSize = Prefix.size();
    }
  }
  if (Best == nullptr) {
    return EFI_NOT_FOUND;
  }
  if (Device == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  *Device = Best;
  *Path = Advance(*Path, BestSize);
  return EFI_SUCCESS;
}

EFI_STATUS Protocols::CloseProtocol(EFI_HANDLE Handle, const EFI_GUID* Guid, EFI_HANDLE Agent,
                                    EFI_HANDLE Controller) {
  if (Guid == nullptr || !Exists(Handle) || !Exists(Agent) ||
      (Controller != nullptr && !Exists(Controller))) {
    return EFI_INVALID_PARAMETER;
  }
  Interface* Found = Find(Handle, *Guid);
  const auto IsNamed = [&](const OpenRecord& Open) {
    return Open.AgentHandle == Agent && Open.ControllerHandle == Controller;
  };
  // Every record with this pair goes at once, and a null Controller matches only records that have
  // none.
  return Found != nullptr && std::erase_if(Found->Opens, IsNamed) > 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS Protocols::OpenProtocolInformation(EFI_HANDLE Handle, const EFI_GUID* Guid, OpenRecord** Records,
                                              UINTN* Count) {
  if (Guid == nullptr || Records == nullptr || Count == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  const Interface* Found = Find(Handle, *Guid);
  return Found == nullptr ? EFI_NOT_FOUND : mMemory.HandOver(Found->Opens, Records, Count);
}

EFI_STATUS Protocols::ProtocolsPerHandle(EFI_HANDLE Handle, EFI_GUID*** Guids, UINTN* Count) {
  if (!Exists(Handle) || Guids == nullptr || Count == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::vector<EFI_GUID*> Found;
  for (const Interface& Installed : mHandles[Handle]) {
    // The list will be the caller's own pool block, but the GUIDs it points to are keys of mByGuid
    // and stay with the database.
    Found.push_back(const_cast<EFI_GUID*>(Installed.Guid));
  }
  return mMemory.HandOver(Found, Guids, Count);
}

std::vector<EFI_HANDLE> Protocols::HandlesWith(const EFI_GUID& Guid) const {
  // A copy in the order of serials, so a caller may change the database while going through it.
  std::vector<EFI_HANDLE> Handles;
  if (const auto Found = mByGuid.find(Guid); Found != mByGuid.end()) {
    for (const auto& [Serial, Installed] : Found->second) {
      Handles.push_back(Installed->Handle);
    }
  }
  return Handles;
}

Protocols::Interface* Protocols::Find(EFI_HANDLE Handle, const EFI_GUID& Guid) {
  if (const auto Found = mHandles.find(Handle); Found != mHandles.end()) {
    for (Interface& Installed : Found->second) {
      if (*Installed.Guid == Guid) {
        return &Installed;
      }
    }
  }
  return nullptr;
}

EFI_HANDLE Protocols::Add(EFI_HANDLE Handle, const EFI_GUID& Guid, void* Pointer, const void* Installer) {
  if (Handle == nullptr) {
    Handle = static_cast<EFI_HANDLE>(Token(mTokensMade++));
  }
  // The caller's GUID may not last, so the interface points to the equal key in mByGuid. Remove
  // takes the interface from under that key but leaves the key itself, which other interfaces may
  // share.
  const EFI_GUID* Lasting = &mByGuid.try_emplace(Guid).first->first;
  Announce(mHandles[Handle].emplace_back(Handle, Lasting, Pointer, 0, Installer));
  return Handle;
}

void Protocols::Replace(Interface& Installed, void* Pointer) {
  // This must come before Announce overwrites the serial, or the old entry would stay behind under
  // its old number. The new serial also lets registrations that had seen the interface meet it
  // again.
  mByGuid[*Installed.Guid].erase(Installed.Serial);
  Installed.Pointer = Pointer;
  Announce(Installed);
}

void Protocols::Remove(const Interface& Installed) {
  // remove_if destroys Installed, so its GUID, serial and handle are used first, and the elements
  // are compared by address.
  mByGuid[*Installed.Guid].erase(Installed.Serial);
  const auto Owner = mHandles.find(Installed.Handle);
  Owner->second.remove_if([Address = &Installed](const Interface& Other) { return &Other == Address; });
  // A handle lasts only as long as it carries a protocol.
  if (Owner->second.empty()) {
    mHandles.erase(Owner);
  }
}

void Protocols::CloseAllOpenedBy(EFI_HANDLE Agent) {
  for (Interface& Installed : mHandles | std::views::values | std::views::join) {
    std::erase_if(Installed.Opens, [Agent](const OpenRecord& Open) { return Open.AgentHandle == Agent; });
  }
}

void Protocols::CancelRegistrations(EFI_EVENT Event) {
  // A key erased here is unknown from now on, and using it ends in the misuse report of NextFor.
  std::erase_if(mRegistrations, [Event](const auto& Entry) { return Entry.second.Event == Event; });
}

EFI_STATUS Protocols::Search(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key,
                             std::vector<EFI_HANDLE>& Found) {
  if (Type == AllHandles) {
    std::ranges::copy(mHandles | std::views::keys, std::back_inserter(Found));
  } else if (Type == ByProtocol && Guid != nullptr) {
    Found = HandlesWith(*Guid);
  } else if (Type != ByRegisterNotify || Key == nullptr) {
    return EFI_INVALID_PARAMETER;
  } else if (const Interface* Next = NextFor(Key)) {
    Found = {Next->Handle};
  }
  return Found.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

Protocols::Interface* Protocols::NextFor(void* Key) {
  const auto Found = mRegistrations.find(Key);
  if (Found == mRegistrations.end()) {
    ReportMisuse("a protocol registration was used that is cancelled or never existed");
  }
  const auto& Installed = mByGuid[Found->second.Guid];
  // With serials 4, 7 and 9 and a LastSeen of 4 this finds 7. LastSeen moves only in MarkSeen, so
  // looking does not use anything up.
  const auto Next = Installed.upper_bound(Found->second.LastSeen);
  return Next == Installed.end() ? nullptr : Next->second;
}

void Protocols::MarkSeen(void* Key) {
  // Repeats the lookup instead of being told the interface, so the database must not change
  // between the caller's search and this call.
  if (const Interface* Next = NextFor(Key)) {
    mRegistrations[Key].LastSeen = Next->Serial;
  }
}

void Protocols::Announce(Interface& Installed) {
  Installed.Serial = ++mLastSerial;
  // The interface is in the index before any event is signalled, so a notification function can
  // already find it.
  mByGuid[*Installed.Guid].emplace(Installed.Serial, &Installed);

  // Notifications may change the database, so they wait until the walk is over.
  const EFI_TPL Before = mEvents.RaiseTPL(TPL_HIGH_LEVEL);
  for (const auto& [Key, Waiting] : mRegistrations) {
    if (Waiting.Guid == *Installed.Guid) {
      Ignore(mEvents.SignalEvent(Waiting.Event));
    }
  }
  mEvents.RestoreTPL(Before);
}

}  // namespace host
