#include "shell/core/protocol/control_keys.h"

#include "base/event.h"
#include "base/protocol.h"
#include "shell/core/shell_info.h"
#include "shell/framework/ctrl_s_claim.h"
#include "shell/framework/script.h"

namespace shell {
namespace {

// A console reports such a key either as its letter with a control key held, or as a control character.
struct ControlKey {
  CHAR16 Letter;
  CHAR16 Code;
};

constexpr ControlKey CtrlC{u'c', 0x03};
constexpr ControlKey CtrlS{u's', 0x13};
constexpr std::array ControlStates{EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED,
                                   EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED};

using NotifyHandles = std::array<void*, 2 * ControlStates.size()>;
constinit NotifyHandles gCtrlCNotifyHandles{};
constinit NotifyHandles gCtrlSNotifyHandles{};

Result<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*> ExtendedInput() {
  return ProtocolOn<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
}

bool IsKey(const EFI_KEY_DATA& Pressed, ControlKey Wanted) {
  return Pressed.Key.UnicodeChar == Wanted.Code || (Pressed.Key.UnicodeChar == Wanted.Letter &&
                                                    Contains(ControlStates, Pressed.KeyState.KeyShiftState));
}

// Output passes through the loggers of all running shells, and one key is to release it.
bool IsInnermostShell() {
  return OrEmpty(LocateProtocol<EFI_SHELL_PROTOCOL>()) == ShellInfoObject.NewEfiShellProtocol;
}

EFI_STATUS ShellCtrlKeyNotify(EFI_KEY_DATA* KeyData) {
  if (IsKey(*KeyData, CtrlC)) {
    const EFI_EVENT Break = ShellInfoObject.NewEfiShellProtocol->ExecutionBreak;
    if (Break == nullptr) {
      return EFI_UNSUPPORTED;
    }
    // The command that sees the event may end only itself, and the scripts around it are to end too.
    ShellCommandNoteBreak();
    return gBS->SignalEvent(Break);
  }
  if (IsKey(*KeyData, CtrlS) && IsInnermostShell() && !IsCtrlSClaimed()) {
    ShellInfoObject.HaltOutput = true;
  }
  return EFI_SUCCESS;
}

EFI_STATUS RegisterMonitor(ControlKey Key, NotifyHandles& Handles) {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Input = OrEmpty(ExtendedInput());
  if (Input == nullptr) {
    PrintCoreMessage(CoreMsg::NoExtendedInput);
    return EFI_SUCCESS;
  }
  if (ShellInfoObject.NewEfiShellProtocol == nullptr) {
    return EFI_UNSUPPORTED;
  }
  UINTN Registered = 0;
  for (const CHAR16 Character : {Key.Letter, Key.Code}) {
    for (const UINT32 State : ControlStates) {
      const EFI_KEY_DATA Watched{{SCAN_NULL, Character}, {State, 0}};
      TRY(Input->RegisterKeyNotify(Input, &Watched, ShellCtrlKeyNotify, &Handles[Registered++]));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS RegisterCtrlCMonitor() { return RegisterMonitor(CtrlC, gCtrlCNotifyHandles); }
EFI_STATUS RegisterCtrlSMonitor() { return RegisterMonitor(CtrlS, gCtrlSNotifyHandles); }

EFI_STATUS UnregisterKeyMonitors() {
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Input = TRY(ExtendedInput());
  EFI_STATUS Status = EFI_SUCCESS;
  for (NotifyHandles* Handles : {&gCtrlCNotifyHandles, &gCtrlSNotifyHandles}) {
    for (void* Handle : std::exchange(*Handles, {})) {
      Status = Handle == nullptr ? Status : Input->UnregisterKeyNotify(Input, Handle);
    }
  }
  return Status;
}

void WaitWhileOutputIsHalted() {
  while (ShellInfoObject.HaltOutput) {
    EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* Input = OrEmpty(ExtendedInput());
    if (Input == nullptr) {
      return;
    }
    ShellInfoObject.HaltOutput = false;
    EFI_KEY_DATA Pressed{};
    if (IsError(WaitFor(Input->WaitForKeyEx)) || IsError(Input->ReadKeyStrokeEx(Input, &Pressed))) {
      return;
    }
    if (IsKey(Pressed, CtrlS)) {
      ShellInfoObject.HaltOutput = true;
    }
  }
}

}  // namespace shell
