/*
 * Keeps one simulated machine per test and runs code on it, either straight through or in turns
 * with the test. Started code lives in a coroutine: the test sets the limits on waiting and
 * resumes it, and gets control back when the machine reports a limit to Pause, which yields if
 * that limit is the one ResumeUntil was given. Afterwards the usual limits are put back. Debug
 * lines come in through OnDebugLine, which fails the test for an assertion unless ExpectAssertion
 * is collecting them.
 */
#include "support/machine_test.h"

#include <fstream>

#include "base/collation.h"
#include "base/debug.h"
#include "host/core/call_stack.h"
#include "host/core/leaks.h"
#include "host/core/scoped_value.h"
#include "host/devices/unicode_collation.h"
#include "support/coroutine.h"

using host::Scheduler;

// Weak, so that a test program can bring other build values.
[[gnu::weak]] constinit const ImageDescription gImage{
    .Name = "Test",
    .Kind = ImageKind::Application,
    .PcdDebugFeatureMask = 0xFF,
    .PcdConsolePrintBufferSize = 16000,
    .DebugUartBase = host::Uart::Base,
    .ReportAssertion = ReportAssertion,
    .AssertStatus = AssertStatus,
};

namespace {

host::Core& Firmware() { return host::Core::Current(); }

void SetUsualLimits() { Firmware().Waits.SetLimits(Scheduler::LongWait, Scheduler::LongRun); }

}  // namespace

MachineTest::MachineTest() { PowerOn(); }

MachineTest::~MachineTest() { PowerOff(); }

void MachineTest::PowerOn() {
  mMachine = std::make_unique<host::Machine>();
  Firmware().DebugUart.OnLine = std::bind_front(&MachineTest::OnDebugLine, this);
  Firmware().Waits.OnLimit = std::bind_front(&MachineTest::Pause, this);
  mConsole = &Machine().Attach<host::TextConsole>();
  Machine().Attach<host::UnicodeCollation>();
  // This global outlives the machine, so a pointer left from the one before must not be used on
  // this one.
  gSortCollationProtocol = nullptr;
  mVolumeCount = 0;
  for (EntryRoutine* Constructor :
       {DebugOutputConstructor, BootServicesTableConstructor, RuntimeServicesTableConstructor}) {
    EXPECT_OK(Constructor(Machine().FirmwareImage(), &Machine().SystemTable()));
  }
  EXPECT_OK(RunImage("Launcher"));
  // What the setup above has taken is not the test's, so leaks are counted from here.
  ForgetLeaks();
}

void MachineTest::PowerOff() {
  if (IsRunning()) {
    // Resuming returns from Yield into Pause, which now gives false, so the wait ends in a stop
    // that unwinds the body's frames, and Run takes that stop. With no limit to pause at, the body
    // cannot yield again on the way.
    const host::ScopedValue PoweringOff(mIsPoweringOff, true);
    Firmware().AllEvents.Halt();
    Firmware().Run([this] { ResumeUntil(std::nullopt); });
  }
  // The coroutine goes before the machine, as its body may still refer to it.
  mStarted.reset();
  mMachine.reset();
}

void MachineTest::ReplaceMachine() {
  PowerOff();
  PowerOn();
}

void MachineTest::Reboot() {
  // A copy of its own, since the store is destroyed with the old machine.
  const std::vector<host::StoredVariable> Kept = Firmware().VariableStore.NonVolatile();
  ReplaceMachine();
  for (const host::StoredVariable& Variable : Kept) {
    Firmware().VariableStore.Store(Variable);
  }
}

void MachineTest::Type(std::string_view Keys) {
  mConsole->Type(Keys);
  Settle();
}

TemporaryVolume& MachineTest::AddVolume(host::VolumeOptions Options) {
  Options.Index = mVolumeCount++;
  return Machine().Attach<TemporaryVolume>(std::move(Options));
}

std::string MachineTest::ImageFile(std::string_view Name) {
  return host::ImageFolder() / (std::string(Name) + ".efi");
}

Bytes MachineTest::ImageBytes(std::string_view Name) {
  std::ifstream File(ImageFile(Name), std::ios::binary);
  EXPECT_TRUE(File) << Name << " is not among the test's IMAGES";
  return Bytes(std::istreambuf_iterator<char>(File), {});
}

EFI_HANDLE MachineTest::Load(std::string_view Name, std::u16string_view Options, EFI_HANDLE Device) {
  // Faults are meant for the image, not for its loading.
  const host::ScopedValue NoFaults(Firmware().Faults, {});
  const auto Image = Firmware().LoadFile(ImageFile(Name), Options, Device);
  if (!Image) {
    throw std::runtime_error("cannot load " + ImageFile(Name) + ": " + testing::PrintToString(Image.error()));
  }
  return *Image;
}

EFI_STATUS MachineTest::RunImage(std::string_view Name, std::u16string_view Options, EFI_HANDLE Device) {
  SetUsualLimits();
  return Machine().Boot().StartImage(Load(Name, Options, Device), nullptr, nullptr);
}

void MachineTest::Start(std::string_view Name, std::u16string_view Options, EFI_HANDLE Device) {
  // The image is loaded in the test's own turn, while the capture is made, so a failure to load is
  // thrown before a coroutine exists.
  Start([this, Image = Load(Name, Options, Device)] {
    mImageStatus = Machine().Boot().StartImage(Image, nullptr, nullptr);
  });
}

void MachineTest::Start(Code Body) {
  if (IsRunning()) {
    throw std::logic_error("what was started before is still running");
  }
  // Code that is not an image leaves this untouched, and Finish then gives success.
  mImageStatus = EFI_SUCCESS;
  mStarted = std::make_unique<Coroutine>(std::move(Body));
  Settle();
}

void MachineTest::Settle() {
  // With zero as the first limit, a wait for a key counts as NoKey at once instead of letting time
  // pass.
  Firmware().Waits.SetLimits(host::Ticks::zero(), Scheduler::LongRun);
  ResumeUntil(StopReason::NoKey);
}

void MachineTest::PassMilliseconds(UINT64 Count) {
  const host::Ticks End = Firmware().Time.Now() + std::chrono::milliseconds(Count);
  Firmware().Waits.SetLimits(host::Forever, End - Firmware().Time.Now());
  ResumeUntil(StopReason::EndlessWait);
  // Either nothing was started or the code ended early. If it ended after 30 of 100 ms, the other
  // 70 are passed here.
  if (!IsRunning()) {
    // ResumeUntil has put the usual limits back, and a long pass could run into them.
    Firmware().Waits.SetLimits(host::Forever, host::Forever);
    Firmware().Waits.Pass(End - Firmware().Time.Now());
    SetUsualLimits();
  }
}

EFI_STATUS MachineTest::Finish() {
  SetUsualLimits();
  // No limit pauses the code here, so waiting for a key that never comes stops the machine.
  ResumeUntil(std::nullopt);
  return mImageStatus;
}

// Reaching this one limit pauses the code; reaching another stops the machine.
void MachineTest::ResumeUntil(std::optional<StopReason> Limit) {
  if (IsRunning()) {
    // Outside this scope no limit is set, so one that the test's own calls reach does not get to
    // Yield.
    const host::ScopedValue Pausing(mPausingLimit, Limit);
    try {
      mStarted->Resume();
    } catch (const host::Stop& Stopped) {
      // A wait that nothing ends is often a cue that never fired, or one that fired too soon.
      const std::string Cues = mConsole->CueReport();
      const bool IsWait = Stopped.Reason == StopReason::EndlessWait || Stopped.Reason == StopReason::NoKey;
      // Cues explain only a wait. Other stops, and waits with nothing to report, are thrown on
      // unchanged.
      if (!IsWait || Cues.empty()) {
        throw;
      }
      throw host::Stop(Stopped.Reason, Stopped.what() + ("\n" + Cues));
    }
  }
  SetUsualLimits();
}

// Called on the coroutine's stack, from within the wait that reached the limit. True lets that
// wait go on after the test has had its turn.
bool MachineTest::Pause(StopReason Limit) {
  if (Limit != mPausingLimit) {
    return false;
  }
  mStarted->Yield();
  // PowerOff may have begun while the code was away, and then the wait must not go on.
  return !mIsPoweringOff;
}

bool MachineTest::IsRunning() const { return mStarted && !mStarted->HasEnded(); }

UINT64 MachineTest::ElapsedMilliseconds() {
  return floor<std::chrono::milliseconds>(Firmware().Time.Now()).count();
}

void MachineTest::PutVariable(std::u16string_view Name, const EFI_GUID& Vendor, const Bytes& Data,
                              UINT32 Attributes) {
  Firmware().VariableStore.Store({std::u16string(Name), Vendor, Attributes, Data});
}

std::optional<Bytes> MachineTest::VariableData(std::u16string_view Name, const EFI_GUID& Vendor) {
  const host::StoredVariable* Found = Firmware().VariableStore.Find(Name, Vendor);
  return Found == nullptr ? std::nullopt : std::optional(Found->Data);
}

UINT32 MachineTest::VariableAttributes(std::u16string_view Name, const EFI_GUID& Vendor) {
  const host::StoredVariable* Found = Firmware().VariableStore.Find(Name, Vendor);
  return Found == nullptr ? 0 : Found->Attributes;
}

void MachineTest::ForEachFault(Fault Kind, const Code& Prepare, const Code& Act, const Code& Check) {
  bool Fired = true;
  // If Act allocates three times, N = 1, 2 and 3 each fail one allocation and N = 4 fails none,
  // which ends the loop after its Check. A failed expectation ends it sooner.
  for (UINTN N = 1; Fired && !HasFailure(); ++N) {
    SCOPED_TRACE("with operation " + std::to_string(N) + " failing");
    Prepare();
    FailNth(Kind, N);
    Act();
    StopFailing();
    Fired = FaultFired();
    Check();
  }
}

std::vector<std::string> MachineTest::Leaks() { return host::FindLeaks(Firmware(), mFirstLeak); }

void MachineTest::ExpectNoLeaks(const char* File, int Line) {
  for (const std::string& Leak : Leaks()) {
    ADD_FAILURE_AT(File, Line) << "leaked: " << Leak;
  }
}

// Whatever is taken from now on has this serial or a later one, which is where FindLeaks begins.
void MachineTest::ForgetLeaks() { mFirstLeak = Firmware().Held.NextSerial(); }

UINTN MachineTest::PoolBytesInUse() { return Firmware().Ram.PoolBytesInUse(); }

std::string MachineTest::TakeDebugOutput() { return std::exchange(Firmware().DebugUart.Sent, {}); }

std::string MachineTest::ExpectAssertion(const Code& Body) {
  std::vector<std::string> Reports;
  // OnDebugLine writes to Reports through this pointer. It is put back on every way out, so it
  // does not outlast the local it points to.
  const host::ScopedValue Expecting(mExpectedAssertions, &Reports);
  // A failed assertion may leave the machine spinning, which is expected here. Another kind of
  // stop is thrown on.
  if (const auto Stopped = Firmware().Run(Body); Stopped && Stopped->Reason != StopReason::Spin) {
    throw *Stopped;
  }
  EXPECT_FALSE(Reports.empty()) << "no assertion failed";
  return Reports.empty() ? "" : Reports.front();
}

std::optional<host::Stop> MachineTest::StopOf(const Code& Body) { return Firmware().Run(Body); }

host::Stop MachineTest::ExpectStop(StopReason Reason, const Code& Body) {
  const std::optional<host::Stop> Stopped = StopOf(Body);
  if (!Stopped) {
    // Without a stop there is nothing to return, so this throws, while a wrong reason merely fails
    // the test.
    throw std::runtime_error("the machine did not stop");
  }
  EXPECT_EQ(Stopped->Reason, Reason) << Stopped->what();
  return *Stopped;
}

void MachineTest::OnDebugLine(std::string_view Line) {
  if (!host::Uart::IsAssertion(Line)) {
    return;
  }
  if (mExpectedAssertions != nullptr) {
    mExpectedAssertions->emplace_back(Line);
  } else {
    ADD_FAILURE() << Line << host::CurrentCallStack();
  }
}
