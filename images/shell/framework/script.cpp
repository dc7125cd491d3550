#include "shell/framework/script.h"

namespace shell {
namespace {

enum class ExitRequest { None, Shell, ScriptOnly };

constinit Owned<SHELL_SCRIPT> gScriptStack;
constinit bool gEchoOn = true;
constinit ExitRequest gExitRequest = ExitRequest::None;
constinit UINT64 gExitValue = 0;
constinit volatile bool gBreakNoted = false;  // written by the notification of Ctrl-C

}  // namespace

SHELL_SCRIPT* ShellCommandPushOrPopScript(Owned<SHELL_SCRIPT> Script) {
  if (Script) {
    Script->Caller = std::move(gScriptStack);
    gScriptStack = std::move(Script);
  } else if (gScriptStack) {
    gScriptStack = std::move(gScriptStack->Caller);
  }
  return ShellCommandCurrentScript();
}

SHELL_SCRIPT* ShellCommandCurrentScript() { return gScriptStack.get(); }

bool ShellCommandEchoIsOn() { return gEchoOn; }
void ShellCommandSetEcho(bool On) { gEchoOn = On; }

void ShellCommandRequestExit(bool ScriptOnly, UINT64 ErrorCode) {
  if (!ShellCommandExitRequested()) {
    gExitRequest = ScriptOnly ? ExitRequest::ScriptOnly : ExitRequest::Shell;
    gExitValue = ErrorCode;
  }
}

void ShellCommandWithdrawScriptExit() {
  if (ShellCommandGetScriptExit()) {
    gExitRequest = ExitRequest::None;
    gExitValue = 0;
  }
}

bool ShellCommandExitRequested() { return gExitRequest != ExitRequest::None; }
bool ShellCommandGetScriptExit() { return gExitRequest == ExitRequest::ScriptOnly; }
UINT64 ShellCommandExitValue() { return gExitValue; }

void ShellCommandNoteBreak() {
  if (gScriptStack) {
    gBreakNoted = true;
  }
}

bool ShellCommandBreakNoted() { return gBreakNoted; }

bool ShellCommandWithdrawBreak() {
  const bool Noted = gBreakNoted;
  gBreakNoted = false;
  return Noted;
}

void ResetScriptState() {
  gScriptStack.reset();
  gEchoOn = true;
  gExitRequest = ExitRequest::None;
  gExitValue = 0;
  gBreakNoted = false;
}

}  // namespace shell
