/*
 * Translates the console's calls into ANSI sequences and its input bytes into keys. Output gathers
 * in mUnsent and reaches the terminal only at Flush. Input is polled without waiting, and the
 * decoder may hold an unfinished sequence from one TakeKeys to the next.
 */
#include "host/devices/terminal.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <utility>

#include "host/devices/screen.h"
#include "host/devices/utf8.h"
#include "host/stop.h"

namespace host {
namespace {

constexpr char LeaveKey = '\x1D';

// The bytes of one sequence come closer together than this.
constexpr std::chrono::milliseconds EscapeDelay{50};

// UEFI counts blue first, and ANSI red.
constexpr std::array AnsiColours = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int FirstForeground = 30;
constexpr int FirstBrightForeground = 90;
constexpr int FirstBackground = 40;

std::string Sequence(UINTN Parameter, char Command) { return "\x1B[" + std::to_string(Parameter) + Command; }

std::string Sequence(UINTN First, UINTN Second, char Command) {
  // The first call ends in the semicolon, so 1, 25 and 'r' give ESC [1;25r.
  return Sequence(First, ';') + std::to_string(Second) + Command;
}

}  // namespace

Terminal::Terminal(int Input, int Output) : mInput(Input), mOutput(Output), mRawMode(Input, Output) {}

// In a taller window, only the console's own rows scroll.
void Terminal::SetRows(UINTN Rows) { mUnsent += Sequence(1, Rows, 'r'); }

void Terminal::Clear() { mUnsent += "\x1B[2J"; }

void Terminal::SetAttribute(UINT8 Attribute) {
  // mAttribute starts empty, so the first colour is sent whatever it is; after that, repeats cost
  // nothing.
  if (std::exchange(mAttribute, Attribute) == Attribute) {
    return;
  }
  const Screen::Cell Colours{.Attribute = Attribute};
  // Attribute 0x1E has foreground 14, which is bright: 14 % 8 = 6 maps to 3 and gives 93.
  // Background 1 maps to 4 and gives 44. A background must be below 8 to stay within the table.
  const bool IsBright = Colours.Foreground() >= AnsiColours.size();
  const int Foreground = AnsiColours[Colours.Foreground() % AnsiColours.size()];
  mUnsent += Sequence((IsBright ? FirstBrightForeground : FirstForeground) + Foreground,
                      FirstBackground + AnsiColours[Colours.Background()], 'm');
}

void Terminal::ShowCursor(bool Visible) { mUnsent += Visible ? "\x1B[?25h" : "\x1B[?25l"; }

// The terminal counts rows and columns from 1.
void Terminal::MoveTo(Position Cursor) { mUnsent += Sequence(Cursor.Row + 1, Cursor.Column + 1, 'H'); }

void Terminal::MoveToColumn(UINTN Column) { mUnsent += Column == 0 ? "\r" : Sequence(Column + 1, 'G'); }

// The terminal's driver may add a carriage return to a line feed; an index keeps the column.
void Terminal::LineFeed() { mUnsent += mUnsent.ends_with('\r') ? "\n" : "\033D"; }

void Terminal::Put(std::u16string_view Characters) { mUnsent += ToUtf8(Characters); }

void Terminal::Flush() {
  WriteToTerminal(mOutput, mUnsent);
  mUnsent.clear();
}

std::string Terminal::ReadWaitingBytes() {
  pollfd Request{.fd = mInput, .events = POLLIN};
  if (mHasEnded || poll(&Request, 1, 0) <= 0) {
    return {};
  }
  std::array<char, 256> Bytes;
  const ssize_t Count = read(mInput, Bytes.data(), Bytes.size());
  if (Count <= 0) {
    // A count of zero is the end of the input. An interrupted or empty read may be tried again,
    // but any other error ends the input for good.
    mHasEnded = Count == 0 || (errno != EINTR && errno != EAGAIN);
    return {};
  }
  return std::string(Bytes.data(), Count);
}

std::vector<EFI_KEY_DATA> Terminal::TakeKeys() {
  const std::string Bytes = ReadWaitingBytes();
  const auto Now = std::chrono::steady_clock::now();
  if (Bytes.empty()) {
    // A lone Escape looks like the start of a sequence, so the decoder gives up what it holds only
    // after 50 ms of silence or at the end of the input.
    return mHasEnded || Now - mLastInput >= EscapeDelay ? mDecoder.Flush() : std::vector<EFI_KEY_DATA>{};
  }
  // Looked for before decoding, so keys that came in the same read are dropped.
  if (Bytes.contains(LeaveKey)) {
    throw Stop(StopReason::PowerOff, "Ctrl-] was pressed");
  }
  mLastInput = Now;
  return mDecoder.Feed(Bytes);
}

}  // namespace host
