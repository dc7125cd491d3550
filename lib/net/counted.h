// Records with several owners. Network code needs them because completions arrive late and callbacks
// re-enter: whoever still works on a record holds a reference. The counts are plain integers.
#pragma once

#include "base/pool.h"
#include "base/scope.h"

// The first base class of such a record.
class Counted : Pinned {
public:
  virtual ~Counted() = default;

  bool IsShared() const { return mRefCnt > 1; }

  // For a record that a list or the firmware holds; everyone else uses `Ref`.
  void AddReference() { ++mRefCnt; }
  void DropReference();

private:
  // Ends the record after its last reference.
  virtual void Dispose() { PoolDelete()(this); }

  UINTN mRefCnt = 0;
};

template <typename T>
class Ref {
public:
  constexpr Ref() = default;
  explicit Ref(T& Record) : mRecord(&Record) { mRecord->AddReference(); }
  Ref(const Ref& Other) : mRecord(Other.mRecord) {
    if (mRecord != nullptr) {
      mRecord->AddReference();
    }
  }
  Ref(Ref&& Other) : mRecord(std::exchange(Other.mRecord, nullptr)) {}
  Ref& operator=(Ref Other) {
    std::swap(mRecord, Other.mRecord);
    return *this;
  }
  ~Ref() {
    if (mRecord != nullptr) {
      mRecord->DropReference();
    }
  }

  T* get() const { return static_cast<T*>(mRecord); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return mRecord != nullptr; }

private:
  Counted* mRecord = nullptr;
};

template <typename T, typename... Types>
Result<Ref<T>> NewCounted(Types&&... Arguments) {
  return Ref<T>(*TRY(New<T>(std::forward<Types>(Arguments)...)).release());
}
