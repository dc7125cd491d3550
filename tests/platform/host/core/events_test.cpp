/*
 * Checks the event, timer and task-priority services behind gBS on the simulated machine. Events
 * made by the fixture write to Log and Ticks, from which a test reads what ran and in which order.
 * The exact counts expected rest on a simulated clock, which moves while code stalls, waits or
 * polls, or when a test passes time itself.
 */
#include "base/processor.h"
#include "support/machine_test.h"

namespace {

// UEFI timers count units of 100 ns, so 10'000 of them are one millisecond.
constexpr UINT64 Millisecond = 10'000;

class HostEvents : public MachineTest {
public:
  EFI_EVENT Make(
      UINT32 Type, EFI_TPL Tpl = TPL_CALLBACK, Code Action = [] {}, const EFI_GUID* Group = nullptr) {
    const auto Notify = [](EFI_EVENT, void* Context) { (*static_cast<Code*>(Context))(); };
    // Context points to the action, so it lives on the heap, where its address holds even when the
    // vector grows.
    Code* Kept = mActions.emplace_back(std::make_unique<Code>(std::move(Action))).get();
    EFI_EVENT Event = nullptr;
    EXPECT_OK(gBS->CreateEventEx(Type, Tpl, Notify, Kept, Group, &Event));
    return Event;
  }

  EFI_EVENT Logging(char Name, EFI_TPL Tpl, const EFI_GUID* Group = nullptr) {
    return Make(EVT_NOTIFY_SIGNAL, Tpl, [=, this] { Log += Name; }, Group);
  }

  void StartTicker() {
    EFI_EVENT Ticker = Make(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, [this] { ++Ticks; });
    EXPECT_OK(gBS->SetTimer(Ticker, TimerPeriodic, 100 * Millisecond));
  }

  EFI_EVENT Timeout(UINT64 Milliseconds) {
    EFI_EVENT Timer = Make(EVT_TIMER);
    EXPECT_OK(gBS->SetTimer(Timer, TimerRelative, Milliseconds * Millisecond));
    return Timer;
  }

  EFI_EVENT KeyThatNeverComes() {
    // Runs when the event is checked or waited for. It reports that a key is wanted but does not
    // signal, so the wait goes on.
    return Make(EVT_NOTIFY_WAIT, TPL_NOTIFY, [this] { Machine().NoteKeyWanted(false); });
  }

  static UINTN WaitFor(const std::vector<EFI_EVENT>& Events) {
    UINTN Index = 0;
    EXPECT_OK(gBS->WaitForEvent(Events.size(), Events.data(), &Index));
    return Index;
  }

  std::string Log;
  int Ticks = 0;

private:
  std::vector<std::unique_ptr<Code>> mActions;
};

TEST_F(HostEvents, NotificationsWaitForTheLevelToFallAndRunOnceInOrderOfPriority) {
  const EFI_GUID& Group = EFI_EVENT_GROUP_READY_TO_BOOT;
  EFI_EVENT Low = Logging('l', TPL_CALLBACK);
  EFI_EVENT Closed = Logging('x', TPL_CALLBACK);
  EFI_EVENT Member = Logging('g', TPL_CALLBACK, &Group);
  Logging('H', TPL_NOTIFY, &Group);

  const EFI_TPL Before = gBS->RaiseTPL(TPL_NOTIFY);
  // Low is signalled again while its notification is pending, yet runs once. Signalling Member
  // signals its group, which queues 'H' too.
  for (EFI_EVENT Event : {Low, Closed, Member, Low}) {
    EXPECT_OK(gBS->SignalEvent(Event));
  }
  EXPECT_OK(gBS->CloseEvent(Closed));
  EXPECT_EQ(gBS->WaitForEvent(1, &Low, nullptr), EFI_UNSUPPORTED);
  EXPECT_EQ(Log, "");
  // TPL_CALLBACK lets only the TPL_NOTIFY notification run; 'l' and 'g' need a level below their
  // own.
  gBS->RestoreTPL(TPL_CALLBACK);
  EXPECT_EQ(Log, "H");
  gBS->RestoreTPL(Before);
  EXPECT_EQ(Log, "Hlg");
  EXPECT_EQ(gBS->CheckEvent(Low), EFI_INVALID_PARAMETER);
}

TEST_F(HostEvents, TimersFireInStallsWaitsAndPollingLoops) {
  StartTicker();
  EXPECT_OK(gBS->Stall(1'000'000));
  EXPECT_EQ(Ticks, 10);
  // Both timers start together, so the one at index 1 ends the wait after 2000 ms, at 10 + 20
  // ticks.
  EXPECT_EQ(WaitFor({Timeout(3000), Timeout(2000)}), 1u);
  EXPECT_EQ(Ticks, 30);
  // The body is empty, so CheckEvent itself must move the clock.
  for (EFI_EVENT Timer = Timeout(500); gBS->CheckEvent(Timer) == EFI_NOT_READY;) {
  }
  EXPECT_EQ(Ticks, 35);
  EXPECT_EQ(ProcessorTimerCount() * 1000 / ProcessorTimerFrequency(), 3500u);
}

TEST_F(HostEvents, WaitsThatCannotEndStopTheMachineThoughTimersRun) {
  const std::pair<StopReason, Code> Cases[] = {
      {StopReason::NoKey, [&] { WaitFor({KeyThatNeverComes()}); }},
      {StopReason::NoKey, [&] { WaitFor({KeyThatNeverComes(), Make(0)}); }},
      {StopReason::NoKey,
       [&] {
         for (EFI_EVENT Key = KeyThatNeverComes(); IsError(gBS->CheckEvent(Key));) {
         }
       }},
      {StopReason::EndlessWait, [&] { WaitFor({Make(0)}); }},
      {StopReason::EndlessWait,
       [&] {
         while (!IsError(gBS->Stall(1'000'000))) {
         }
       }},
      {StopReason::Spin, SpinForever},
  };
  for (const auto& [Reason, Wait] : Cases) {
    ReplaceMachine();
    StartTicker();
    ExpectStop(Reason, Wait);
  }
}

TEST_F(HostEvents, StartedCodePausesAtAWaitForAKeyAndItsTimerEndsTheWaitLater) {
  Start([&] {
    for (const char Step : {'a', 'b'}) {
      WaitFor({KeyThatNeverComes(), Timeout(2000)});
      Log += Step;
    }
  });
  PassMilliseconds(1999);
  EXPECT_EQ(Log, "");
  // At 2001 ms the first wait is over. The second began at 2000, so it ends at 4000.
  PassMilliseconds(2);
  EXPECT_EQ(Log, "a");
  EXPECT_OK(Finish());
  EXPECT_EQ(Log, "ab");
  EXPECT_EQ(ElapsedMilliseconds(), 4000u);

  Start([&] { WaitFor({KeyThatNeverComes()}); });
  EXPECT_TRUE(IsRunning());  // and left so, for the fixture to end
}

TEST_F(HostEvents, CallsThatWouldCorruptRealFirmwareStopTheMachine) {
  void* Block = nullptr;
  // In order: restoring to a higher level, raising to a lower one (the inner call returns the old
  // level), allocating above TPL_NOTIFY, returning from a notification with the level still
  // raised, closing twice and freeing twice. An error status from the second close or free would
  // end its loop without the stop expected here.
  const Code Misuses[] = {
      [&] { gBS->RestoreTPL(TPL_CALLBACK); },
      [&] { gBS->RaiseTPL(gBS->RaiseTPL(TPL_NOTIFY)); },
      [&] { gBS->RaiseTPL(TPL_HIGH_LEVEL), Ignore(gBS->AllocatePool(EfiLoaderData, 1, &Block)); },
      [&] {
        Ignore(gBS->SignalEvent(Make(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, [] { gBS->RaiseTPL(TPL_NOTIFY); })));
      },
      [&] {
        for (EFI_EVENT Event = Make(0); !IsError(gBS->CloseEvent(Event));) {
        }
      },
      [&] {
        for (Ignore(gBS->AllocatePool(EfiLoaderData, 1, &Block)); !IsError(gBS->FreePool(Block));) {
        }
      },
  };
  for (const Code& Misuse : Misuses) {
    ReplaceMachine();
    ExpectStop(StopReason::Misuse, Misuse);
  }
}

}  // namespace
