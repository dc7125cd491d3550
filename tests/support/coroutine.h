// Code that runs in turns with its owner, on a stack of its own in the owner's thread. Being one thread, a
// process that holds a started machine can be copied with fork() and the copy goes on where it was. The
// switches are announced to AddressSanitizer, so that it knows which stack is in use.
#pragma once

#include <ucontext.h>

#include <cstddef>
#include <exception>
#include <functional>

class Coroutine {
public:
  // Nothing runs before the first Resume.
  explicit Coroutine(std::function<void()> Body);
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine();

  // Runs the body until it yields or ends. What it throws is thrown on from here.
  void Resume();
  // For the body.
  void Yield();

  bool HasEnded() const { return mHasEnded; }

private:
  static void Begin();

  std::function<void()> mBody;
  void* mStack = nullptr;
  ucontext_t mOwnerContext{};
  ucontext_t mBodyContext{};
  // Where the owner's stack lies, and the sanitizer's fake frames of each side while it is away.
  const void* mOwnerStack = nullptr;
  size_t mOwnerStackSize = 0;
  void* mOwnerFakeStack = nullptr;
  void* mBodyFakeStack = nullptr;
  bool mHasBegun = false;
  bool mHasEnded = false;
  std::exception_ptr mThrown;
};
