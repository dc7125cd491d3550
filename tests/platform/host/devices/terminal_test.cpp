/*
 * Tests both directions of the terminal back end: bytes decoded into keys, and screen cells sent
 * out as escape sequences. The decoder is fed directly, while the terminal itself runs on a
 * pseudo-terminal pair whose other end plays the user. Because line settings belong to that device
 * and not to a process, the fixture can also see what an ended child process left behind.
 */
#include "host/devices/terminal.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <termios.h>

#include <csignal>

#include "host/devices/descriptor.h"
#include "host/devices/keys.h"
#include "host/devices/screen.h"
#include "host/stop.h"

namespace host {
namespace {

std::vector<std::tuple<int, int, UINT32>> Comparable(const std::vector<EFI_KEY_DATA>& Keys) {
  std::vector<std::tuple<int, int, UINT32>> Fields;
  for (const auto& [Key, State] : Keys) {
    Fields.emplace_back(Key.ScanCode, Key.UnicodeChar, State.KeyShiftState);
  }
  return Fields;
}

TEST(KeyDecoderTest, DecodesWhatTerminalsSendEvenAByteAtATime) {
  // Ctrl-C must get through even inside an unfinished escape or UTF-8 sequence, which is then
  // discarded. A new escape likewise abandons the one before it. The literal is split before "A"
  // because a hex escape takes every hex digit that follows, so "\x03A" would be the single byte
  // 0x3A.
  const std::pair<std::string_view, std::string_view> Cases[] = {
      {"aé─\r\n\n\t\x7F\b\x03\x13", "aé─{Enter*2}{Tab}{Backspace*2}{Ctrl-C}{Ctrl-S}"},
      {"\033[A\033OB\033[1;5C\033[D", "{Up}{Down}{Right}{Left}"},
      {"\033[H\033[1~\033OF\033[4~\033[2~\033[3;2~\033[5~\033[6~", "{Home*2}{End*2}{Ins}{Del}{PgUp}{PgDn}"},
      {"\033OP\033[12~\033[[C\033OS\033[15~\033[17~\033[21~\033[23~\033[24~",
       "{F1}{F2}{F3}{F4}{F5}{F6}{F10}{F11}{F12}"},
      {"\033", "{Esc}"},
      {"\033\033[A\033y\033O", "{Esc}{Up}{Esc}y{Esc}O"},
      {"\033[99~\xFF😀x", "x"},
      {"\033[\x03\033O\x03\033[1;\x03"
       "A\xE9\x03\xC3\x03\xE9\xA9\x03",
       "{Ctrl-C*2}{Ctrl-C}A{Ctrl-C*3}"},
      {"\033[\033[A\033[1\033OB\xE9\xA9\xC3\xA9", "{Up}{Down}é"},
  };
  for (const auto& [Bytes, Expected] : Cases) {
    for (const UINTN Step : {UINTN{1}, Bytes.size()}) {
      KeyDecoder Decoder;
      std::vector<EFI_KEY_DATA> Keys;
      // Both steps land exactly on Bytes.size(), and that extra turn calls Flush to settle what is
      // still pending, such as a lone escape that could have begun a sequence.
      for (UINTN Start = 0; Start <= Bytes.size(); Start += Step) {
        std::ranges::copy(Start < Bytes.size() ? Decoder.Feed(Bytes.substr(Start, Step)) : Decoder.Flush(),
                          std::back_inserter(Keys));
      }
      EXPECT_EQ(Comparable(Keys), Comparable(ParseKeys(Expected))) << Expected;
    }
  }
}

class TerminalTest : public testing::Test {
protected:
  void SetUp() override {
    // The line end cannot be opened until the pair is unlocked. Echo must be on at the start, or
    // finding it on later would prove nothing about restoring it.
    ASSERT_EQ(unlockpt(mUser.Get()), 0);
    mLine = Descriptor(open(ptsname(mUser.Get()), O_RDWR | O_NOCTTY));
    ASSERT_TRUE(Echoes());
  }

  bool Echoes() const {
    termios Settings{};
    return tcgetattr(mLine.Get(), &Settings) == 0 && (Settings.c_lflag & ECHO) != 0;
  }

  static bool BecomesReadable(const Descriptor& End) {
    pollfd Request{.fd = End.Get(), .events = POLLIN};
    // The five-second limit turns missing output into a failed test instead of a hang.
    return poll(&Request, 1, 5000) == 1;
  }

  Descriptor mUser{posix_openpt(O_RDWR | O_NOCTTY)};
  Descriptor mLine;
};

TEST_F(TerminalTest, ShowsTheScreenInAnsiAndUtf8) {
  Terminal BackEnd(mLine.Get(), mLine.Get());
  Screen Grid(BackEnd);
  Grid.Resize(80, 25);
  Grid.MoveTo({79, 2});
  Grid.SetAttribute(EFI_YELLOW | EFI_BACKGROUND_BLUE);
  Grid.Put(u'─');
  BackEnd.Flush();

  std::string Shown;
  for (char Byte; !Shown.ends_with('\n') && BecomesReadable(mUser) && read(mUser.Get(), &Byte, 1) == 1;) {
    Shown += Byte;
  }
  // Positions count from zero in the grid but from one in the sequence, so {79, 2} becomes row 3,
  // column 80.
  EXPECT_THAT(Shown, testing::HasSubstr("\033[3;80H\033[93;44m─\r"));
}

TEST_F(TerminalTest, IsRestoredAfterTheLeaveKeyAnExitAndASignal) {
  {
    Terminal BackEnd(mLine.Get(), mLine.Get());
    EXPECT_FALSE(Echoes());
    WriteToTerminal(mUser.Get(), "\x1D");
    ASSERT_TRUE(BecomesReadable(mLine));
    EXPECT_THROW(BackEnd.TakeKeys(), Stop);
  }
  EXPECT_TRUE(Echoes());
  // Neither exit nor a fatal signal unwinds the stack, and the temporary lives until the end of
  // the full expression, so its destructor cannot be what restores the line here.
  EXPECT_EXIT((Terminal(mLine.Get(), mLine.Get()), std::exit(3)), testing::ExitedWithCode(3), "");
  EXPECT_TRUE(Echoes());
  EXPECT_EXIT((Terminal(mLine.Get(), mLine.Get()), raise(SIGTERM)), testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(Echoes());
}

}  // namespace
}  // namespace host
