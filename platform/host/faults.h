// Failures on demand: the Nth operation of a kind fails.
#pragma once

#include "uefi/types.h"

namespace host {

enum class Fault { Allocation, FileOperation, VariableRead, VariableWrite };

class FaultPlan {
public:
  // The Nth operation from now, counted from 1, fails. Either call replaces the plan before it.
  void FailNth(Fault Kind, UINTN N) { *this = FaultPlan(Kind, N, N); }
  // So does every one after it.
  void FailFromNth(Fault Kind, UINTN N) { *this = FaultPlan(Kind, N, ~UINTN{0}); }
  // Nothing more fails. HasFired keeps its answer.
  void Disarm() { mLast = 0; }

  // Counts one operation, and says whether it must fail.
  bool Fires(Fault Kind) {
    const bool Fails = Kind == mKind && ++mCount >= mFirst && mCount <= mLast;
    mHasFired |= Fails;
    return Fails;
  }
  bool HasFired() const { return mHasFired; }

  FaultPlan() = default;

private:
  FaultPlan(Fault Kind, UINTN First, UINTN Last) : mKind(Kind), mFirst(First), mLast(Last) {}

  Fault mKind = Fault::Allocation;
  UINTN mFirst = 0;
  UINTN mLast = 0;
  UINTN mCount = 0;
  bool mHasFired = false;
};

}  // namespace host
