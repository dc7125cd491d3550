#include "support/coroutine.h"

#include <utility>

Coroutine::Coroutine(std::function<void()> Body)
    : mThread([this, Body = std::move(Body)] {
        WaitForTurn(Side::Body);
        try {
          Body();
        } catch (...) {
          mThrown = std::current_exception();
        }
        mHasEnded = true;
        GiveTurn(Side::Owner);
      }) {}

void Coroutine::Resume() {
  GiveTurn(Side::Body);
  WaitForTurn(Side::Owner);
  if (mThrown) {
    std::rethrow_exception(std::exchange(mThrown, nullptr));
  }
}

void Coroutine::Yield() {
  GiveTurn(Side::Owner);
  WaitForTurn(Side::Body);
}

void Coroutine::GiveTurn(Side To) {
  const std::lock_guard Lock(mMutex);
  mTurn = To;
  mTurnChanged.notify_one();
}

void Coroutine::WaitForTurn(Side Own) {
  std::unique_lock Lock(mMutex);
  mTurnChanged.wait(Lock, [&] { return mTurn == Own; });
}
