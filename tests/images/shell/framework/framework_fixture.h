// Runs a test's own code as a command of the real shell, with the test's copy of the framework bound to it.
#pragma once

#include "base/protocol.h"
#include "hii/packages.h"
#include "shell/framework/binding.h"
#include "shell/framework/registry.h"
#include "support/shell_fixture.h"

class FrameworkTest : public ShellTest {
protected:
  // Body runs whenever the shell is given a line that begins with "probe".
  void Define(Code Body) {
    mProbe.Body = std::move(Body);
    if (!mInstalled) {
      mInstalled = Must(InstalledProtocol::Install<EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL>(nullptr, mProbe));
      ForgetLeaks();
    }
  }

  ShellOutcome Probe(Code Body, const std::string& Arguments = "") {
    Define(std::move(Body));
    return Run("probe " + Arguments);
  }

  // What the command gives back.
  SHELL_STATUS& Status() { return mProbe.Status; }

private:
  struct ProbeCommand : EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL {
    Code Body;
    SHELL_STATUS Status = SHELL_SUCCESS;
  };

  static SHELL_STATUS Handle(EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* This, EFI_SYSTEM_TABLE*,
                             EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, EFI_SHELL_PROTOCOL*) {
    auto& Command = static_cast<ProbeCommand&>(*This);
    const auto Lent = InstalledProtocol::Install(gImageHandle, *Parameters);
    EXPECT_OK(HiiServicesConstructor(gImageHandle, gST));
    EXPECT_OK(ShellCommandLibStart(gImageHandle, gST));
    EXPECT_OK(shell::ShellLibRebind());
    Command.Body();
    ShellCommandLibStop();
    ShellLibReleaseProtocols();
    return Command.Status;
  }

  ProbeCommand mProbe{{u"probe", Handle, nullptr}};
  InstalledProtocol mInstalled;
};
