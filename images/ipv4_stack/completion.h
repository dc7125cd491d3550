// The end of an operation of the layers below. Its event notifies at TPL_NOTIFY and only queues a deferred
// call; the handler runs from that, at TPL_CALLBACK.
//
// The deferred call carries no pointer: signalled completions wait on a list of the driver's, and one that is
// destroyed leaves the list. So no handler runs for a record that has gone.
//
// Nearly every call to a layer below dispatches deferred calls, a client's among them, and those may call any
// member of this driver. Across such a call, hold a reference, and keep no place in a list.
#pragma once

#include "base/event.h"
#include "base/list.h"

class Completion : Pinned {
public:
  Completion() = default;
  ~Completion() { Close(); }

  // The handler may destroy the completion.
  template <auto Handler, typename Record>
  EFI_STATUS Open(Record& Target) {
    return Open([](void* Context) { Handler(*static_cast<Record*>(Context)); }, &Target);
  }
  void Close();

  EFI_EVENT Handle() const { return mEvent.Handle(); }
  explicit operator bool() const { return Handle() != nullptr; }
  void Signal() const { mEvent.Signal(); }

  // Between the two, a signal is remembered but the handler does not run.
  void Hold();
  void Resume();

  // Whether no signal waits for its handler, so that the completion may be used afresh.
  bool IsIdle() const { return !mIsQueued && !mIsHeld && !mWasSignalledWhileHeld; }

  // Runs every handler that is due, even one whose deferred call found no memory, then the clients' calls.
  static void DispatchAll();

private:
  EFI_STATUS Open(void (*Handler)(void*), void* Context);
  void OnSignal();
  bool LeaveQueue();
  static void RunDue(void*);

  LIST_LINK mLink{};
  Event mEvent;
  void (*mHandler)(void*) = nullptr;
  void* mContext = nullptr;
  bool mIsQueued = false;
  bool mIsHeld = false;
  bool mWasSignalledWhileHeld = false;

  static List<&Completion::mLink> mDue;  // changed at TPL_NOTIFY
};
