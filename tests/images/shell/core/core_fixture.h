// The shell with the sample application on its volume as "s", and two commands of the test's own.
#pragma once

#include <gmock/gmock.h>

#include "base/string.h"
#include "host/devices/utf8.h"
#include "support/shell_fixture.h"
#include "uefi/shell.h"

inline constexpr EFI_GUID EnvironmentGuid = "158DEF5A-F656-419C-B027-7A3192C079D2"_guid;

inline std::string Unknown(const std::string& Word) {
  return "'" + Word +
         "' is not recognized as an internal or external command, operable program, or script file.\n";
}

class CoreTest : public ShellTest {
public:
  CoreTest() {
    const Bytes Image = ImageBytes("tests/ShellSample");
    Volume().Write("s.efi", std::string(Image.begin(), Image.end()));
    Machine().Install(nullptr, mWords);
    Machine().Install(nullptr, mStatus);
  }

  void PutEnv(std::string_view Name, std::string_view Value,
              UINT32 Attributes = EFI_VARIABLE_BOOTSERVICE_ACCESS) {
    const std::string Text = Ucs2File(Value).substr(2);
    PutVariable(host::FromUtf8(Name), EnvironmentGuid, Bytes(Text.begin(), Text.end()), Attributes);
  }

  static inline std::string sHelp;  // of "w"

private:
  // "w" prints each of its arguments in brackets, and "status N" returns N.
  EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL mWords{
      u"w",
      [](auto*, auto*, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, EFI_SHELL_PROTOCOL* Shell) {
        std::u16string Text;
        for (const CHAR16* Word : std::span(Parameters->Argv, Parameters->Argc).subspan(1)) {
          Text += u"[" + std::u16string(Word) + u"]";
        }
        Text += u"\r\n";
        UINTN Size = Text.size() * sizeof(CHAR16);
        return ToShellStatus(Shell->WriteFile(Parameters->StdOut, &Size, Text.c_str()));
      },
      [](auto*, auto*) { return Must(Must(Widen(sHelp)).Release()); }};
  EFI_SHELL_DYNAMIC_COMMAND_PROTOCOL mStatus{
      u"status",
      [](auto*, auto*, EFI_SHELL_PARAMETERS_PROTOCOL* Parameters, auto*) {
        return static_cast<SHELL_STATUS>(std::stoi(host::ToUtf8(Parameters->Argv[1])));
      },
      [](auto*, auto*) -> CHAR16* { return nullptr; }};
};
