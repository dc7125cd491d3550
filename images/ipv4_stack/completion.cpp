#include "ipv4_stack/completion.h"

#include "base/tpl.h"
#include "net/deferred_call.h"

constinit List<&Completion::mLink> Completion::mDue;

EFI_STATUS Completion::Open(void (*Handler)(void*), void* Context) {
  mHandler = Handler;
  mContext = Context;
  mEvent = TRY(Event::Calling<&Completion::OnSignal>(*this, TPL_NOTIFY));
  return EFI_SUCCESS;
}

void Completion::Close() {
  mEvent = {};
  LeaveQueue();
}

void Completion::Hold() {
  mIsHeld = true;
  mWasSignalledWhileHeld |= LeaveQueue();
}

void Completion::Resume() {
  mIsHeld = false;
  if (std::exchange(mWasSignalledWhileHeld, false)) {
    Signal();
  }
}

void Completion::DispatchAll() {
  if (!mDue.empty()) {
    const RaisedTpl Raised(TPL_CALLBACK);
    RunDue(nullptr);
  }
  Ignore(DispatchDpc());
}

void Completion::OnSignal() {
  if (mIsHeld) {
    mWasSignalledWhileHeld = true;
  } else if (!std::exchange(mIsQueued, true)) {
    mDue.Append(*this);
    Ignore(QueueDpc(TPL_CALLBACK, RunDue, nullptr));
  }
}

bool Completion::LeaveQueue() {
  if (!mIsQueued) {
    return false;
  }
  const RaisedTpl Raised(TPL_NOTIFY);
  mDue.Remove(*this);
  mIsQueued = false;
  return true;
}

void Completion::RunDue(void*) {
  while (Completion* Next = mDue.First()) {
    Next->LeaveQueue();
    Next->mHandler(Next->mContext);
  }
}
