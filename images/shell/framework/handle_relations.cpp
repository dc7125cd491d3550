#include "shell/framework/handle_relations.h"

#include "base/protocol.h"
#include "shell/framework/shortage.h"
#include "uefi/driver_model.h"
#include "uefi/loaded_image.h"

namespace shell {
namespace {

constexpr HANDLE_RELATION EveryRelation = 0xFFE;

struct TellingProtocol {
  EFI_GUID Guid;
  HANDLE_RELATION Relation;
};

constexpr TellingProtocol TellingProtocols[] = {
    {EFI_LOADED_IMAGE_PROTOCOL::Guid, RelImage},
    {EFI_DRIVER_BINDING_PROTOCOL::Guid, RelDriverBinding},
    {EFI_DRIVER_CONFIGURATION2_PROTOCOL::Guid, RelDriverConfig},
    {EFI_DRIVER_CONFIGURATION_PROTOCOL::Guid, RelDriverConfig},
    {EFI_DRIVER_DIAGNOSTICS2_PROTOCOL::Guid, RelDriverDiag},
    {EFI_DRIVER_DIAGNOSTICS_PROTOCOL::Guid, RelDriverDiag},
    {EFI_COMPONENT_NAME2_PROTOCOL::Guid, RelComponentName},
    {EFI_COMPONENT_NAME_PROTOCOL::Guid, RelComponentName},
    {EFI_DEVICE_PATH_PROTOCOL::Guid, RelDevice},
};

using OpenRecord = EFI_OPEN_PROTOCOL_INFORMATION_ENTRY;

bool IsByDriver(const OpenRecord& Open) { return (Open.Attributes & EFI_OPEN_PROTOCOL_BY_DRIVER) != 0; }
bool IsByChild(const OpenRecord& Open) {
  return (Open.Attributes & EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER) != 0;
}

class RelationSurvey {
public:
  RelationSurvey(std::span<RelatedHandle> Handles, EFI_HANDLE Driver, EFI_HANDLE Controller)
      : mHandles(Handles), mDriver(Driver), mController(Controller) {}

  void Visit(RelatedHandle& Subject) {
    for (const EFI_GUID* Protocol : OrEmptyNoted(ProtocolsOn(Subject.Handle))) {
      if (const auto* Row =
              FindIf(TellingProtocols, [&](const auto& Telling) { return Telling.Guid == *Protocol; })) {
        Subject.Relation |= Row->Relation;
      }
      Subject.Relation |= Subject.Handle == mController ? ManagedControllers : 0;
      for (const OpenRecord& Open : OrEmptyNoted(OpenRecordsOf(Subject.Handle, *Protocol))) {
        if (mController == nullptr) {
          NoteOpenByDriver(Subject, Open);
        } else if (Subject.Handle == mController) {
          NoteOpenOfController(Open);
        } else if (IsByChild(Open) && Open.ControllerHandle == mController) {
          Subject.Relation |= ParentDevices;
        }
      }
    }
  }

private:
  void NoteOpenByDriver(RelatedHandle& Subject, const OpenRecord& Open) {
    if (Open.AgentHandle == mDriver && (IsByDriver(Open) || IsByChild(Open))) {
      Subject.Relation |= ManagedControllers;
      NoteOpenOfController(Open);
    }
  }

  void NoteOpenOfController(const OpenRecord& Open) {
    const bool Asked = mDriver == nullptr || Open.AgentHandle == mDriver;
    if (IsByDriver(Open) && Asked) {
      Mark(Open.AgentHandle, RelDeviceDriver);
    }
    if (IsByChild(Open)) {
      Mark(Open.AgentHandle, RelDeviceDriver | RelBusDriver);
      Mark(Open.ControllerHandle, Asked ? ChildDevices : 0);
    }
  }

  void Mark(EFI_HANDLE Handle, HANDLE_RELATION Relation) {
    if (RelatedHandle* Entry =
            FindIf(mHandles, [Handle](const auto& Listed) { return Listed.Handle == Handle; })) {
      Entry->Relation |= Relation;
    }
  }

  std::span<RelatedHandle> mHandles;
  EFI_HANDLE mDriver;
  EFI_HANDLE mController;
};

EFI_STATUS AppendNew(Vector<EFI_HANDLE>& Handles, std::span<const EFI_HANDLE> More) {
  for (const EFI_HANDLE Handle : More) {
    if (!Contains(Handles, Handle)) {
      TRY(Handles.Append(Handle));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

Result<Vector<RelatedHandle>> HandleParsingBuildRelations(EFI_HANDLE Driver, EFI_HANDLE Controller) {
  Vector<RelatedHandle> Handles;
  for (const EFI_HANDLE Handle : TRY(EveryHandle())) {
    TRY(Handles.Append({Handle, 0}));
  }
  RelationSurvey Survey(Handles, Driver, Controller);
  for (RelatedHandle& Subject : Handles) {
    Survey.Visit(Subject);
  }
  return Handles;
}

Result<Vector<EFI_HANDLE>> HandleParsingFindRelated(EFI_HANDLE Driver, EFI_HANDLE Controller,
                                                    HANDLE_RELATION Mask) {
  if ((Mask & ~EveryRelation) != 0 || ((Mask & RelChild) != 0 && Driver == nullptr)) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  Vector<EFI_HANDLE> Matches;
  for (const auto [Handle, Relation] : TRY(HandleParsingBuildRelations(Driver, Controller))) {
    if ((Relation & Mask) == Mask) {
      TRY(Matches.Append(Handle));
    }
  }
  if (Matches.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Matches;
}

Result<Vector<EFI_HANDLE>> HandleParsingChildControllers(EFI_HANDLE Controller) {
  Vector<EFI_HANDLE> Children;
  for (const EFI_HANDLE Driver : TRY(HandleParsingFindRelated(nullptr, Controller, ManagingDrivers))) {
    TRY(AppendNew(Children, OrEmptyNoted(HandleParsingFindRelated(Driver, Controller, ChildDevices))));
  }
  return Children;
}

Result<Vector<EFI_HANDLE>> HandleParsingDriverChildHandles(EFI_HANDLE Driver) {
  Vector<EFI_HANDLE> Children;
  for (const EFI_HANDLE Controller : TRY(HandleParsingFindRelated(Driver, nullptr, ManagedControllers))) {
    Result<Vector<EFI_HANDLE>> More = HandleParsingFindRelated(Driver, Controller, ChildDevices);
    if (StatusOf(More) != EFI_NOT_FOUND) {
      TRY(Children.AppendAll(TRY(std::move(More))));
    }
  }
  if (Children.empty()) {
    return Failure(EFI_NOT_FOUND);
  }
  return Children;
}

Vector<EFI_HANDLE> HandleParsingHandlesWithProtocol(const EFI_GUID* Protocol) {
  return OrEmptyNoted(Protocol == nullptr ? EveryHandle() : HandlesWith(*Protocol));
}

Vector<EFI_HANDLE> HandleParsingHandlesWithProtocols(std::initializer_list<const EFI_GUID*> Protocols) {
  Vector<EFI_HANDLE> Handles;
  for (const EFI_GUID* Protocol : Protocols) {
    const Result<Vector<EFI_HANDLE>> More = NoteShortage(HandlesWith(*Protocol));
    if (StatusOf(More) != EFI_NOT_FOUND && (!More || IsError(NoteShortage(AppendNew(Handles, *More))))) {
      return {};
    }
  }
  return Handles;
}

}  // namespace shell
