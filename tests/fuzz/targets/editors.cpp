// The editors. The input is the file, a zero byte and keys, which are all that follows the last zero byte:
// keys hold none, and an input without one is a file alone. So every input gives the editor a file to read.
#include "fuzz/shell_trial.h"

namespace {

class Editor : public ShellTrial {
public:
  // The shell runs a script that opens the editor on the input's file once a key is pressed, and ends with
  // the script. Ending it with exit, in the script or at the prompt, would look the word up among the
  // commands after the editor has read the file, and those comparisons could take the file's place in
  // libFuzzer's table of recent comparisons.
  void Prepare() {
    Volume().Write("b", "another\r\nfile");
    StartScript("fs0:\npause -q\n" + std::string(mCommand) + " a\n");
  }

protected:
  explicit Editor(std::string_view Command) : mCommand(Command) {}

  void Feed(ByteSpan Input) {
    const ByteSpan File = Input.first(std::min(AsChars(Input).rfind('\0'), Input.size()));
    const ByteSpan Keys = Input.subspan(std::min(File.size() + 1, Input.size()));
    Volume().Write("a", AsChars(File));
    std::string Pending = " ";
    for (const UINT8 Byte : Keys) {
      const std::string Key = KeyOf(Byte);
      const bool IsEnter = Key == "{Enter}" || Key == "{Ctrl-M}";
      if (IsEnter) {
        Type(std::exchange(Pending, {}));
      }
      Pending += IsEnter && AsksForAddress() ? "{Esc}" : Key;
    }
    Type(Pending);
    Dismiss("{Ctrl-W}{Esc}{F3}n{Esc}");
  }

private:
  // The hex editor opens any address by design, so that question is never answered.
  bool AsksForAddress() { return Screen().Row(Screen().RowCount() - 1).contains("Starting Offset"); }

  std::string_view mCommand;
};

struct TextEditor : Editor {
  TextEditor() : Editor("edit") {}
};

struct HexEditor : Editor {
  HexEditor() : Editor("hexedit") {}
};

}  // namespace

Feeder FuzzTextEditor() { return OnCopiesOfOneMachine<TextEditor>(); }
Feeder FuzzHexEditor() { return OnCopiesOfOneMachine<HexEditor>(); }
