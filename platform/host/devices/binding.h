// Lets the members of a protocol call the member functions of the device that offers it.
#pragma once

namespace host {

// A protocol that knows its device: Bound<P> mProtocol{{.Reset = Calls<&Disk::Reset>}, this}.
template <class Protocol>
struct Bound : Protocol {
  void* Owner;
};

template <auto Method>
struct MethodCall;

template <class Class, class Result, class... Parameters, Result (Class::*Method)(Parameters...)>
struct MethodCall<Method> {
  template <class Protocol>
  using Member = Result (*)(Protocol*, Parameters...);

  template <class Protocol>
  constexpr operator Member<Protocol>() const {
    return [](Protocol* This, Parameters... Arguments) {
      auto* Owner = static_cast<Class*>(static_cast<Bound<Protocol>*>(This)->Owner);
      return (Owner->*Method)(Arguments...);
    };
  }
};

// Converts to a protocol member that takes `This` and then Method's parameters.
template <auto Method>
inline constexpr MethodCall<Method> Calls;

}  // namespace host
