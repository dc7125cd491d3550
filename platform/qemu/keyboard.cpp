/*
 * Keys pass from the firmware's extended input protocol into one queue, and both the simple and
 * the extended protocol that callers see take from it, so a key read through one is gone for the
 * other. A periodic timer fills the queue, and so does each check for a key, so subscribers may be
 * called from either. Timer and callers share the queue and the subscriptions, which is why the
 * callers' side raises to TPL_NOTIFY before touching them.
 */
#include "qemu/keyboard.h"

#include "base/protocol.h"
#include "base/tpl.h"
#include "qemu/events.h"

namespace qemu {
namespace {

// At ten bits to a byte, 115200 baud brings about 115 bytes in one period, less than half of the
// 256 reads that a pass may make.
constexpr UINT64 TickPeriod = Milliseconds(10);

// The simple protocol has no shift state, and gives Ctrl-A to Ctrl-Z as the characters 1 to 26.
EFI_INPUT_KEY WithoutShiftState(const EFI_KEY_DATA& Data) {
  const CHAR16 Character = Data.Key.UnicodeChar;
  const bool Control =
      (Data.KeyState.KeyShiftState & (EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED)) != 0;
  // Ctrl with u'c' becomes 'c' - 'a' + 1 = 3. A capital letter is outside the range and passes
  // unchanged, even with Ctrl held.
  if (Control && Character >= u'a' && Character <= u'z') {
    return {SCAN_NULL, static_cast<CHAR16>(Character - u'a' + 1)};
  }
  return Data.Key;
}

// A state of 0 in what is wanted stands for any state.
bool Matches(const EFI_KEY_DATA& Wanted, const EFI_KEY_DATA& Pressed) {
  const auto [Shift, Toggle] = Wanted.KeyState;
  // A state other than 0 is compared whole: left Ctrl alone does not match a press that has a
  // further shift bit set.
  return Wanted.Key == Pressed.Key && (Shift == 0 || Shift == Pressed.KeyState.KeyShiftState) &&
         (Toggle == 0 || Toggle == Pressed.KeyState.KeyToggleState);
}

}  // namespace

EFI_SIMPLE_TEXT_INPUT_PROTOCOL Keyboard::SimpleShims() {
  // The object is found from the address of its own member, so these shims work only on the
  // protocol inside a Keyboard, not on a copy of it.
  constexpr auto Self = ContainingRecord<&Keyboard::mSimple>;
  return {
      .Reset = [](auto* This, BOOLEAN Verify) { return Self(This).Reset(Verify); },
      .ReadKeyStroke = [](auto* This, EFI_INPUT_KEY* Key) -> EFI_STATUS {
        if (Key == nullptr) {
          return EFI_INVALID_PARAMETER;
        }
        *Key = WithoutShiftState(TRY(Self(This).Read()));
        return EFI_SUCCESS;
      },
  };
}

EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL Keyboard::ExtendedShims() {
  constexpr auto Self = ContainingRecord<&Keyboard::mExtended>;
  return {
      .Reset = [](auto* This, BOOLEAN Verify) { return Self(This).Reset(Verify); },
      .ReadKeyStrokeEx = [](auto* This, EFI_KEY_DATA* Key) -> EFI_STATUS {
        if (Key == nullptr) {
          return EFI_INVALID_PARAMETER;
        }
        *Key = TRY(Self(This).Read());
        return EFI_SUCCESS;
      },
      .SetState = [](auto*, const EFI_KEY_TOGGLE_STATE*) { return EFI_UNSUPPORTED; },
      .RegisterKeyNotify = [](auto* This, const EFI_KEY_DATA* Key, EFI_KEY_NOTIFY_FUNCTION Notify,
                              void** Handle) -> EFI_STATUS {
        if (Key == nullptr || Notify == nullptr || Handle == nullptr) {
          return EFI_INVALID_PARAMETER;
        }
        *Handle = reinterpret_cast<void*>(TRY(Self(This).Subscribe(*Key, Notify)));
        return EFI_SUCCESS;
      },
      .UnregisterKeyNotify =
          [](auto* This, void* Handle) { return Self(This).Unsubscribe(reinterpret_cast<UINTN>(Handle)); },
  };
}

EFI_STATUS Keyboard::Install() {
  const EFI_HANDLE Console = gST->ConsoleInHandle;
  mFirmware = TRY(ProtocolOn<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(Console));
  TRY(mKeys.Reserve());

  const auto SignalIfReady = [](EFI_EVENT, void* Context) {
    if (auto& Self = *static_cast<Keyboard*>(Context); Self.HasKey()) {
      Self.mKeyReady.Signal();
    }
  };
  mKeyReady = TRY(Event::Create(EVT_NOTIFY_WAIT, TPL_NOTIFY, SignalIfReady, this));
  mSimple.WaitForKey = mExtended.WaitForKeyEx = mKeyReady.Handle();
  mTick = TRY(Event::Calling<&Keyboard::Collect>(*this, TPL_NOTIFY, EVT_TIMER));
  // The timer starts only after mFirmware is set, since Collect calls through it.
  TRY(mTick.SetTimer(TimerPeriodic, TickPeriod));

  // gST->ConIn must still name the old interface here, so it is overwritten only after this call.
  TRY(gBS->ReinstallProtocolInterface(Console, &mSimple.Guid, gST->ConIn, &mSimple));
  TRY(gBS->ReinstallProtocolInterface(Console, &mExtended.Guid, mFirmware, &mExtended));
  gST->ConIn = &mSimple;
  return UpdateSystemTableCrc();
}

// Runs at TPL_NOTIFY. A pass reads so many keys at most, so that a line that never falls silent cannot hold
// the board there; a tick still reads far more than a serial line at 115200 baud brings in its time.
void Keyboard::Collect() {
  TellFirmwareTheLevel();
  EFI_KEY_DATA Key;
  // The count is tested first, so a pass at its limit does not read a key that it would then drop.
  for (UINTN Count = 0; Count < ReadAhead && mFirmware->ReadKeyStrokeEx(mFirmware, &Key) == EFI_SUCCESS;
       ++Count) {
    mKeys.Keep(Key);
    Announce(Key);
  }
}

void Keyboard::Announce(EFI_KEY_DATA Key) {
  // By index, since a notification may change the subscriptions.
  for (UINTN Index = 0; Index < mSubscriptions.size(); ++Index) {
    if (Matches(mSubscriptions[Index].Key, Key)) {
      Ignore(mSubscriptions[Index].Notify(&Key));
    }
  }
}

// Runs at TPL_NOTIFY.
bool Keyboard::HasKey() {
  Collect();
  mWatcher.NoteRequest(!mKeys.IsEmpty());
  return !mKeys.IsEmpty();
}

EFI_STATUS Keyboard::Reset(BOOLEAN ExtendedVerification) {
  const RaisedTpl Guard(TPL_NOTIFY);
  mKeys.Clear();
  return mFirmware->Reset(mFirmware, ExtendedVerification);
}

Result<EFI_KEY_DATA> Keyboard::Read() {
  // The level is held from the check to Take, so no timer tick comes between them.
  const RaisedTpl Guard(TPL_NOTIFY);
  if (!HasKey()) {
    return Failure(EFI_NOT_READY);
  }
  return mKeys.Take();
}

Result<UINTN> Keyboard::Subscribe(const EFI_KEY_DATA& Key, EFI_KEY_NOTIFY_FUNCTION Notify) {
  const RaisedTpl Guard(TPL_NOTIFY);
  // Ids start at 1, so a handle made from one is not null. A failed Append uses its id up, which
  // leaves only a gap.
  TRY(mSubscriptions.Append({++mLastId, Key, Notify}));
  return mLastId;
}

EFI_STATUS Keyboard::Unsubscribe(UINTN Id) {
  const RaisedTpl Guard(TPL_NOTIFY);
  const UINTN Removed = mSubscriptions.EraseIf([Id](const Subscription& Entry) { return Entry.Id == Id; });
  return Removed != 0 ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

}  // namespace qemu
