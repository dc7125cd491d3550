// The console's two input protocols, over one buffer of key strokes.
#pragma once

#include <algorithm>
#include <deque>
#include <iterator>
#include <list>
#include <span>

#include "host/devices/binding.h"
#include "host/devices/console_back_end.h"
#include "host/machine.h"

namespace host {

class Keyboard {
public:
  Keyboard(Machine& Owner, ConsoleBackEnd& BackEnd);

  EFI_SIMPLE_TEXT_INPUT_PROTOCOL& Input() { return mInput; }
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL& InputEx() { return mInputEx; }

  // Each of these is pressed only when a program asks for a key and none is waiting. Keys are added at the
  // back one by one: a range inserted into an empty queue goes in at its front, in a block of its own, and a
  // long run types one key at a time.
  void Type(std::span<const EFI_KEY_DATA> Keys) { std::ranges::copy(Keys, std::back_inserter(mTyped)); }
  // These are pressed at the next interrupt, whatever the program is doing.
  void Press(std::span<const EFI_KEY_DATA> Keys) { std::ranges::copy(Keys, std::back_inserter(mPressed)); }
  UINTN UnreadKeys() const { return mTyped.size() + mPressed.size() + mBuffer.size(); }
  // Whether the last key that a program was given is one other than Enter, as while a line is typed.
  bool IsLineUnfinished() const { return mIsLineUnfinished; }

  // Moves the keys that are pressed into the buffer, and runs their notifications at TPL_NOTIFY.
  void Interrupt();

private:
  struct Notification {
    EFI_KEY_DATA Key;
    EFI_KEY_NOTIFY_FUNCTION Function;
  };

  static void OnWait(EFI_EVENT Event, void* Context);
  bool HasKey();
  bool LookForKey();
  void Notify(const EFI_KEY_DATA& Key);

  EFI_STATUS Reset(BOOLEAN ExtendedVerification);
  EFI_STATUS ReadKeyStroke(EFI_INPUT_KEY* Key);
  EFI_STATUS ReadKeyStrokeEx(EFI_KEY_DATA* Key);
  EFI_STATUS SetState(const UINT8* ToggleState);
  EFI_STATUS RegisterKeyNotify(const EFI_KEY_DATA* Key, EFI_KEY_NOTIFY_FUNCTION Function, void** Handle);
  EFI_STATUS UnregisterKeyNotify(void* Handle);

  Machine& mMachine;
  ConsoleBackEnd& mBackEnd;
  Bound<EFI_SIMPLE_TEXT_INPUT_PROTOCOL> mInput;
  Bound<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL> mInputEx;
  std::deque<EFI_KEY_DATA> mTyped;
  std::deque<EFI_KEY_DATA> mPressed;
  std::deque<EFI_KEY_DATA> mBuffer;
  std::list<Notification> mNotifications;
  bool mIsLineUnfinished = false;
};

}  // namespace host
