/*
 * Connects drivers to controllers and arbitrates who may hold a protocol interface open, as the
 * UEFI driver model has it. The open records in the database are the shared state: a controller's
 * drivers and children are read from them whenever they are needed, and no second list is kept.
 * Connecting ranks the drivers, starts those that support the controller and then may go down to
 * its children. An exclusive open, a reinstall or an uninstall first stops the present driver
 * through DisconnectController. Calls into drivers can change the database, so interfaces are
 * looked up again after them.
 */
#include "host/core/driver_model.h"

#include <algorithm>
#include <functional>
#include <ranges>
#include <set>

#include "host/core/path_bytes.h"

namespace host {
namespace {

using OpenRecord = Protocols::OpenRecord;

constexpr UINT32 ByDriver = EFI_OPEN_PROTOCOL_BY_DRIVER;
constexpr UINT32 Exclusive = EFI_OPEN_PROTOCOL_EXCLUSIVE;
constexpr UINT32 ByChild = EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER;

// Matches when at least one bit of the mask is set, so a mask of ByDriver and Exclusive finds
// opens that have either.
auto OpenedWith(UINT32 Attributes) {
  return [Attributes](const OpenRecord& Open) { return (Open.Attributes & Attributes) != 0; };
}

// Keeps a reference, so the request must outlive the predicate. The open count takes no part in
// the comparison.
auto SameAs(const OpenRecord& Request) {
  return [&Request](const OpenRecord& Open) {
    return Open.AgentHandle == Request.AgentHandle && Open.ControllerHandle == Request.ControllerHandle &&
           Open.Attributes == Request.Attributes;
  };
}

// One field of the matching open records of all a handle's interfaces, each value once.
std::vector<EFI_HANDLE> Collect(const Protocols& Database, EFI_HANDLE Handle, EFI_HANDLE OpenRecord::* Field,
                                const auto& Matches) {
  // The values are copied out, so callers can walk them while drivers add and remove records. A
  // handle that is gone yields an empty list, where at() would throw.
  std::vector<EFI_HANDLE> Values;
  if (!Database.Exists(Handle)) {
    return Values;
  }
  std::set<EFI_HANDLE> Seen;
  for (const Protocols::Interface& Installed : Database.All().at(Handle)) {
    for (const OpenRecord& Open : Installed.Opens) {
      if (Matches(Open) && Seen.insert(Open.*Field).second) {
        Values.push_back(Open.*Field);
      }
    }
  }
  return Values;
}

}  // namespace

EFI_STATUS DriverModel::ConnectController(EFI_HANDLE Controller, const EFI_HANDLE* Preferred,
                                          const EFI_DEVICE_PATH_PROTOCOL* RemainingPath, BOOLEAN Recursive) {
  if (!mDatabase.Exists(Controller)) {
    return EFI_INVALID_PARAMETER;
  }
  const bool Started = StartDrivers(Controller, DriversInOrder(Preferred), RemainingPath);
  if (Recursive) {
    // Read after the drivers have started, because it is their start that records new children.
    // The preferred drivers and the remaining path apply to this controller alone and are not
    // passed down.
    for (EFI_HANDLE Child : ChildrenOf(Controller, nullptr)) {
      Ignore(ConnectController(Child, nullptr, nullptr, true));
    }
  }
  // What happens at the children does not count here. A remaining path that is just an end node is
  // a success even if no driver started.
  return Started || (RemainingPath != nullptr && IsEnd(RemainingPath)) ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS DriverModel::DisconnectController(EFI_HANDLE Controller, EFI_HANDLE Driver, EFI_HANDLE Child) {
  if (!mDatabase.Exists(Controller) || (Driver != nullptr && !mDatabase.Exists(Driver)) ||
      (Child != nullptr && !mDatabase.Exists(Child))) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_STATUS Outcome = EFI_SUCCESS;
  // Walks a copy of the list, as stopping a driver removes records. With no driver at work the
  // outcome is success.
  for (EFI_HANDLE Manager : DriversOf(Controller)) {
    // Stopping one driver may have stopped the next.
    if ((Driver == nullptr || Manager == Driver) && std::ranges::count(DriversOf(Controller), Manager) > 0) {
      const EFI_STATUS Status = StopDriver(Controller, Manager, Child);
      // An error does not end the loop, and a later success does not wipe it out; of several
      // errors the last is returned.
      Outcome = IsError(Status) ? Status : Outcome;
    }
  }
  return Outcome;
}

// The caller's choice first, and the rest by falling version.
std::vector<EFI_HANDLE> DriverModel::DriversInOrder(const EFI_HANDLE* Preferred) {
  std::vector<EFI_HANDLE> Chosen;
  // The array ends with a null handle, and a null array means no preference. The size of Chosen
  // serves as the index of the next handle to read.
  while (Preferred != nullptr && Preferred[Chosen.size()] != nullptr) {
    Chosen.push_back(Preferred[Chosen.size()]);
  }
  std::vector<EFI_HANDLE> Drivers = mDatabase.HandlesWith(EFI_DRIVER_BINDING_PROTOCOL::Guid);
  std::multimap<std::pair<INTN, INT64>, EFI_HANDLE> Ranked;
  for (EFI_HANDLE Driver : Drivers) {
    const auto* Binding = mDatabase.On<EFI_DRIVER_BINDING_PROTOCOL>(Driver);
    // A driver may be named by its own handle or by its image's. One that is not named gets the
    // position Chosen.size(), behind those that are. With two handles named, a match on the second
    // with version 10 ranks as (1, -10), before unnamed drivers of versions 32 and 16 at (2, -32)
    // and (2, -16). The version is widened before it is negated, so it cannot wrap.
    const auto Choice =
        std::min(std::ranges::find(Chosen, Driver), std::ranges::find(Chosen, Binding->ImageHandle));
    Ranked.emplace(std::pair(Choice - Chosen.begin(), -INT64{Binding->Version}), Driver);
  }
  std::ranges::copy(Ranked | std::views::values, Drivers.begin());
  return Drivers;
}

// Each start may let a driver support the controller that did not before, so the search then begins anew.
bool DriverModel::StartDrivers(EFI_HANDLE Controller, std::vector<EFI_HANDLE> Drivers,
                               const EFI_DEVICE_PATH_PROTOCOL* RemainingPath) {
  bool Started = false;
  for (auto Next = Drivers.begin(); Next != Drivers.end();) {
    // Looked up on each turn, since an earlier start may have removed the binding.
    auto* Binding = mDatabase.On<EFI_DRIVER_BINDING_PROTOCOL>(*Next);
    if (Binding == nullptr || IsError(Binding->Supported(Binding, Controller, RemainingPath))) {
      ++Next;
      continue;
    }
    // The driver leaves the list even if its start fails, so it is started at most once and the
    // loop must end. If the first driver refuses and the second starts, the first is asked again
    // before the third.
    Started |= !IsError(Binding->Start(Binding, Controller, RemainingPath));
    Drivers.erase(Next);
    Next = Drivers.begin();
  }
  return Started;
}

EFI_STATUS DriverModel::StopDriver(EFI_HANDLE Controller, EFI_HANDLE Driver, EFI_HANDLE Child) {
  auto* Binding = mDatabase.On<EFI_DRIVER_BINDING_PROTOCOL>(Driver);
  if (Binding == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  std::vector<EFI_HANDLE> Children = ChildrenOf(Controller, Driver);
  // Decided before the list is cut down to the one child. A driver lets go of the controller when
  // no child was named or when the named one is its last.
  const bool StopsWholly = Child == nullptr || Children.size() == 1;
  if (Child != nullptr) {
    if (std::ranges::count(Children, Child) == 0) {
      // The child is not this driver's, so there is nothing to stop.
      return EFI_SUCCESS;
    }
    Children = {Child};
  }
  // Children are stopped first, and a second call with none then releases the controller. With
  // three children and none named, Stop gets 3 and then 0; with one of the three named, it gets 1
  // and the driver stays. If the first call fails, the second is not made, as children may still
  // depend on the controller.
  const EFI_STATUS Status =
      Children.empty() ? EFI_SUCCESS : Binding->Stop(Binding, Controller, Children.size(), Children.data());
  return IsError(Status) || !StopsWholly ? Status : Binding->Stop(Binding, Controller, 0, nullptr);
}

std::vector<EFI_HANDLE> DriverModel::DriversOf(EFI_HANDLE Controller) {
  return Collect(mDatabase, Controller, &OpenRecord::AgentHandle, OpenedWith(ByDriver));
}

// Those of one driver, or of all.
std::vector<EFI_HANDLE> DriverModel::ChildrenOf(EFI_HANDLE Controller, EFI_HANDLE Driver) {
  // In a record of this kind, the controller handle is the child and the agent is the driver that
  // made it.
  return Collect(mDatabase, Controller, &OpenRecord::ControllerHandle, [Driver](const OpenRecord& Open) {
    return Open.Attributes == ByChild && (Driver == nullptr || Open.AgentHandle == Driver);
  });
}

EFI_STATUS DriverModel::OpenProtocol(EFI_HANDLE Handle, const EFI_GUID* Guid, void** Pointer,
                                     EFI_HANDLE Agent, EFI_HANDLE Controller, UINT32 Attributes) {
  const OpenRecord Request{Agent, Controller, Attributes, 0};
  // A test asks just whether the protocol is there, so its pointer may be null and is not written.
  const bool WantsPointer = Attributes != EFI_OPEN_PROTOCOL_TEST_PROTOCOL;
  if (Guid == nullptr || (WantsPointer && Pointer == nullptr) || !IsValidOpen(Handle, Request)) {
    return EFI_INVALID_PARAMETER;
  }
  // Must come before the lookup: making way can stop a driver, and that may take the interface
  // away.
  const EFI_STATUS Status = MakeWayFor(Handle, *Guid, Request);
  Protocols::Interface* Found = mDatabase.Find(Handle, *Guid);
  if (Found == nullptr) {
    if (WantsPointer) {
      *Pointer = nullptr;
    }
    return EFI_UNSUPPORTED;
  }
  // The pointer is also given with EFI_ALREADY_STARTED, but not when access is denied.
  if (WantsPointer && Status != EFI_ACCESS_DENIED) {
    *Pointer = Found->Pointer;
  }
  // An open without an agent leaves no record. A new record starts from a count of 0 and is raised
  // at once to 1; the same open again makes it 2.
  if (!IsError(Status) && Agent != nullptr) {
    const auto Earlier = std::ranges::find_if(Found->Opens, SameAs(Request));
    ++(Earlier != Found->Opens.end() ? *Earlier : Found->Opens.emplace_back(Request)).OpenCount;
  }
  return Status;
}

bool DriverModel::IsValidOpen(EFI_HANDLE Handle, const OpenRecord& Request) {
  if (!mDatabase.Exists(Handle)) {
    return false;
  }
  const bool BothExist = mDatabase.Exists(Request.AgentHandle) && mDatabase.Exists(Request.ControllerHandle);
  // The attributes are compared as a whole, so 0 and mixes other than ByDriver with Exclusive are
  // refused. A handle cannot be opened on behalf of itself as a child.
  switch (Request.Attributes) {
    case EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL:
    case EFI_OPEN_PROTOCOL_GET_PROTOCOL:
    case EFI_OPEN_PROTOCOL_TEST_PROTOCOL: return true;
    case ByChild: return BothExist && Handle != Request.ControllerHandle;
    case ByDriver:
    case ByDriver | Exclusive: return BothExist;
    case Exclusive: return mDatabase.Exists(Request.AgentHandle);
    default: return false;
  }
}

EFI_STATUS DriverModel::MakeWayFor(EFI_HANDLE Handle, const EFI_GUID& Guid, const OpenRecord& Request) {
  const Protocols::Interface* Found = mDatabase.Find(Handle, Guid);
  // Opens that claim nothing have no conflicts. A missing interface passes too, and OpenProtocol
  // then reports it.
  if (Found == nullptr || !OpenedWith(ByDriver | Exclusive)(Request)) {
    return EFI_SUCCESS;
  }
  // Tested before the conflicts, which would find this same record and turn the answer into a
  // denial.
  if (OpenedWith(ByDriver)(Request) && std::ranges::any_of(Found->Opens, SameAs(Request))) {
    return EFI_ALREADY_STARTED;
  }
  // An exclusive request gives way just to another exclusive open, since a plain driver can be
  // asked to stop. A plain driver request gives way to both kinds, so StopUser finds nobody to
  // stop for it.
  const UINT32 Conflicting = OpenedWith(Exclusive)(Request) ? Exclusive : ByDriver | Exclusive;
  if (std::ranges::any_of(Found->Opens, OpenedWith(Conflicting))) {
    return EFI_ACCESS_DENIED;
  }
  return StopUser(Handle, Guid) ? EFI_SUCCESS : EFI_ACCESS_DENIED;
}

// Stops the driver that has an interface open, and says whether none has any more.
bool DriverModel::StopUser(EFI_HANDLE Handle, const EFI_GUID& Guid) {
  const auto User = [&]() -> EFI_HANDLE {
    const Protocols::Interface* Found = mDatabase.Find(Handle, Guid);
    if (Found == nullptr) {
      return nullptr;
    }
    const auto Open = std::ranges::find_if(Found->Opens, OpenedWith(ByDriver));
    return Open == Found->Opens.end() ? nullptr : Open->AgentHandle;
  };
  if (EFI_HANDLE Driver = User()) {
    // The status is not needed: what counts is whether a driver's record is still there
    // afterwards.
    Ignore(DisconnectController(Handle, Driver, nullptr));
  }
  return User() == nullptr;
}

// Gets everyone to let go of an interface. If someone will not, the drivers are started again.
Result<Protocols::Interface*> DriverModel::Vacate(EFI_HANDLE Handle, const EFI_GUID* Guid, void* Pointer) {
  if (Guid == nullptr || !mDatabase.Exists(Handle)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  Protocols::Interface* Found = mDatabase.Find(Handle, *Guid);
  // With a wrong pointer the call is going to fail, so no driver is stopped for it.
  if (Found != nullptr && Found->Pointer == Pointer) {
    StopUser(Handle, *Guid);
    Found = mDatabase.Find(Handle, *Guid);
  }
  if (Found == nullptr || Found->Pointer != Pointer) {
    return Failure(EFI_NOT_FOUND);
  }
  // Plain opens by handle, get or test do not hold an interface back. Their records are dropped
  // below.
  if (std::ranges::any_of(Found->Opens, OpenedWith(ByDriver | Exclusive | ByChild))) {
    Ignore(ConnectController(Handle, nullptr, nullptr, true));
    return Failure(EFI_ACCESS_DENIED);
  }
  Found->Opens.clear();
  return Found;
}

EFI_STATUS DriverModel::ReinstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Guid, void* Old,
                                                   void* New) {
  // The new pointer is in place before the drivers are connected again, so they open the new
  // interface.
  mDatabase.Replace(*TRY(Vacate(Handle, Guid, Old)), New);
  Ignore(ConnectController(Handle, nullptr, nullptr, true));
  return EFI_SUCCESS;
}

EFI_STATUS DriverModel::UninstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID* Guid, void* Pointer) {
  mDatabase.Remove(*TRY(Vacate(Handle, Guid, Pointer)));
  return EFI_SUCCESS;
}

EFI_STATUS DriverModel::InstallMultiple(EFI_HANDLE* Handle, std::span<const GuidAndInterface> List) {
  if (Handle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  // Checked before anything is installed, so that there is nothing to undo.
  if (std::ranges::any_of(List, std::bind_front(&DriverModel::IsTakenPath, this))) {
    return EFI_ALREADY_STARTED;
  }
  // Nobody is notified until all are in place.
  const EFI_TPL Before = mEvents.RaiseTPL(TPL_NOTIFY);
  // Installing on a null handle creates one, so the caller's value is kept to be put back on
  // failure.
  EFI_HANDLE Given = *Handle;
  EFI_STATUS Status = EFI_SUCCESS;
  for (UINTN Done = 0; Done < List.size() && !IsError(Status); ++Done) {
    Status =
        mDatabase.InstallProtocolInterface(Handle, List[Done].Guid, EFI_NATIVE_INTERFACE, List[Done].Pointer);
    if (IsError(Status)) {
      // The item at Done is the one that failed, so just those before it are removed: if the third
      // of four fails, Done is 2 and the first two go.
      for (const GuidAndInterface& Item : List.first(Done)) {
        mDatabase.Remove(*mDatabase.Find(*Handle, *Item.Guid));
      }
      *Handle = Given;
    }
  }
  mEvents.RestoreTPL(Before);
  return Status;
}

EFI_STATUS DriverModel::UninstallMultiple(EFI_HANDLE Handle, std::span<const GuidAndInterface> List) {
  for (UINTN Done = 0; Done < List.size(); ++Done) {
    if (IsError(UninstallProtocolInterface(Handle, List[Done].Guid, List[Done].Pointer))) {
      // Puts back what was already removed, so a failure part of the way leaves the handle with
      // its interfaces.
      for (const GuidAndInterface& Item : List.first(Done)) {
        mDatabase.Add(Handle, *Item.Guid, Item.Pointer);
      }
      return EFI_INVALID_PARAMETER;
    }
  }
  return EFI_SUCCESS;
}

bool DriverModel::IsTakenPath(const GuidAndInterface& Item) {
  const auto* Path = static_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Item.Pointer);
  EFI_HANDLE Device = nullptr;
  // The GUID is compared first, so that no other interface is read as a path. LocateDevicePath
  // moves Path, a local copy, past the part that a handle already has. If the end node is what
  // remains, the whole path is taken; a disk whose controller alone is installed leaves the disk's
  // node and is free.
  return *Item.Guid == EFI_DEVICE_PATH_PROTOCOL::Guid &&
         !IsError(mDatabase.LocateDevicePath(Item.Guid, &Path, &Device)) && IsEnd(Path);
}

}  // namespace host
