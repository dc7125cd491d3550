#include "support/coroutine.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <stdexcept>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define ANNOUNCES_SWITCHES 1
#endif
#endif

namespace {

// As large as a thread's, with a guard page below. Pages are taken only as the stack grows into them.
constexpr size_t StackSize = 8 << 20;
constexpr size_t GuardSize = 64 << 10;

Coroutine* gBeginning = nullptr;

// The C library's own. The sanitizer's stand-in clears what it knows of the whole stack at every switch,
// which costs more than most turns, and the announcements below tell it what it needs.
int Switch(ucontext_t* From, const ucontext_t* To) {
  static const auto Real =
      reinterpret_cast<int (*)(ucontext_t*, const ucontext_t*)>(dlsym(RTLD_NEXT, "swapcontext"));
  return Real(From, To);
}

void StartSwitch([[maybe_unused]] void** FakeStack, [[maybe_unused]] const void* Stack,
                 [[maybe_unused]] size_t Size) {
#ifdef ANNOUNCES_SWITCHES
  __sanitizer_start_switch_fiber(FakeStack, Stack, Size);
#endif
}

void FinishSwitch([[maybe_unused]] void* FakeStack, [[maybe_unused]] const void** OldStack,
                  [[maybe_unused]] size_t* OldSize) {
#ifdef ANNOUNCES_SWITCHES
  __sanitizer_finish_switch_fiber(FakeStack, OldStack, OldSize);
#endif
}

}  // namespace

Coroutine::Coroutine(std::function<void()> Body) : mBody(std::move(Body)) {
  mStack = mmap(nullptr, StackSize, PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mStack == MAP_FAILED) {
    throw std::runtime_error("no room for a coroutine's stack");
  }
  mprotect(mStack, GuardSize, PROT_NONE);
  getcontext(&mBodyContext);
  mBodyContext.uc_stack = {.ss_sp = mStack, .ss_flags = 0, .ss_size = StackSize};
  mBodyContext.uc_link = nullptr;
  makecontext(&mBodyContext, &Coroutine::Begin, 0);
}

// A body that has not ended is simply dropped with its stack. What the sanitizer noted of its frames goes
// too, or it would be found in whatever is mapped there next.
Coroutine::~Coroutine() {
#ifdef ANNOUNCES_SWITCHES
  ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(mStack) + GuardSize, StackSize - GuardSize);
#endif
  munmap(mStack, StackSize);
}

void Coroutine::Begin() {
  Coroutine& Self = *std::exchange(gBeginning, nullptr);
  FinishSwitch(nullptr, &Self.mOwnerStack, &Self.mOwnerStackSize);
  try {
    Self.mBody();
  } catch (...) {
    Self.mThrown = std::current_exception();
  }
  Self.mHasEnded = true;
  // For good: the sanitizer may drop this stack's fake frames.
  StartSwitch(nullptr, Self.mOwnerStack, Self.mOwnerStackSize);
  setcontext(&Self.mOwnerContext);
}

void Coroutine::Resume() {
  if (mHasEnded) {
    return;
  }
  if (!std::exchange(mHasBegun, true)) {
    gBeginning = this;
  }
  StartSwitch(&mOwnerFakeStack, mStack, StackSize);
  Switch(&mOwnerContext, &mBodyContext);
  FinishSwitch(mOwnerFakeStack, nullptr, nullptr);
  if (mThrown) {
    std::rethrow_exception(std::exchange(mThrown, nullptr));
  }
}

void Coroutine::Yield() {
  StartSwitch(&mBodyFakeStack, mOwnerStack, mOwnerStackSize);
  Switch(&mBodyContext, &mOwnerContext);
  FinishSwitch(mBodyFakeStack, &mOwnerStack, &mOwnerStackSize);
}
