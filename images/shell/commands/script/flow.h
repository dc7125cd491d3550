// Finding the way through the running script. Blocks are not parsed beforehand: a command looks for its
// partner among the first words of the lines, and the answer is kept with its own line for the next pass.
#pragma once

#include "shell/commands/script/commands.h"
#include "shell/framework/script.h"

namespace shell::script {

enum class Partner : UINT8 {
  EndForBelow,
  ForAbove,
  EndIfBelow,
  ElseOrEndIfBelow,
  IfAbove,
  IfAboveWithNoElse,
  Count
};

// A loop between its first pass and its end.
struct FOR_LOOP_INFO {
  String VariableName;
  bool RemoveVariable = false;  // the loop made it

  Vector<String> Set;
  UINTN NextItem = 0;

  INTN CurrentNumber = 0;
  INTN EndNumber = 0;
  INTN Step = 0;  // 0 for a loop over a set
};

struct LineState final : ScriptLineData {
  std::u16string_view ShortForm() const override { return Loop ? u"for" : u""; }

  std::array<std::optional<UINTN>, std::to_underlying(Partner::Count)> Partners;
  String Label;  // that a goto on this line found last
  UINTN LabelLine = 0;
  std::optional<FOR_LOOP_INFO> Loop;
};

// The running script, as one command on its current line sees it. Lines are indexes into `Lines`.
class ScriptFlow {
public:
  // Outside a script this says so, under the name Spelled, and gives SHELL_UNSUPPORTED.
  static Result<ScriptFlow> Of(const Invocation& Call, const CHAR16* Spelled);

  SHELL_SCRIPT& Script() const { return mScript; }
  SCRIPT_LINE& Line() const { return mScript.Lines[mScript.CurrentLine]; }
  Result<LineState*> State() const;

  std::optional<UINTN> Find(Partner Wanted) const;

  // Below the current line, or else above it; but not in a loop that the current line is outside of.
  std::optional<UINTN> FindLabel(std::u16string_view Name) const;

  // Prints that Statement lacks its Tag.
  Failure Missing(const CHAR16* Tag, const CHAR16* Statement, SHELL_STATUS Status = SHELL_DEVICE_ERROR) const;

  // The line runs next.
  void JumpTo(UINTN Target) const { mScript.CurrentLine = Target; }

  // The line after it runs next, as if the script had run through to there.
  void JumpPast(UINTN Target) const;

private:
  ScriptFlow(const Invocation& Call, SHELL_SCRIPT& Script) : mCall(Call), mScript(Script) {}

  const Invocation& mCall;
  SHELL_SCRIPT& mScript;
};

}  // namespace shell::script
