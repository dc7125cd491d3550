// Raw memory: views of bytes, filling, copying, comparing, and values at unaligned addresses.
#pragma once

#include <bit>
#include <span>
#include <type_traits>

#include "uefi/types.h"

static_assert(std::endian::native == std::endian::little);

using ByteSpan = std::span<const UINT8>;
using MutableByteSpan = std::span<UINT8>;

inline ByteSpan BytesAt(const void* Address, UINTN Size) {
  return {static_cast<const UINT8*>(Address), Size};
}
inline MutableByteSpan MutableBytesAt(void* Address, UINTN Size) {
  return {static_cast<UINT8*>(Address), Size};
}

template <typename T>
concept Contiguous = requires(const T& Elements) { Elements.data() + Elements.size(); };

// The bytes of a container's or a view's elements (of a text: without its terminator), or of a plain value.
template <typename T>
ByteSpan BytesOf(const T& Value) {
  if constexpr (Contiguous<T>) {
    return BytesAt(Value.data(), Value.size() * sizeof(*Value.data()));
  } else {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
    return BytesAt(&Value, sizeof(T));
  }
}

template <typename T>
MutableByteSpan MutableBytesOf(T&& Value) {
  using Plain = std::remove_reference_t<T>;
  if constexpr (Contiguous<Plain>) {
    return MutableBytesAt(Value.data(), Value.size() * sizeof(*Value.data()));
  } else {
    static_assert(std::is_trivially_copyable_v<Plain> && !std::is_pointer_v<Plain>);
    return MutableBytesAt(&Value, sizeof(Plain));
  }
}

// Lengths are in bytes. With a length of 0 the pointers may be anything.
void* SetMem(void* Memory, UINTN Length, UINT8 Value);
void* SetMem16(void* Memory, UINTN Length, UINT16 Value);
void* ZeroMem(void* Memory, UINTN Length);

// The ranges may overlap.
void* CopyMem(void* Destination, const void* Source, UINTN Length);

// The first unequal byte of First minus that of Second, or 0.
INTN CompareMem(const void* First, const void* Second, UINTN Length);

// Copies as much of Source as fits, and tells how much that was.
UINTN CopyBytes(MutableByteSpan Destination, ByteSpan Source);
bool SameBytes(ByteSpan First, ByteSpan Second);

// Zeros a secret, even if nothing reads the memory again.
void WipeBytes(MutableByteSpan Secret);

template <typename T>
T LoadUnaligned(const void* Address) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::array<UINT8, sizeof(T)> Bytes;
  __builtin_memcpy(Bytes.data(), Address, sizeof(T));
  return std::bit_cast<T>(Bytes);
}

template <typename T>
T StoreUnaligned(void* Address, T Value) {
  static_assert(std::is_trivially_copyable_v<T>);
  __builtin_memcpy(Address, &Value, sizeof(T));
  return Value;
}

inline constexpr auto LoadUnaligned16 = LoadUnaligned<UINT16>;
inline constexpr auto LoadUnaligned32 = LoadUnaligned<UINT32>;
inline constexpr auto LoadUnaligned64 = LoadUnaligned<UINT64>;
inline constexpr auto StoreUnaligned16 = StoreUnaligned<UINT16>;
inline constexpr auto StoreUnaligned32 = StoreUnaligned<UINT32>;
inline constexpr auto StoreUnaligned64 = StoreUnaligned<UINT64>;

inline UINT32 LoadUnaligned24(const void* Address) {
  return LoadUnaligned16(Address) | UINT32{static_cast<const UINT8*>(Address)[2]} << 16;
}

// For GUIDs that may be unaligned. Aligned ones are plain values, with `=` and `==`.
inline void CopyGuidValue(void* Destination, const void* Source) {
  CopyMem(Destination, Source, sizeof(EFI_GUID));
}
inline bool IsSameGuid(const void* First, const void* Second) {
  return CompareMem(First, Second, sizeof(EFI_GUID)) == 0;
}
inline bool IsAllZeroGuid(const void* Guid) { return LoadUnaligned<EFI_GUID>(Guid) == EFI_GUID{}; }
