// A two-button mouse that tests move.
#pragma once

#include <deque>

#include "host/devices/binding.h"
#include "host/machine.h"
#include "uefi/pointer.h"

namespace host {

class SimplePointer : public Device {
public:
  static constexpr INT32 CountsPerMillimetre = 8;

  explicit SimplePointer(Machine& Owner);

  // Each report is handed out by one GetState, in order.
  void Move(INT32 X, INT32 Y, bool LeftButton = false, bool RightButton = false) {
    mReports.push_back({X, Y, 0, LeftButton, RightButton});
  }

private:
  static void OnWait(EFI_EVENT Event, void* Context);
  EFI_STATUS Reset(BOOLEAN ExtendedVerification);
  EFI_STATUS GetState(EFI_SIMPLE_POINTER_STATE* State);

  Machine& mMachine;
  EFI_SIMPLE_POINTER_MODE mMode{CountsPerMillimetre, CountsPerMillimetre, 0, true, true};
  Bound<EFI_SIMPLE_POINTER_PROTOCOL> mProtocol;
  std::deque<EFI_SIMPLE_POINTER_STATE> mReports;
};

}  // namespace host
