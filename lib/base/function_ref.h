// A callable passed down to a routine without a template or an allocation. It owns nothing, so it is for
// parameters and not for members.
#pragma once

#include <type_traits>
#include <utility>

template <typename Signature>
class FunctionRef;

template <typename Return, typename... Parameters>
class FunctionRef<Return(Parameters...)> {
public:
  template <typename Callable>
    requires std::is_class_v<Callable> && std::is_invocable_r_v<Return, const Callable&, Parameters...>
  FunctionRef(const Callable& Target)
      : mTarget(&Target), mCall([](const void* Stored, Parameters... Arguments) -> Return {
          return (*static_cast<const Callable*>(Stored))(std::forward<Parameters>(Arguments)...);
        }) {}

  FunctionRef(Return (*Target)(Parameters...))
      : mTarget(reinterpret_cast<const void*>(Target)),
        mCall([](const void* Stored, Parameters... Arguments) -> Return {
          const auto Routine = reinterpret_cast<Return (*)(Parameters...)>(const_cast<void*>(Stored));
          return Routine(std::forward<Parameters>(Arguments)...);
        }) {}

  Return operator()(Parameters... Arguments) const {
    return mCall(mTarget, std::forward<Parameters>(Arguments)...);
  }

private:
  const void* mTarget;
  Return (*mCall)(const void*, Parameters...);
};
