// Gives a variable another value until the end of the scope, however that is left.
#pragma once

#include <type_traits>
#include <utility>

namespace host {

template <class T>
class ScopedValue {
public:
  ScopedValue(T& Variable, std::type_identity_t<T> Value)
      : mVariable(Variable), mBefore(std::exchange(Variable, std::move(Value))) {}
  ScopedValue(const ScopedValue&) = delete;
  ~ScopedValue() { mVariable = std::move(mBefore); }

private:
  T& mVariable;
  T mBefore;
};

}  // namespace host
