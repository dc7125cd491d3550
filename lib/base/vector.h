// A growable array in pool memory. Looking at one is spelled as in the standard library; what changes
// it is spelled our way, because growing can fail. A failed change leaves the contents as they were.
#pragma once

#include <algorithm>
#include <span>

#include "base/memory.h"
#include "base/pool.h"

namespace detail {

// The part of a vector that does not depend on its element type, kept once for the image's size.
struct VectorStorage {
  void* Elements = nullptr;
  UINTN Count = 0;
  UINTN Capacity = 0;

  // The capacity to ask for so that Extra more elements fit; SIZE_MAX if there is none.
  UINTN CapacityFor(UINTN Extra) const;
  static void* Allocate(UINTN NewCapacity, UINTN ElementSize);

  // Replaces Removed elements at Index by Added elements from Source (zeros if it is null), as bytes.
  EFI_STATUS Splice(UINTN Index, UINTN Removed, const void* Source, UINTN Added, UINTN ElementSize);

  void AssertIndex(UINTN Index) const {
    if (Index >= Count) [[unlikely]] {
      ReportBadIndex();
    }
  }
  [[gnu::cold]] static void ReportBadIndex();
};

}  // namespace detail

template <typename T>
class Vector {
public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  constexpr Vector() = default;
  constexpr Vector(Vector&& Other) : mStorage(std::exchange(Other.mStorage, {})) {}
  Vector& operator=(Vector Other) {
    std::swap(mStorage, Other.mStorage);
    return *this;
  }
  // Many are made and ended without ever holding an element, as in every packet of the IPv4 driver's.
  ~Vector() {
    if (mStorage.Elements != nullptr) {
      Clear();
      FreePool(mStorage.Elements);
    }
  }

  // Count value-initialised elements: zeros, for plain types.
  static Result<Vector> OfSize(UINTN Count) {
    Vector Made;
    TRY(Made.Resize(Count));
    return Made;
  }

  static Result<Vector> CopyOf(std::span<const T> Source) {
    Vector Made;
    TRY(Made.AppendAll(Source));
    return Made;
  }

  // Takes over an array that the firmware allocated.
  static Vector Adopt(T* Elements, UINTN Count) {
    Vector Made;
    Made.mStorage = {Elements, Count, Count};
    return Made;
  }

  // Hands the array over to a caller that will free it. Null if nothing was ever stored.
  [[nodiscard]] T* Release() { return static_cast<T*>(std::exchange(mStorage, {}).Elements); }

  UINTN size() const { return mStorage.Count; }
  UINTN capacity() const { return mStorage.Capacity; }
  bool empty() const { return size() == 0; }
  T* data() { return static_cast<T*>(mStorage.Elements); }
  const T* data() const { return static_cast<const T*>(mStorage.Elements); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  T& front() { return (*this)[0]; }
  T& back() { return (*this)[size() - 1]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[size() - 1]; }

  T& operator[](UINTN Index) {
    mStorage.AssertIndex(Index);
    return data()[Index];
  }
  const T& operator[](UINTN Index) const {
    mStorage.AssertIndex(Index);
    return data()[Index];
  }

  // Afterwards, growing to Count elements cannot fail.
  EFI_STATUS Reserve(UINTN Count) {
    if (Count <= capacity()) {
      return EFI_SUCCESS;
    }
    const UINTN NewCapacity = mStorage.CapacityFor(Count - size());
    T* Moved = static_cast<T*>(detail::VectorStorage::Allocate(NewCapacity, sizeof(T)));
    if (Moved == nullptr) {
      return EFI_OUT_OF_RESOURCES;
    }
    std::uninitialized_move(begin(), end(), Moved);
    std::destroy(begin(), end());
    FreePool(std::exchange(mStorage.Elements, Moved));
    mStorage.Capacity = NewCapacity;
    return EFI_SUCCESS;
  }

  EFI_STATUS Resize(UINTN Count) {
    if (Count <= size()) {
      Truncate(Count);
      return EFI_SUCCESS;
    }
    if constexpr (std::is_trivial_v<T>) {
      return mStorage.Splice(size(), 0, nullptr, Count - size(), sizeof(T));
    } else {
      TRY(Reserve(Count));
      std::uninitialized_value_construct(end(), data() + Count);
      mStorage.Count = Count;
      return EFI_SUCCESS;
    }
  }

  EFI_STATUS Append(T Value) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      // Mostly there is room, as in a queue that is filled and emptied for every packet, and then a splice
      // would only cost its calls.
      if (size() < capacity()) {
        new (end()) T(Value);
        ++mStorage.Count;
        return EFI_SUCCESS;
      }
      return mStorage.Splice(size(), 0, &Value, 1, sizeof(T));
    } else {
      TRY(Reserve(size() + 1));
      new (end()) T(std::move(Value));
      ++mStorage.Count;
      return EFI_SUCCESS;
    }
  }

  EFI_STATUS Insert(UINTN Index, T Value) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (Index == size()) {
        return Append(Value);
      }
      return mStorage.Splice(Index, 0, &Value, 1, sizeof(T));
    } else {
      TRY(Append(std::move(Value)));
      T Last = std::move(back());
      std::move_backward(&(*this)[Index], end() - 1, end());
      (*this)[Index] = std::move(Last);
      return EFI_SUCCESS;
    }
  }

  // For plain elements. Source may lie inside this vector.
  EFI_STATUS Replace(UINTN Index, UINTN Count, std::span<const T> Source) {
    static_assert(std::is_trivially_copyable_v<T>);
    return mStorage.Splice(Index, Count, Source.data(), Source.size(), sizeof(T));
  }
  EFI_STATUS InsertAll(UINTN Index, std::span<const T> Source) { return Replace(Index, 0, Source); }
  EFI_STATUS AppendAll(std::span<const T> Source) { return Replace(size(), 0, Source); }

  // Removes what there is of Count elements from Index on.
  void Erase(UINTN Index, UINTN Count = 1) {
    if (Index < size() && Count != 0) {
      Count = std::min(Count, size() - Index);
      std::move(begin() + Index + Count, end(), begin() + Index);
      Truncate(size() - Count);
    }
  }

  // Tells how many it removed.
  template <typename Predicate>
  UINTN EraseIf(Predicate Unwanted) {
    const UINTN Removed = end() - std::remove_if(begin(), end(), Unwanted);
    Truncate(size() - Removed);
    return Removed;
  }

  // Removes an element and gives it to the caller.
  T Take(UINTN Index) {
    T Taken = std::move((*this)[Index]);
    Erase(Index);
    return Taken;
  }
  T TakeLast() { return Take(size() - 1); }

  // For plain elements that the caller is about to write: those added are left as the memory held them.
  EFI_STATUS ResizeForOverwrite(UINTN Count)
    requires std::is_trivial_v<T>
  {
    TRY(Reserve(Count));
    mStorage.Count = Count;
    return EFI_SUCCESS;
  }

  // These two keep the memory for reuse; assign `{}` to give it back.
  void Truncate(UINTN Count) {
    if (Count < size()) {
      T* OldEnd = end();
      mStorage.Count = Count;
      std::destroy(end(), OldEnd);
    }
  }
  void Clear() { Truncate(0); }

private:
  detail::VectorStorage mStorage;
};

using Buffer = Vector<UINT8>;

// The first element of a range that the predicate accepts, or null.
template <typename Range, typename Predicate>
constexpr auto FindIf(Range&& Elements, Predicate Wanted) -> decltype(&*std::begin(Elements)) {
  for (auto& Element : Elements) {
    if (Wanted(Element)) {
      return &Element;
    }
  }
  return nullptr;
}

template <typename Range, typename T>
constexpr bool Contains(const Range& Elements, const T& Value) {
  return FindIf(Elements, [&](const auto& Element) { return Element == Value; }) != nullptr;
}
