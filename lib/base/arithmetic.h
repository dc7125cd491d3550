// 64-bit arithmetic with its preconditions asserted, overflow checks, and byte order.
#pragma once

#include <bit>
#include <optional>

#include "base/assert.h"

inline UINT64 LShiftU64(UINT64 Operand, UINTN Count) {
  ASSERT(Count < 64);
  return Operand << (Count % 64);
}

inline UINT64 RShiftU64(UINT64 Operand, UINTN Count) {
  ASSERT(Count < 64);
  return Operand >> (Count % 64);
}

constexpr UINT64 MulU64x32(UINT64 Multiplicand, UINT32 Multiplier) { return Multiplicand * Multiplier; }
constexpr UINT64 MulU64x64(UINT64 Multiplicand, UINT64 Multiplier) { return Multiplicand * Multiplier; }

template <typename T>
struct Division {
  UINT64 Quotient;
  T Remainder;
};

// Behind the assertion, a divisor of 0 leaves the whole dividend as the remainder.
inline Division<UINT64> DivU64x64Remainder(UINT64 Dividend, UINT64 Divisor) {
  ASSERT(Divisor != 0);
  const UINT64 Quotient = Divisor == 0 ? 0 : Dividend / Divisor;
  return {Quotient, Dividend - Quotient * Divisor};
}

inline Division<UINT32> DivU64x32Remainder(UINT64 Dividend, UINT32 Divisor) {
  const auto [Quotient, Remainder] = DivU64x64Remainder(Dividend, Divisor);
  return {Quotient, static_cast<UINT32>(Remainder)};
}

inline UINT64 DivU64x32(UINT64 Dividend, UINT32 Divisor) {
  return DivU64x32Remainder(Dividend, Divisor).Quotient;
}
inline UINT32 ModU64x32(UINT64 Dividend, UINT32 Divisor) {
  return DivU64x32Remainder(Dividend, Divisor).Remainder;
}

constexpr UINT16 ByteSwap16(UINT16 Value) { return std::byteswap(Value); }
constexpr UINT32 ByteSwap32(UINT32 Value) { return std::byteswap(Value); }
constexpr UINT64 ByteSwap64(UINT64 Value) { return std::byteswap(Value); }

// Nothing, if the result does not fit in 64 bits.
constexpr std::optional<UINT64> CheckedAdd(UINT64 First, UINT64 Second) {
  UINT64 Sum = 0;
  return __builtin_add_overflow(First, Second, &Sum) ? std::nullopt : std::optional(Sum);
}

constexpr std::optional<UINT64> CheckedMultiply(UINT64 First, UINT64 Second) {
  UINT64 Product = 0;
  return __builtin_mul_overflow(First, Second, &Product) ? std::nullopt : std::optional(Product);
}

// Whether Count items from First on run past the largest number, and so name no range at all, such as bytes
// that would go on from the top of the address space at 0.
constexpr bool RunsPastTop(UINT64 First, UINT64 Count) { return Count != 0 && !CheckedAdd(First, Count - 1); }

// A difference that stops at zero.
constexpr UINTN Excess(UINTN Value, UINTN Limit) { return Value > Limit ? Value - Limit : 0; }

constexpr UINT64 DivideRoundingUp(UINT64 Dividend, UINT64 Divisor) {
  return Dividend / Divisor + (Dividend % Divisor != 0 ? 1 : 0);
}

constexpr UINT64 AlignUp(UINT64 Value, UINT64 Alignment) {
  return DivideRoundingUp(Value, Alignment) * Alignment;
}
