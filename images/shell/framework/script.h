// What the script engine shares with the commands that steer it: the running scripts, the echo state and
// the request to exit.
#pragma once

#include "shell/framework/registry.h"

namespace shell {

// What a command keeps with a line from one visit to the next.
class ScriptLineData {
public:
  virtual ~ScriptLineData() = default;

  // A command that has no more use for its arguments gives its bare name, and the engine may run that in
  // place of the line. Otherwise a loop would read its whole set again at every pass.
  virtual std::u16string_view ShortForm() const = 0;
};

struct SCRIPT_LINE {
  UINTN LineNumber = 0;  // in the file, from 1
  String Text;
  Owned<ScriptLineData> LineData;
  bool StartFresh = false;  // the engine came here from the line before, and not by a jump
  // Kept by the engine where it is the same on every pass: the line as it runs before its variables.
  String Unexpanded;
};

struct SHELL_SCRIPT {
  String ScriptName;
  Vector<String> Argv;  // the script's name as typed, then its arguments
  Vector<SCRIPT_LINE> Lines;
  UINTN CurrentLine = 0;  // an index into Lines; their count ends the script
  Vector<COMMAND_ALIAS> LoopVariables;
  Owned<SHELL_SCRIPT> Caller;  // set while this script is on the stack

  // 0 if there is no current line.
  UINTN CurrentLineNumber() const { return CurrentLine < Lines.size() ? Lines[CurrentLine].LineNumber : 0; }
};

// Pushes a script, which cannot fail; given null, pops and frees the running one. Gives the new top.
SHELL_SCRIPT* ShellCommandPushOrPopScript(Owned<SHELL_SCRIPT> Script);

// Null when no script runs.
SHELL_SCRIPT* ShellCommandCurrentScript();

bool ShellCommandEchoIsOn();
void ShellCommandSetEcho(bool On);

// Asks the shell, or only the running script, to end. A request that is pending stays, with its code.
void ShellCommandRequestExit(bool ScriptOnly, UINT64 ErrorCode);

// For the script engine, once it has ended the script that a request was meant for.
void ShellCommandWithdrawScriptExit();

bool ShellCommandExitRequested();
bool ShellCommandGetScriptExit();
UINT64 ShellCommandExitValue();

// A break ends every script on the stack, innermost first, so once it is seen while a script runs it holds
// until the outermost one has ended. Noting it is safe in a key notification.
void ShellCommandNoteBreak();
bool ShellCommandBreakNoted();
// For the script engine, once the outermost script has ended. Tells whether a break was noted.
bool ShellCommandWithdrawBreak();

// Back to how the shell starts: no script, echo on, no request, no break.
void ResetScriptState();

}  // namespace shell
