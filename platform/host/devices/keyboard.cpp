#include "host/devices/keyboard.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/result.h"
#include "host/devices/wait_event.h"

namespace host {
namespace {

constexpr UINT32 ControlKeys = EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED;

auto FieldsOf(const EFI_KEY_DATA& Data) {
  return std::tuple(Data.Key.ScanCode, Data.Key.UnicodeChar, Data.KeyState.KeyShiftState,
                    Data.KeyState.KeyToggleState);
}

// A state that was registered as 0 matches every state.
bool Matches(const EFI_KEY_DATA& Registered, EFI_KEY_DATA Pressed) {
  if (Registered.KeyState.KeyShiftState == 0) {
    Pressed.KeyState.KeyShiftState = 0;
  }
  if (Registered.KeyState.KeyToggleState == 0) {
    Pressed.KeyState.KeyToggleState = 0;
  }
  return FieldsOf(Registered) == FieldsOf(Pressed);
}

// The plain protocol has no shift state, so it gives Ctrl-A to Ctrl-Z as the characters 1 to 26.
EFI_INPUT_KEY WithoutShiftState(const EFI_KEY_DATA& Data) {
  const CHAR16 Letter = Data.Key.UnicodeChar;
  if ((Data.KeyState.KeyShiftState & ControlKeys) != 0 && Letter >= u'a' && Letter <= u'z') {
    return {SCAN_NULL, static_cast<CHAR16>(Letter - u'a' + 1)};
  }
  return Data.Key;
}

EFI_KEY_DATA TakeFirst(std::deque<EFI_KEY_DATA>& Keys) {
  const EFI_KEY_DATA First = Keys.front();
  Keys.pop_front();
  return First;
}

}  // namespace

Keyboard::Keyboard(Machine& Owner, ConsoleBackEnd& BackEnd)
    : mMachine(Owner),
      mBackEnd(BackEnd),
      mInput{{Calls<&Keyboard::Reset>, Calls<&Keyboard::ReadKeyStroke>, CreateWaitEvent(Owner, OnWait, this)},
             this},
      mInputEx{{Calls<&Keyboard::Reset>, Calls<&Keyboard::ReadKeyStrokeEx>,
                CreateWaitEvent(Owner, OnWait, this), Calls<&Keyboard::SetState>,
                Calls<&Keyboard::RegisterKeyNotify>, Calls<&Keyboard::UnregisterKeyNotify>},
               this} {}

void Keyboard::Interrupt() {
  // It comes with every string printed.
  if (const std::vector<EFI_KEY_DATA> Taken = mBackEnd.TakeKeys(); !Taken.empty()) {
    Press(Taken);
  }
  if (mPressed.empty()) {
    return;
  }
  // Only raising the level tells what it is.
  EFI_BOOT_SERVICES& Boot = mMachine.Boot();
  const EFI_TPL Level = Boot.RaiseTPL(TPL_HIGH_LEVEL);
  if (Level <= TPL_NOTIFY) {
    Boot.RestoreTPL(TPL_NOTIFY);
    while (!mPressed.empty()) {
      const EFI_KEY_DATA Key = TakeFirst(mPressed);
      mBuffer.push_back(Key);
      Notify(Key);
    }
  }
  Boot.RestoreTPL(Level);
}

void Keyboard::Notify(const EFI_KEY_DATA& Key) {
  // A function may register or unregister others.
  std::vector<EFI_KEY_NOTIFY_FUNCTION> Functions;
  for (const Notification& Entry : mNotifications) {
    if (Matches(Entry.Key, Key)) {
      Functions.push_back(Entry.Function);
    }
  }
  for (const EFI_KEY_NOTIFY_FUNCTION Function : Functions) {
    EFI_KEY_DATA Copy = Key;
    Ignore(Function(&Copy));
  }
}

bool Keyboard::LookForKey() {
  if (mBuffer.empty() && mPressed.empty() && !mTyped.empty()) {
    mPressed.push_back(TakeFirst(mTyped));
  }
  Interrupt();
  return !mBuffer.empty();
}

bool Keyboard::HasKey() {
  if (LookForKey()) {
    return true;
  }
  mMachine.NoteKeyWanted(mBackEnd.CanGiveKeys());
  return LookForKey();
}

void Keyboard::OnWait(EFI_EVENT Event, void* Context) {
  auto& Self = *static_cast<Keyboard*>(Context);
  if (Self.HasKey()) {
    Ignore(Self.mMachine.Boot().SignalEvent(Event));
  }
}

EFI_STATUS Keyboard::Reset(BOOLEAN) {
  mBuffer.clear();
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::ReadKeyStroke(EFI_INPUT_KEY* Key) {
  if (Key == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  EFI_KEY_DATA Data;
  const EFI_STATUS Status = ReadKeyStrokeEx(&Data);
  if (!IsError(Status)) {
    *Key = WithoutShiftState(Data);
  }
  return Status;
}

EFI_STATUS Keyboard::ReadKeyStrokeEx(EFI_KEY_DATA* Key) {
  if (Key == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  if (!HasKey()) {
    return EFI_NOT_READY;
  }
  *Key = TakeFirst(mBuffer);
  mIsLineUnfinished = Key->Key.UnicodeChar != u'\r';
  mMachine.NoteKeyTaken();
  return EFI_SUCCESS;
}

// A terminal's lock keys are beyond our reach.
EFI_STATUS Keyboard::SetState(const UINT8* ToggleState) {
  return ToggleState == nullptr ? EFI_INVALID_PARAMETER : EFI_UNSUPPORTED;
}

EFI_STATUS Keyboard::RegisterKeyNotify(const EFI_KEY_DATA* Key, EFI_KEY_NOTIFY_FUNCTION Function,
                                       void** Handle) {
  if (Key == nullptr || Function == nullptr || Handle == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  auto Entry = std::ranges::find_if(mNotifications, [&](const Notification& Known) {
    return Known.Function == Function && FieldsOf(Known.Key) == FieldsOf(*Key);
  });
  if (Entry == mNotifications.end()) {
    Entry = mNotifications.insert(Entry, {*Key, Function});
    mMachine.Hold(&*Entry, "key notification");
  }
  *Handle = &*Entry;
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::UnregisterKeyNotify(void* Handle) {
  if (mNotifications.remove_if([Handle](const Notification& Entry) { return &Entry == Handle; }) == 0) {
    return EFI_INVALID_PARAMETER;
  }
  mMachine.Release(Handle);
  return EFI_SUCCESS;
}

}  // namespace host
