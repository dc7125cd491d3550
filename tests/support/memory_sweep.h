// Failing the allocations of a shell command one after the other.
#pragma once

#include <gmock/gmock.h>

#include "support/shell_fixture.h"

// Whenever the line ends in success, it must have printed all that it prints with enough memory. Prepare puts
// back what a run changed, and Check looks at what is left. Of a long run, Thinning passes over ever more.
struct MemorySweep {
  std::function<void()> Prepare = [] {};
  std::function<void(bool Succeeded)> Check = [](bool) {};
  UINTN Thinning = SIZE_MAX;

  void Run(ShellTest& Shell, const std::string& Line) const {
    Prepare();
    const ShellOutcome Usual = Shell.Run(Line);
    ASSERT_EQ(Usual.LastError, SHELL_SUCCESS) << Line << ": " << Usual.Output;
    bool Fired = true;
    for (UINTN N = 1; Fired; N += 1 + N / Thinning) {
      Prepare();
      Shell.Run("ver -s");  // clears "lasterror"
      const ShellOutcome Outcome = Shell.RunWithFault(Fault::Allocation, N, Line);
      Fired = Shell.FaultFired();
      SCOPED_TRACE(Line + ", allocation " + std::to_string(N) + ": " + Outcome.Output);
      const bool Succeeded =
          Outcome.LastError == SHELL_SUCCESS && !Outcome.Output.contains("Out of Resources");
      if (Succeeded) {
        EXPECT_THAT(Outcome.Output, testing::HasSubstr(Usual.Output));
      }
      Check(Succeeded);
    }
  }
};
