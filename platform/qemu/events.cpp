#include "qemu/events.h"

#include "base/scope.h"
#include "base/vector.h"
#include "qemu/boot_services.h"

namespace qemu {
namespace {

// One of U-Boot's signal events of TPL_NOTIFY, which notifies whoever has it at the moment.
struct LentEvent {
  EFI_EVENT Handle;
  EFI_EVENT_NOTIFY Notify;  // null while nobody has it
  void* Context;
  bool IsNotifying;
  bool IsRegistered;  // for a protocol, which only closing it ends
};

constinit std::array<LentEvent, 16> gEvents{};
constinit EFI_BOOT_SERVICES gFirmware{};

LentEvent* Find(EFI_EVENT Handle) {
  return FindIf(gEvents,
                [Handle](const LentEvent& Next) { return Next.Handle == Handle && Next.Notify != nullptr; });
}

// U-Boot's RaiseTPL only sets the level, in either direction.
EFI_TPL ExchangeTpl(EFI_TPL Level) { return gFirmware.RaiseTPL(Level); }
EFI_TPL CurrentTpl() {
  const EFI_TPL Level = ExchangeTpl(TPL_HIGH_LEVEL);
  ExchangeTpl(Level);
  return Level;
}

void RestoreTpl(EFI_TPL Level) {
  if (ExchangeTpl(Level) != Level) {
    gFirmware.RestoreTPL(Level);
  }
}

void Forward(EFI_EVENT Handle, void* Context) {
  auto& Lent = *static_cast<LentEvent*>(Context);
  const ScopedValue Notifying(Lent.IsNotifying, true);
  if (Lent.Notify != nullptr) {
    Lent.Notify(Handle, Lent.Context);
  }
}

EFI_STATUS Create(UINT32 Type, EFI_TPL Level, EFI_EVENT_NOTIFY Notify, void* Context, EFI_EVENT* Made) {
  LentEvent* Free =
      FindIf(gEvents, [](const LentEvent& Next) { return Next.Notify == nullptr && !Next.IsNotifying; });
  if (Free == nullptr || Type != EVT_NOTIFY_SIGNAL || Level != TPL_NOTIFY || Notify == nullptr ||
      Made == nullptr) {
    return gFirmware.CreateEvent(Type, Level, Notify, Context, Made);
  }
  if (Free->Handle == nullptr) {
    TRY(gFirmware.CreateEvent(Type, Level, Forward, Free, &Free->Handle));
  }
  *Free = {Free->Handle, Notify, Context};
  *Made = Free->Handle;
  return EFI_SUCCESS;
}

EFI_STATUS Close(EFI_EVENT Handle) {
  if (LentEvent* Lent = Find(Handle)) {
    Lent->Notify = nullptr;
    const bool MayBeQueued = !Lent->IsNotifying && CurrentTpl() >= TPL_NOTIFY;
    if (!MayBeQueued && !Lent->IsRegistered) {
      return EFI_SUCCESS;
    }
    Lent->Handle = nullptr;
  }
  return gFirmware.CloseEvent(Handle);
}

EFI_STATUS Register(const EFI_GUID* Protocol, EFI_EVENT Handle, void** Registration) {
  if (LentEvent* Lent = Find(Handle)) {
    Lent->IsRegistered = true;
  }
  return gFirmware.RegisterProtocolNotify(Protocol, Handle, Registration);
}

}  // namespace

EFI_STATUS ShortenEventCalls() {
  gFirmware = *gBS;
  gBS->RestoreTPL = RestoreTpl;
  gBS->CreateEvent = Create;
  gBS->CloseEvent = Close;
  gBS->RegisterProtocolNotify = Register;
  return ResealBootServices();
}

}  // namespace qemu
