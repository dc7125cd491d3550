// Any commands at all: typed at the prompt, and read from a script.
#include "fuzz/shell_trial.h"
#include "host/core/core.h"
#include "host/devices/pci_bus.h"
#include "host/devices/smbios_tables.h"
#include "support/scripted_link.h"

namespace {

// Presses Ctrl-C at a shell that stays busy, since a script is free to loop for ever.
class ImpatientUser : public host::Device {
public:
  ImpatientUser(host::Machine&, host::TextConsole& Console) : mConsole(Console) {}

  void Poll() override {
    constexpr UINTN InterruptsOfPatience = 25;
    if (++mInterrupts % InterruptsOfPatience == 0) {
      mConsole.Press("{Ctrl-C}");
    }
  }

private:
  host::TextConsole& mConsole;
  UINTN mInterrupts = 0;
};

// Whether the input holds one of these words, however it is quoted, escaped or encoded.
bool Mentions(ByteSpan Input, std::initializer_list<std::string_view> Words) {
  std::string Letters;
  for (const UINT8 Byte : Input) {
    if (std::isalpha(Byte) != 0) {
      Letters += static_cast<char>(std::tolower(Byte));
    }
  }
  return std::ranges::any_of(Words, [&](std::string_view Word) { return Letters.contains(Word); });
}

class Commands : public ShellTrial {
protected:
  void Attend(ByteSpan Input, const Code& Begin) {
    // These reach any address by design. The editors have targets of their own.
    if (Mentions(Input, {"mm", "mem", "edit"})) {
      return;
    }
    Furnish(Input);
    const std::optional<host::Stop> Stopped = Machine().Internals().Run([&] {
      Begin();
      Dismiss("{Ctrl-C}{Esc}q{Enter}{Esc}exit{Enter}");
    });
    if (Stopped) {
      EXPECT_EQ(Stopped->Reason, StopReason::Reset) << Stopped->what();
      mWasReset = true;
    }
  }

  void TearDown() override {
    if (!mWasReset) {
      ShellTrial::TearDown();
    }
  }

private:
  // Devices make a run slow, so each is there only for the commands that look at it.
  void Furnish(ByteSpan Input) {
    Volume().Write("a.txt", "one\r\ntwo,\"2\"\r\n");
    Volume().Write("dir/b.nsh", Ucs2File("echo %0 %1\r\nexit /b 3\r\n"));
    if (Mentions(Input, {"dr", "dev", "dh", "connect", "load", "openinfo"})) {
      AddSampleBus();
    }
    if (Mentions(Input, {"ifconfig", "ping", "tftp"})) {
      ScriptedLink& Link = Machine().Attach<ScriptedLink>();
      EXPECT_OK(RunImage("Ipv4Stack"));
      EXPECT_OK(Link.Connect());
    }
    if (Mentions(Input, {"pci", "smbios"})) {
      Machine().Attach<host::PciBus>();
      Machine().Attach<host::SmbiosTables>();
    }
    Machine().Attach<ImpatientUser>(Console());
  }

  bool mWasReset = false;
};

// The input is keys.
struct CommandLine : Commands {
  void Feed(ByteSpan Input) {
    Attend(Input, [&] {
      StartShell(QuietOptions);
      std::string Keys = "fs0:{Enter}";
      for (const UINT8 Byte : Input) {
        Keys += KeyOf(Byte);
      }
      Type(Keys + "{Enter}");
    });
  }
};

// The input is the file.
struct Script : Commands {
  void Feed(ByteSpan Input) {
    Attend(Input, [&] { StartScript(AsChars(Input)); });
  }
};

}  // namespace

Feeder FuzzCommandLine() { return OnFreshMachines<CommandLine>(); }
Feeder FuzzScript() { return OnFreshMachines<Script>(); }
