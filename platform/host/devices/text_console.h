// The machine's console: a screen of 80 x 25 or 80 x 50, a transcript of what was printed, and a keyboard.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "host/devices/keyboard.h"
#include "host/devices/keys.h"
#include "host/devices/screen.h"

namespace host {

class TextConsole : public Device {
public:
  explicit TextConsole(Machine& Owner,
                       std::unique_ptr<ConsoleBackEnd> BackEnd = std::make_unique<ConsoleBackEnd>());

  EFI_HANDLE Handle() const { return mHandle; }
  const host::Screen& Screen() const { return mScreen; }

  // All that was printed: UTF-8, lines ended by a line feed alone, no wrapping and no cursor movement.
  const std::string& Transcript() const { return mTranscript; }
  std::string TakeTranscript() { return std::exchange(mTranscript, {}); }
  // Drops it and keeps no more of it, for a long run that never reads it. The back end and the cues still
  // hear all that is printed.
  void ForgetTranscript() {
    mTranscript.clear();
    mKeepsTranscript = false;
  }

  // Keys are written as "host/devices/keys.h" says. Typed keys wait, and are pressed one at a time as
  // programs ask for them. Pressed keys do not wait to be asked for: that is how Ctrl-C reaches a busy
  // program.
  void Type(std::string_view Keys) { mKeyboard.Type(ParseKeys(Keys)); }
  void Press(std::string_view Keys) { mKeyboard.Press(ParseKeys(Keys)); }
  // Presses them as soon as the text is next printed. Printed is all that reaches the console after this
  // call, and that includes a shell's echo of what is typed afterwards: a cue that the typed line holds fires
  // as the line is echoed, before its Enter is read.
  void PressWhenPrinted(std::string_view Text, std::string_view Keys);
  // Names the cues that have not fired, and those that fired while a line was typed, before its Enter was
  // read. Empty if there are none.
  std::string CueReport() const;
  UINTN UnreadKeys() const { return mKeyboard.UnreadKeys(); }

  void Poll() override { mKeyboard.Interrupt(); }

private:
  struct Cue {
    std::string Text;
    std::vector<EFI_KEY_DATA> Keys;
    std::string Printed;  // since the cue was set
  };

  // What was printed from Start on in the transcript goes to the back end and the cues.
  void Transcribed(UINTN Start);
  EFI_STATUS Publish();

  EFI_STATUS Reset(BOOLEAN ExtendedVerification);
  EFI_STATUS OutputString(const CHAR16* Text);
  EFI_STATUS TestString(const CHAR16* Text);
  EFI_STATUS QueryMode(UINTN Mode, UINTN* Columns, UINTN* Rows);
  EFI_STATUS SetMode(UINTN Mode);
  EFI_STATUS SetAttribute(UINTN Attribute);
  EFI_STATUS ClearScreen();
  EFI_STATUS SetCursorPosition(UINTN Column, UINTN Row);
  EFI_STATUS EnableCursor(BOOLEAN Visible);

  std::unique_ptr<ConsoleBackEnd> mBackEnd;
  host::Screen mScreen;
  Keyboard mKeyboard;
  UINTN mModeNumber = 0;
  EFI_SIMPLE_TEXT_OUTPUT_MODE mMode{};
  Bound<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL> mOutput;
  EFI_HANDLE mHandle = nullptr;
  std::string mTranscript;
  bool mKeepsTranscript = true;
  std::vector<Cue> mCues;
  std::vector<std::string> mEarlyCues;
};

}  // namespace host
