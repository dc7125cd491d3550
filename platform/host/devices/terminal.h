// The user's terminal as the console's screen and keyboard: ANSI sequences and UTF-8 both ways.
#pragma once

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "host/devices/console_back_end.h"
#include "host/devices/key_decoder.h"
#include "host/devices/raw_mode.h"

namespace host {

class Terminal : public ConsoleBackEnd {
public:
  explicit Terminal(int Input = STDIN_FILENO, int Output = STDOUT_FILENO);

  void SetRows(UINTN Rows) override;
  void Clear() override;
  void SetAttribute(UINT8 Attribute) override;
  void ShowCursor(bool Visible) override;
  void MoveTo(Position Cursor) override;
  void MoveToColumn(UINTN Column) override;
  void LineFeed() override;
  void Put(std::u16string_view Characters) override;
  void Flush() override;

  // Ctrl-] switches the machine off: a Stop is thrown.
  std::vector<EFI_KEY_DATA> TakeKeys() override;
  bool CanGiveKeys() const override { return !mHasEnded; }

private:
  std::string ReadWaitingBytes();

  int mInput;
  int mOutput;
  RawMode mRawMode;
  std::string mUnsent;
  std::optional<UINT8> mAttribute;
  KeyDecoder mDecoder;
  std::chrono::steady_clock::time_point mLastInput;
  bool mHasEnded = false;
};

}  // namespace host
