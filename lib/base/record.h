// Finding a record from a pointer to one of its members, as a protocol shim or a list walk must.
#pragma once

#include <bit>

#include "base/assert.h"

namespace detail {

template <typename MemberPointer>
struct MemberTraits;

template <typename Class, typename Type>
struct MemberTraits<Type Class::*> {
  using Record = Class;
  using Member = Type;
};

}  // namespace detail

template <auto Member>
using RecordWith = typename detail::MemberTraits<decltype(Member)>::Record;

// `Service& Self = ContainingRecord<&Service::Binding>(This);`
//
// A record that declares `static constexpr UINT32 ExpectedSignature` has its `Signature` checked.
template <auto Member>
RecordWith<Member>& ContainingRecord(const typename detail::MemberTraits<decltype(Member)>::Member* Inner) {
  // In the Itanium C++ ABI, which both builds follow, a pointer to a data member is its offset.
  const auto Offset = std::bit_cast<UINTN>(Member);
  auto& Record = *reinterpret_cast<RecordWith<Member>*>(reinterpret_cast<UINTN>(Inner) - Offset);
  if constexpr (requires { Record.ExpectedSignature; }) {
    if (AssertReportingEnabled() && Record.Signature != Record.ExpectedSignature) {
      ReportAssertion(__FILE__, __LINE__, "CR has Bad Signature");
    }
  }
  return Record;
}
