#include "host/devices/key_decoder.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/devices/keys.h"
#include "host/devices/utf8.h"

namespace host {
namespace {

constexpr char Escape = '\x1B';
constexpr char Rubout = '\x7F';
constexpr char LastControlLetter = 26;

struct Sequence {
  std::string_view Text;  // after Esc and '[' or 'O'
  UINT16 ScanCode;
};

// Terminals disagree about Home, End and the first function keys.
constexpr Sequence Sequences[] = {
    {"A", SCAN_UP},      {"B", SCAN_DOWN},    {"C", SCAN_RIGHT},    {"D", SCAN_LEFT},       {"H", SCAN_HOME},
    {"1~", SCAN_HOME},   {"7~", SCAN_HOME},   {"F", SCAN_END},      {"4~", SCAN_END},       {"8~", SCAN_END},
    {"2~", SCAN_INSERT}, {"3~", SCAN_DELETE}, {"5~", SCAN_PAGE_UP}, {"6~", SCAN_PAGE_DOWN}, {"P", SCAN_F1},
    {"Q", SCAN_F2},      {"R", SCAN_F3},      {"S", SCAN_F4},       {"[A", SCAN_F1},        {"[B", SCAN_F2},
    {"[C", SCAN_F3},     {"[D", SCAN_F4},     {"[E", SCAN_F5},      {"11~", SCAN_F1},       {"12~", SCAN_F2},
    {"13~", SCAN_F3},    {"14~", SCAN_F4},    {"15~", SCAN_F5},     {"17~", SCAN_F6},       {"18~", SCAN_F7},
    {"19~", SCAN_F8},    {"20~", SCAN_F9},    {"21~", SCAN_F10},    {"23~", SCAN_F11},      {"24~", SCAN_F12},
};

bool IsControl(char Byte) { return static_cast<UINT8>(Byte) < 0x20 || Byte == Rubout; }

bool IsContinuation(char Byte) { return (static_cast<UINT8>(Byte) & 0xC0) == 0x80; }

// How many bytes the first key takes, or nothing while more of it may follow. A byte that cannot go on the
// key, a control character above all, ends it unfinished and begins the next: a Ctrl-C must never be lost
// inside a sequence or behind a stray byte.
std::optional<UINTN> KeyLength(std::string_view Bytes) {
  if (Bytes.front() != Escape) {
    const UINTN Length = Utf8SequenceLength(Bytes.front());
    const auto Continued = std::ranges::find_if_not(Bytes.substr(1, Length - 1), IsContinuation);
    const auto Found = static_cast<UINTN>(Continued - Bytes.begin());
    return Found < Length && Found < Bytes.size() ? std::optional(Found)
           : Length <= Bytes.size()               ? std::optional(Length)
                                                  : std::nullopt;
  }
  if (Bytes.size() == 1) {
    return std::nullopt;
  }
  if (Bytes[1] != '[' && Bytes[1] != 'O') {
    return 1;
  }
  const UINTN Final = Bytes.find_first_not_of("0123456789;[", 2);
  if (Final == Bytes.npos) {
    return std::nullopt;
  }
  return IsControl(Bytes[Final]) ? Final : Final + 1;
}

std::optional<EFI_KEY_DATA> DecodeSequence(std::string Text) {
  // The modifiers are dropped: "1;5A" is "A", and "3;5~" is "3~".
  if (const UINTN Separator = Text.find(';'); Separator != Text.npos) {
    Text = Text.substr(0, Text.back() == '~' ? Separator : 0) + Text.back();
  }
  const auto* Known = std::ranges::find(Sequences, Text, &Sequence::Text);
  return Known != std::end(Sequences) ? std::optional(ScanKey(Known->ScanCode)) : std::nullopt;
}

std::optional<EFI_KEY_DATA> DecodeKey(std::string_view Bytes) {
  const char First = Bytes.front();
  switch (First) {
    case Escape: return Bytes.size() == 1 ? ScanKey(SCAN_ESC) : DecodeSequence(std::string(Bytes.substr(2)));
    case '\r':
    case '\n': return CharacterKey(u'\r');
    case '\b':
    case Rubout: return CharacterKey(u'\b');
    case '\t': return CharacterKey(u'\t');
    default: break;
  }
  if (First >= 1 && First <= LastControlLetter) {
    return CharacterKey(static_cast<CHAR16>(u'a' + First - 1), EFI_LEFT_CONTROL_PRESSED);
  }
  const CHAR16 Character = FromUtf8(Bytes).front();
  if (Character < u' ' || Character == ReplacementCharacter) {
    return std::nullopt;
  }
  return CharacterKey(Character);
}

}  // namespace

std::vector<EFI_KEY_DATA> KeyDecoder::Feed(std::string_view Bytes) {
  const std::string All = mUnfinished.append(Bytes);
  std::vector<EFI_KEY_DATA> Keys;
  std::string_view Rest = All;
  while (const std::optional<UINTN> Length = Rest.empty() ? std::nullopt : KeyLength(Rest)) {
    const bool EndsLineAgain = std::exchange(mAfterCarriageReturn, Rest[0] == '\r') && Rest[0] == '\n';
    if (const auto Key = DecodeKey(Rest.substr(0, *Length)); Key && !EndsLineAgain) {
      Keys.push_back(*Key);
    }
    Rest.remove_prefix(*Length);
  }
  mUnfinished = Rest;
  return Keys;
}

std::vector<EFI_KEY_DATA> KeyDecoder::Flush() {
  const std::string Unfinished = std::exchange(mUnfinished, {});
  if (!Unfinished.starts_with(Escape)) {
    return {};
  }
  std::vector<EFI_KEY_DATA> Keys = Feed(std::string_view(Unfinished).substr(1));
  Keys.insert(Keys.begin(), ScanKey(SCAN_ESC));
  return Keys;
}

}  // namespace host
