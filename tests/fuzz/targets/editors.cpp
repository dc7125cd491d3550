// The editors. The input is keys, a zero byte, and the file.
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
    const ByteSpan Keys(Input.begin(), std::ranges::find(Input, 0));
    Volume().Write("a", AsChars(Input.subspan(std::min(Keys.size() + 1, Input.size()))));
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
