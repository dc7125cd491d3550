// Code that runs in turns with its owner. It has a thread of its own, which sanitizers and debuggers
// understand, but the two never run at once.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class Coroutine {
public:
  // Nothing runs before the first Resume. The body must have ended before this is destroyed.
  explicit Coroutine(std::function<void()> Body);

  // Runs the body until it yields or ends. What it throws is thrown on from here.
  void Resume();
  // For the body.
  void Yield();

  bool HasEnded() const { return mHasEnded; }

private:
  enum class Side { Owner, Body };

  void GiveTurn(Side To);
  void WaitForTurn(Side Own);

  std::mutex mMutex;
  std::condition_variable mTurnChanged;
  Side mTurn = Side::Owner;
  bool mHasEnded = false;
  std::exception_ptr mThrown;
  std::jthread mThread;
};
