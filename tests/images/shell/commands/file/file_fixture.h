// A shell with two volumes: FS0:, which holds a few files, and FS1:, which is nearly full.
#pragma once

#include <gmock/gmock.h>

#include "support/shell_fixture.h"

using Files = std::map<std::string, std::string>;

inline const std::string AskOverwrite = "Destination file already exists.  Overwrite? Yes, No, All, Cancel ";

class FileCommandTest : public ShellTest {
protected:
  static constexpr UINT64 SmallCapacity = 32 * 512;

  FileCommandTest() : Small(AddVolume({.Label = u"SMALL", .Capacity = SmallCapacity})) {
    Fill(Volume(), Original);
  }

  // Leaves only these on the volume. A name that ends in '/' is a directory.
  static void Fill(TemporaryVolume& Target, const Files& Contents) {
    for (const std::string& Name : Target.List()) {
      if (Target.Exists(Name)) {
        Target.Remove(Name.substr(0, Name.find('/')));
      }
    }
    for (const auto& [Name, Bytes] : Contents) {
      Name.ends_with('/') ? Target.MakeDirectory(Name.substr(0, Name.size() - 1)) : Target.Write(Name, Bytes);
    }
    Target.Rescan();
  }

  // Runs the line with its first operation of that kind failing, then its second, and so on.
  void FailEachStep(Fault Kind, std::string_view Line, const Code& Prepare,
                    const std::function<void(const ShellOutcome&)>& Check) {
    for (UINTN N = 1; !HasFailure(); ++N) {
      Prepare();
      const ShellOutcome Outcome = RunWithFault(Kind, N, Line);
      const bool Fired = FaultFired();
      SCOPED_TRACE(std::to_string(N) + ": " + Outcome.Output);
      Check(Outcome);
      if (!Fired) {
        EXPECT_EQ(Outcome.LastError, SHELL_SUCCESS);
        return;
      }
    }
  }

  const Files Original{{"a", "A"},  {"b", "BB"}, {"d/", ""}, {"d/e/", ""}, {"d/e/y", std::string(5000, 'y')},
                       {"d/x", "X"}};
  TemporaryVolume& Small;
};
