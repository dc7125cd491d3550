// Undoing something at the end of a scope, where no owning type fits.
#pragma once

#include <type_traits>
#include <utility>

// For classes that others point into.
class Pinned {
public:
  constexpr Pinned() = default;
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;
};

template <typename Action>
class [[nodiscard]] ScopeExit : Pinned {
public:
  explicit ScopeExit(Action Undo) : mUndo(std::move(Undo)) {}
  ~ScopeExit() {
    if (mArmed) {
      mUndo();
    }
  }

  void Dismiss() { mArmed = false; }

private:
  Action mUndo;
  bool mArmed = true;
};

// Gives a variable another value until the scope ends.
template <typename T>
class [[nodiscard]] ScopedValue : Pinned {
public:
  ScopedValue(T& Variable, std::type_identity_t<T> Value)
      : mVariable(Variable), mSaved(std::exchange(Variable, std::move(Value))) {}
  ~ScopedValue() { mVariable = std::move(mSaved); }

private:
  T& mVariable;
  T mSaved;
};
