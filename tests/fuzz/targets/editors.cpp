// The editors. The input is the file, a zero byte and keys, which are all that follows the last zero byte:
// keys hold none, and an input without one is a file alone. So every input gives the editor a file to read.
#include "fuzz/shell_trial.h"

namespace {

class Editor : public ShellTrial {
public:
  void Prepare() {
    Volume().Write("b", "another\r\nfile");
    StartAtPrompt();
  }

protected:
  void Edit(std::string_view Command, ByteSpan Input) {
    const ByteSpan File = Input.first(std::min(AsChars(Input).rfind('\0'), Input.size()));
    const ByteSpan Keys = Input.subspan(std::min(File.size() + 1, Input.size()));
    Volume().Write("a", AsChars(File));
    RunFile(std::string(Command) + " a\nexit\n");
    std::string Pending;
    for (const UINT8 Byte : Keys) {
      const std::string Key = KeyOf(Byte);
      const bool IsEnter = Key == "{Enter}" || Key == "{Ctrl-M}";
      if (IsEnter) {
        Type(std::exchange(Pending, {}));
      }
      Pending += IsEnter && AsksForAddress() ? "{Esc}" : Key;
    }
    Type(Pending);
    Dismiss("{Ctrl-W}{Esc}{F3}n{Esc}exit{Enter}");
  }

private:
  // The hex editor opens any address by design, so that question is never answered.
  bool AsksForAddress() { return Screen().Row(Screen().RowCount() - 1).contains("Starting Offset"); }
};

struct TextEditor : Editor {
  void Feed(ByteSpan Input) { Edit("edit", Input); }
};

struct HexEditor : Editor {
  void Feed(ByteSpan Input) { Edit("hexedit", Input); }
};

}  // namespace

Feeder FuzzTextEditor() { return OnCopiesOfOneMachine<TextEditor>(); }
Feeder FuzzHexEditor() { return OnCopiesOfOneMachine<HexEditor>(); }
