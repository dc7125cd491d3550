// The fixture of every host test: a fresh machine on virtual time, with the shared services installed.
// Library code that is linked into the test itself just works, as part of an image named "Test".
//
// An assertion on the debug port fails the test, and so does a stop of the machine (host/stop.h), unless
// it happens inside ExpectAssertion or ExpectStop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>

#include "base/services.h"
#include "host/devices/text_console.h"
#include "host/machine.h"
#include "support/printers.h"
#include "support/temporary_volume.h"

class Coroutine;

using Bytes = std::vector<UINT8>;
using host::Fault;
using host::StopReason;

class MachineTest : public testing::Test {
public:
  using Code = std::function<void()>;

  static constexpr UINT32 VolatileAttributes = EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
  static constexpr UINT32 LastingAttributes = VolatileAttributes | EFI_VARIABLE_NON_VOLATILE;

  MachineTest();
  ~MachineTest() override;

  host::Machine& Machine() { return *mMachine; }
  // Both drop everything that the test has attached or started. Reboot keeps the non-volatile variables.
  void ReplaceMachine();
  void Reboot();

  // The console, and volumes. Other devices come with Machine().Attach<T>().

  host::TextConsole& Console() { return *mConsole; }
  const host::Screen& Screen() { return mConsole->Screen(); }
  // What was printed since the last call, with "\n" for a line end.
  std::string TakeOutput() { return mConsole->TakeTranscript(); }
  // Types "ls{Enter}{Up}" (host/devices/keys.h), and lets whatever has been started deal with the keys.
  void Type(std::string_view Keys);
  // An empty volume. The first is the shell's FS0:, the next FS1:, and so on.
  TemporaryVolume& AddVolume(host::VolumeOptions Options = {});

  // Images, named as below build/host/images: "Shell", "tests/Sample". An image is loaded as if it lay in
  // the root of Device, or else in the firmware itself.

  static std::string ImageFile(std::string_view Name);
  static Bytes ImageBytes(std::string_view Name);
  EFI_HANDLE Load(std::string_view Name, std::u16string_view Options = {}, EFI_HANDLE Device = nullptr);
  // Loads it and runs it to its end, with the keys typed beforehand.
  EFI_STATUS RunImage(std::string_view Name, std::u16string_view Options = {}, EFI_HANDLE Device = nullptr);

  // Running in turns with the test. Start and Settle return when the code waits for a key, or has ended.

  void Start(std::string_view Name, std::u16string_view Options = {}, EFI_HANDLE Device = nullptr);
  void Start(Code Body);
  void Settle();
  // Lets time pass and timers fire, whether or not anything has been started.
  void PassMilliseconds(UINT64 Count);
  // Sits out countdowns and pop-ups until the code ends, and gives the status of a started image.
  EFI_STATUS Finish();
  bool IsRunning() const;
  UINT64 ElapsedMilliseconds();

  // Variables, past the firmware's rules and the injected faults. Empty data deletes.

  void PutVariable(std::u16string_view Name, const EFI_GUID& Vendor, const Bytes& Data,
                   UINT32 Attributes = LastingAttributes);
  std::optional<Bytes> VariableData(std::u16string_view Name, const EFI_GUID& Vendor = EFI_GLOBAL_VARIABLE);
  UINT32 VariableAttributes(std::u16string_view Name, const EFI_GUID& Vendor = EFI_GLOBAL_VARIABLE);

  // Faults. Making an event and installing a protocol count as allocations too.

  void FailNth(Fault Kind, UINTN N) { Machine().Faults().FailNth(Kind, N); }
  void FailFromNth(Fault Kind, UINTN N) { Machine().Faults().FailFromNth(Kind, N); }
  void StopFailing() { Machine().Faults().Disarm(); }
  bool FaultFired() { return Machine().Faults().HasFired(); }
  // Runs Act with its first operation of that kind failing, then its second, and so on, and last with none.
  // Nothing fails in Prepare and Check, which run before and after it each time.
  void ForEachFault(Fault Kind, const Code& Prepare, const Code& Act, const Code& Check);
  void ForEachFault(Fault Kind, const Code& Act) {
    ForEachFault(Kind, [] {}, Act, [] {});
  }

  // Memory, events, files and protocols that ended images, or the test's own code, have taken since the
  // machine was made (or since ForgetLeaks) and not given back. What resident images can reach is no leak.

  std::vector<std::string> Leaks();
  void ExpectNoLeaks(const char* File = __builtin_FILE(), int Line = __builtin_LINE());
  void ForgetLeaks();
  UINTN PoolBytesInUse();

  // The debug port, and stops.

  std::string TakeDebugOutput();
  // Body must fail an assertion; gives the first report. The machine may stop for it.
  std::string ExpectAssertion(const Code& Body);
  // Body must stop the machine. Afterwards the test can look at it, but no notification runs.
  host::Stop ExpectStop(StopReason Reason, const Code& Body);
  // The same for a Body that may go on to its end instead.
  std::optional<host::Stop> StopOf(const Code& Body);

private:
  void PowerOn();
  void PowerOff();
  void ResumeUntil(std::optional<StopReason> Limit);
  bool Pause(StopReason Limit);
  void OnDebugLine(std::string_view Line);

  std::unique_ptr<host::Machine> mMachine;
  host::TextConsole* mConsole = nullptr;
  UINT16 mVolumeCount = 0;
  std::unique_ptr<Coroutine> mStarted;
  EFI_STATUS mImageStatus = EFI_SUCCESS;
  std::optional<StopReason> mPausingLimit;
  bool mIsPoweringOff = false;
  UINT64 mFirstLeak = 0;
  std::vector<std::string>* mExpectedAssertions = nullptr;
};
