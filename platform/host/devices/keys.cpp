/*
 * Turns written key notation into the EFI_KEY_DATA strokes that a test feeds to the console.
 * ParseKeys walks the text once and hands each braced part to AppendBraced, which splits off the
 * count and leaves modifiers and names to ParseName. Every stroke is built on CharacterKey, so all
 * carry valid shift and toggle states. Errors leave as exceptions, so a caller gets the whole list
 * or none of it.
 */
#include "host/devices/keys.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/devices/utf8.h"

namespace host {
namespace {

struct NamedKey {
  std::u16string_view Name;
  EFI_INPUT_KEY Key;
};

// Entries with only a scan code leave UnicodeChar zero. Names must match exactly, so "enter" is
// not found.
constexpr NamedKey NamedKeys[] = {
    {u"Enter", {SCAN_NULL, u'\r'}},
    {u"Tab", {SCAN_NULL, u'\t'}},
    {u"Backspace", {SCAN_NULL, u'\b'}},
    {u"Space", {SCAN_NULL, u' '}},
    {u"Esc", {SCAN_ESC}},
    {u"Up", {SCAN_UP}},
    {u"Down", {SCAN_DOWN}},
    {u"Left", {SCAN_LEFT}},
    {u"Right", {SCAN_RIGHT}},
    {u"Home", {SCAN_HOME}},
    {u"End", {SCAN_END}},
    {u"PgUp", {SCAN_PAGE_UP}},
    {u"PgDn", {SCAN_PAGE_DOWN}},
    {u"Ins", {SCAN_INSERT}},
    {u"Del", {SCAN_DELETE}},
    {u"F1", {SCAN_F1}},
    {u"F2", {SCAN_F2}},
    {u"F3", {SCAN_F3}},
    {u"F4", {SCAN_F4}},
    {u"F5", {SCAN_F5}},
    {u"F6", {SCAN_F6}},
    {u"F7", {SCAN_F7}},
    {u"F8", {SCAN_F8}},
    {u"F9", {SCAN_F9}},
    {u"F10", {SCAN_F10}},
    {u"F11", {SCAN_F11}},
    {u"F12", {SCAN_F12}},
};

struct Modifier {
  std::u16string_view Prefix;
  UINT32 ShiftKey;
};

constexpr Modifier Modifiers[] = {
    {u"Ctrl-", EFI_LEFT_CONTROL_PRESSED},
    {u"Alt-", EFI_LEFT_ALT_PRESSED},
    {u"Shift-", EFI_LEFT_SHIFT_PRESSED},
};

EFI_KEY_DATA ParseName(std::u16string_view Name) {
  EFI_KEY_DATA Key = CharacterKey(0);
  // Prefixes come off in table order, each at most once: "Ctrl-Alt-Del" works, while
  // "Alt-Ctrl-Del" leaves "Ctrl-Del", which matches no entry.
  for (const auto& [Prefix, ShiftKey] : Modifiers) {
    if (Name.starts_with(Prefix)) {
      Name.remove_prefix(Prefix.size());
      Key.KeyState.KeyShiftState |= ShiftKey;
    }
  }
  if (Name.size() == 1) {
    // "Ctrl-C" names the key cap; the character is the unshifted one.
    const bool IsCapital = Name[0] >= u'A' && Name[0] <= u'Z';
    const bool HasControl = (Key.KeyState.KeyShiftState & EFI_LEFT_CONTROL_PRESSED) != 0;
    Key.Key.UnicodeChar = IsCapital && HasControl ? static_cast<CHAR16>(Name[0] - u'A' + u'a') : Name[0];
    return Key;
  }
  const auto* Named = std::ranges::find(NamedKeys, Name, &NamedKey::Name);
  if (Named == std::end(NamedKeys)) {
    throw std::invalid_argument("no key is named " + ToUtf8(Name));
  }
  Key.Key = Named->Key;
  return Key;
}

void AppendBraced(std::vector<EFI_KEY_DATA>& Keys, std::u16string_view Braced) {
  // The search starts at 1 so that a star can itself be the key: "{**3}" finds the second star and
  // types three of the first. Without a count, substr takes the whole text.
  const UINTN Star = Braced.find(u'*', 1);
  const UINTN Count = Star == Braced.npos ? 1 : std::stoul(ToUtf8(Braced.substr(Star + 1)));
  Keys.insert(Keys.end(), Count, ParseName(Braced.substr(0, Star)));
}

}  // namespace

EFI_KEY_DATA CharacterKey(CHAR16 Character, UINT32 ShiftKeys) {
  // The valid bits tell a reader that a zero state means no shift or toggle key is active, not
  // that the state is unknown.
  return {{SCAN_NULL, Character}, {EFI_SHIFT_STATE_VALID | ShiftKeys, EFI_TOGGLE_STATE_VALID}};
}

EFI_KEY_DATA ScanKey(UINT16 ScanCode) {
  EFI_KEY_DATA Key = CharacterKey(0);
  Key.Key.ScanCode = ScanCode;
  return Key;
}

std::vector<EFI_KEY_DATA> ParseKeys(std::string_view Notation) {
  const std::u16string Text = FromUtf8(Notation);
  std::vector<EFI_KEY_DATA> Keys;
  for (std::u16string_view Rest = Text; !Rest.empty();) {
    if (Rest.front() != u'{' || Rest.starts_with(u"{{")) {
      Keys.push_back(CharacterKey(Rest.front() == u'\n' ? u'\r' : Rest.front()));
      // Both characters of "{{" are consumed for one stroke.
      Rest.remove_prefix(Rest.front() == u'{' ? 2 : 1);
    } else if (const UINTN End = Rest.find(u'}'); End != Rest.npos) {
      AppendBraced(Keys, Rest.substr(1, End - 1));
      Rest.remove_prefix(End + 1);
    } else {
      throw std::invalid_argument("a brace is not closed in " + std::string(Notation));
    }
  }
  return Keys;
}

}  // namespace host
