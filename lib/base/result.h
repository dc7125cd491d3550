// How failure travels. A routine returns `Result<T>` when it has a value to give and a plain status when
// it has none; `TRY` takes either, and passes a failure up to a caller that returns either.
//
//   Result<UINT64> SizeOf(FileView Folder, ZStringView Name) {
//     const File Source = TRY(Folder.Open(Name, OpenMode::Read));
//     return Source.Size();
//   }
#pragma once

#include <expected>
#include <type_traits>
#include <utility>

#include "uefi/types.h"

// A status cannot be the value, because a failure would then pass for one.
template <typename T>
  requires(!std::is_same_v<T, EFI_STATUS> && !std::is_same_v<T, SHELL_STATUS>)
using Result = std::expected<T, EFI_STATUS>;

// An error on its way up. It becomes whatever the routine returns: `return Failure(EFI_NOT_FOUND);`.
class [[nodiscard]] Failure {
public:
  constexpr explicit Failure(EFI_STATUS Status) : mStatus(Status) {}

  constexpr operator EFI_STATUS() const { return mStatus; }
  constexpr operator SHELL_STATUS() const { return ToShellStatus(mStatus); }
  template <typename T>
  constexpr operator Result<T>() const {
    return std::unexpected(mStatus);
  }

private:
  EFI_STATUS mStatus;
};

constexpr EFI_STATUS StatusOf(EFI_STATUS Status) { return Status; }
constexpr EFI_STATUS StatusOf(SHELL_STATUS Status) { return ToEfiStatus(Status); }
template <typename T>
constexpr EFI_STATUS StatusOf(const Result<T>& Outcome) {
  return Outcome ? EFI_SUCCESS : Outcome.error();
}

// Says that a failure here changes nothing.
template <typename T>
constexpr void Ignore(const T&) {}

// The value, or an empty one where it does not matter why there is none.
template <typename T>
constexpr T OrEmpty(Result<T> Outcome) {
  return Outcome ? std::move(*Outcome) : T{};
}

namespace detail {

constexpr bool Failed(EFI_STATUS Status) { return IsError(Status); }
constexpr bool Failed(SHELL_STATUS Status) { return Status != SHELL_SUCCESS; }
template <typename T>
constexpr bool Failed(const Result<T>& Outcome) {
  return !Outcome.has_value();
}

constexpr void ValueOf(EFI_STATUS) {}
constexpr void ValueOf(SHELL_STATUS) {}
template <typename T>
constexpr T ValueOf(Result<T>&& Outcome) {
  return *std::move(Outcome);
}

}  // namespace detail

// Gives the value of a `Result`, or returns its error. Given a status, returns it if it is an error;
// a warning is dropped. Temporaries inside the argument are gone by the time that the value is used.
#define TRY(...) KESTRANE_TRY(KESTRANE_JOIN(Tried, __COUNTER__), __VA_ARGS__)

#define KESTRANE_TRY(Name, ...)           \
  ({                                      \
    auto Name = (__VA_ARGS__);            \
    if (::detail::Failed(Name)) {         \
      return ::Failure(::StatusOf(Name)); \
    }                                     \
    ::detail::ValueOf(std::move(Name));   \
  })
#define KESTRANE_JOIN(First, Second) KESTRANE_JOIN_EXPANDED(First, Second)
#define KESTRANE_JOIN_EXPANDED(First, Second) First##Second
