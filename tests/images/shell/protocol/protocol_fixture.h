// A shell at its prompt, and two ways for a test to call its protocol: at once, or as a command.
#pragma once

#include <gmock/gmock.h>

#include "base/protocol.h"
#include "host/devices/utf8.h"
#include "support/shell_fixture.h"
#include "uefi/shell.h"

class ProtocolTest : public ShellTest {
protected:
  ProtocolTest() {
    mCommand.CommandName = u"probe";
    mCommand.Handler = [](EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL* This, auto*, auto*, auto*) {
      static_cast<Command*>(This)->Body();
      return SHELL_SUCCESS;
    };
    mCommand.GetHelp = [](auto*, auto*) -> CHAR16* { return nullptr; };
    Machine().Install(nullptr, EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL::Guid, &mCommand);
  }

  // That of the innermost shell, which is started if need be.
  EFI_SHELL_PROTOCOL& Shell() {
    if (!IsRunning()) {
      Run("");
    }
    return *Must(LocateProtocol<EFI_SHELL_PROTOCOL>());
  }

  // What the command "probe" does.
  void OnProbe(Code Body) { mCommand.Body = std::move(Body); }

  static std::string TextOf(const CHAR16* Text) { return Text == nullptr ? "(null)" : host::ToUtf8(Text); }

private:
  struct Command : EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL {
    Code Body;
  };

  Command mCommand{};
};
