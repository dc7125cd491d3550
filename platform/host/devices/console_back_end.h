// The world outside the console: where its screen is shown, and where its keys come from.
#pragma once

#include <string_view>
#include <vector>

#include "uefi/console.h"

namespace host {

struct Position {
  UINTN Column = 0;
  UINTN Row = 0;

  friend bool operator==(const Position&, const Position&) = default;
};

// This one shows nothing and has no keys.
class ConsoleBackEnd {
public:
  virtual ~ConsoleBackEnd() = default;

  // What a program printed, as it stands in the transcript.
  virtual void Transcribe(std::string_view /*Text*/) {}
  // Whether Transcribe does anything: a console whose transcript is not kept need not write one for it.
  virtual bool HearsTranscript() const { return false; }

  // Each change to the screen, in order. Only LineFeed scrolls, and Put never leaves its row.
  virtual void SetRows(UINTN /*Rows*/) {}
  virtual void Clear() {}
  virtual void SetAttribute(UINT8 /*Attribute*/) {}
  virtual void ShowCursor(bool /*Visible*/) {}
  virtual void MoveTo(Position /*Cursor*/) {}
  virtual void MoveToColumn(UINTN /*Column*/) {}
  virtual void LineFeed() {}
  virtual void Put(std::u16string_view /*Characters*/) {}
  virtual void Flush() {}

  // The keys pressed since the last call. Never waits.
  virtual std::vector<EFI_KEY_DATA> TakeKeys() { return {}; }
  virtual bool CanGiveKeys() const { return false; }
};

}  // namespace host
