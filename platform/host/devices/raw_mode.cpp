#include "host/devices/raw_mode.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" [[gnu::weak]] void __sanitizer_set_death_callback(void (*Callback)());

namespace host {
namespace {

// The console wraps lines itself. The title says how to leave, since programs clear the screen.
constexpr std::string_view Greeting = "\x1B[?7l\x1B[22;2t\x1B]2;Kestrane: Ctrl-] leaves\a";
// The old title, plain colours, a visible cursor, wrapping, and the whole window to scroll in; then a fresh
// line, with nothing below it.
constexpr std::string_view Farewell = "\x1B[23;2t\x1B[0m\x1B[?25h\x1B[?7h\0337\x1B[r\0338\r\n\x1B[J";

constexpr int FatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,
                                SIGBUS, SIGFPE, SIGSEGV, SIGPIPE, SIGTERM};

struct SavedTerminal {
  volatile sig_atomic_t IsTaken;
  int Input;
  int Output;
  bool HasSettings;
  termios Settings;
  struct sigaction Actions[NSIG];
};

constinit SavedTerminal gSaved{};

void Restore() {
  if (!gSaved.IsTaken) {
    return;
  }
  gSaved.IsTaken = false;
  for (const int Signal : FatalSignals) {
    sigaction(Signal, &gSaved.Actions[Signal], nullptr);
  }
  WriteToTerminal(gSaved.Output, Farewell);
  if (gSaved.HasSettings) {
    tcsetattr(gSaved.Input, TCSANOW, &gSaved.Settings);
  }
}

void OnFatalSignal(int Signal, siginfo_t* Information, void* Context) {
  Restore();
  // A sanitizer's handler needs the original context for its report.
  if (const struct sigaction& Former = gSaved.Actions[Signal]; (Former.sa_flags & SA_SIGINFO) != 0) {
    Former.sa_sigaction(Signal, Information, Context);
  } else {
    raise(Signal);
  }
}

void CatchEveryWayOut() {
  struct sigaction Action = {};
  Action.sa_sigaction = OnFatalSignal;
  Action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (const int Signal : FatalSignals) {
    sigaction(Signal, nullptr, &gSaved.Actions[Signal]);
    if (gSaved.Actions[Signal].sa_handler != SIG_IGN) {
      sigaction(Signal, &Action, nullptr);
    }
  }
  std::atexit(Restore);
  if (__sanitizer_set_death_callback != nullptr) {
    __sanitizer_set_death_callback(Restore);
  }
}

}  // namespace

RawMode::RawMode(int Input, int Output) {
  gSaved.Input = Input;
  gSaved.Output = Output;
  gSaved.HasSettings = tcgetattr(Input, &gSaved.Settings) == 0;
  gSaved.IsTaken = true;
  CatchEveryWayOut();
  if (gSaved.HasSettings) {
    termios Raw = gSaved.Settings;
    cfmakeraw(&Raw);
    // Line feeds are still translated, so that what is written to standard error stays readable.
    Raw.c_oflag = gSaved.Settings.c_oflag;
    tcsetattr(Input, TCSANOW, &Raw);
  }
  WriteToTerminal(Output, Greeting);
}

RawMode::~RawMode() { Restore(); }

void WriteToTerminal(int Output, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Written = write(Output, Bytes.data(), Bytes.size());
    if (Written >= 0) {
      Bytes.remove_prefix(Written);
    } else if (errno != EINTR && errno != EAGAIN) {
      return;
    }
  }
}

}  // namespace host
