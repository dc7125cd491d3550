// Any commands at all: typed at the prompt, and read from a script.
#include "fuzz/shell_trial.h"
#include "host/core/core.h"
#include "host/devices/pci_bus.h"
#include "host/devices/smbios_tables.h"
#include "support/scripted_link.h"

namespace {

// Presses Ctrl-C at a shell that stays busy, since a script is free to loop for ever. Each 20 ms of the
// machine's time: a script that calls itself twice runs hundreds of copies of itself in that time, and
// waiting longer costs far more than it finds.
class ImpatientUser : public host::Device {
public:
  ImpatientUser(host::Machine&, host::TextConsole& Console) : mConsole(Console) {}

  void Poll() override {
    constexpr UINTN InterruptsOfPatience = 10;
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

// One machine with every device that a command may look at, and a shell at its prompt in FS0:.
class Commands : public ShellTrial {
public:
  void Prepare() {
    Volume().Write("a.txt", "one\r\ntwo,\"2\"\r\n");
    Volume().Write("dir/b.nsh", Ucs2File("echo %0 %1\r\nexit /b 3\r\n"));
    AddSampleBus();
    ScriptedLink& Link = Machine().Attach<ScriptedLink>();
    EXPECT_OK(RunImage("Ipv4Stack"));
    EXPECT_OK(Link.Connect());
    Machine().Attach<host::PciBus>();
    Machine().Attach<host::SmbiosTables>();
    Machine().Attach<ImpatientUser>(Console());
    StartAtPrompt();
  }

protected:
  void Attend(ByteSpan Input, const Code& Begin) {
    // These reach any address by design. The editors have targets of their own.
    if (Mentions(Input, {"mm", "mem", "edit"})) {
      return;
    }
    const std::optional<host::Stop> Stopped = Machine().Internals().Run([&] {
      Begin();
      Dismiss("{Ctrl-C}{Esc}exit{Enter}q{Enter}{Esc}exit{Enter}");
    });
    if (Stopped) {
      // stall waits as long as it is asked, and Ctrl-C does not end it.
      EXPECT_TRUE(Stopped->Reason == StopReason::Reset || Stopped->Reason == StopReason::LongStall)
          << Stopped->what();
      mWasReset = true;
    }
  }

  void TearDown() override {
    if (!mWasReset) {
      ShellTrial::TearDown();
    }
  }

private:
  bool mWasReset = false;
};

// The input is keys.
struct CommandLine : Commands {
  void Feed(ByteSpan Input) {
    Attend(Input, [&] {
      std::string Keys;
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
    Attend(Input, [&] { RunFile(AsChars(Input)); });
  }
};

}  // namespace

Feeder FuzzCommandLine() { return OnCopiesOfOneMachine<CommandLine>(); }
Feeder FuzzScript() { return OnCopiesOfOneMachine<Script>(); }
