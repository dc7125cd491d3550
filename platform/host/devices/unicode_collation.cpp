/*
 * Implements the collation protocol as plain functions without state and installs them as one
 * table on a new handle. Whatever ignores case goes through Upper, which maps one UTF-16 unit to
 * one unit, so folding never changes the length of a text. Matching folds text and pattern first,
 * and then works on views of the two copies.
 */
#include "host/devices/unicode_collation.h"

#include <algorithm>
#include <optional>
#include <span>

namespace host {
namespace {

using Collation = EFI_UNICODE_COLLATION2_PROTOCOL;

constexpr CHAR16 CaseDistance = u'a' - u'A';

// Takes an int because Upper passes a difference that is negative for characters below 0x20, and
// as a CHAR16 that would wrap to a large value. The multiplication sign lies among the capitals,
// with the division sign 0x20 above it, and neither has a case.
bool IsUpper(int Character) {
  return (Character >= u'A' && Character <= u'Z') ||
         (Character >= u'À' && Character <= u'Þ' && Character != u'×');
}

// A character is lower case if the one 0x20 below it is a capital: 0xE9 gives 0xC9 and changes,
// but 0xFF gives 0xDF, just past the capitals, and stays.
CHAR16 Upper(CHAR16 Character) {
  return IsUpper(Character - CaseDistance) ? static_cast<CHAR16>(Character - CaseDistance) : Character;
}

CHAR16 Lower(CHAR16 Character) {
  return IsUpper(Character) ? static_cast<CHAR16>(Character + CaseDistance) : Character;
}

std::span<CHAR16> CharactersOf(CHAR16* Text) { return {Text, std::u16string_view(Text).size()}; }

// Set is what stands between the brackets: characters and ranges.
bool IsInSet(CHAR16 Character, std::u16string_view Set) {
  while (!Set.empty()) {
    // A range needs three characters, so a hyphen at the end stands for itself: "a-" is compared
    // as 'a' and then as '-'.
    const bool IsRange = Set.size() >= 3 && Set[1] == u'-';
    if (Character >= Set.front() && Character <= Set[IsRange ? 2 : 0]) {
      return true;
    }
    Set.remove_prefix(IsRange ? 3 : 1);
  }
  return false;
}

// The length of the pattern's first element if that matches the character, else 0.
UINTN MatchOne(CHAR16 Character, std::u16string_view Pattern) {
  if (!Pattern.starts_with(u'[')) {
    return Pattern.starts_with(u'?') || Pattern.starts_with(Character) ? 1 : 0;
  }
  // An opening bracket that is never closed matches nothing. For "[a-c]" End is 4, the set is
  // "a-c", and a match consumes 5 units.
  const UINTN End = Pattern.find(u']');
  return End != Pattern.npos && IsInSet(Character, Pattern.substr(1, End - 1)) ? End + 1 : 0;
}

// Only the latest star ever has to take more, so no pattern costs more than the product of the lengths.
bool Matches(std::u16string_view Text, std::u16string_view Pattern) {
  std::optional<std::u16string_view> PatternAfterStar;
  std::u16string_view TextAfterStar;
  while (!Text.empty()) {
    if (Pattern.starts_with(u'*')) {
      Pattern.remove_prefix(1);
      PatternAfterStar = Pattern;
      TextAfterStar = Text;
    } else if (const UINTN Length = MatchOne(Text.front(), Pattern)) {
      Pattern.remove_prefix(Length);
      Text.remove_prefix(1);
    } else if (PatternAfterStar) {
      // The star takes one more character and the rest of the pattern starts over. With "aab" and
      // "*ab", the second 'a' fails against 'b', so the text resumes at "ab" and matches. Text is
      // a non-empty tail of TextAfterStar here, so there is a character to remove.
      TextAfterStar.remove_prefix(1);
      Pattern = *PatternAfterStar;
      Text = TextAfterStar;
    } else {
      return false;
    }
  }
  // Once the text is used up, only stars may be left, since they can stand for nothing.
  return Pattern.find_first_not_of(u'*') == Pattern.npos;
}

bool IsShortNameCharacter(CHAR16 Character) {
  return (Character >= u'0' && Character <= u'9') || IsUpper(Character) ||
         std::u16string_view(u"$%'-_@~`!(){}^#&").contains(Character);
}

INTN StriColl(Collation*, const CHAR16* First, const CHAR16* Second) {
  UINTN Index = 0;
  // Testing the end of First is enough: if Second ends sooner, its zero differs from the other
  // character and stops the loop.
  while (First[Index] != 0 && Upper(First[Index]) == Upper(Second[Index])) {
    ++Index;
  }
  return Upper(First[Index]) - Upper(Second[Index]);
}

BOOLEAN MetaiMatch(Collation*, const CHAR16* Text, const CHAR16* Pattern) {
  return Matches(UpperCased(Text), UpperCased(Pattern));
}

void StrLwr(Collation*, CHAR16* Text) { std::ranges::transform(CharactersOf(Text), Text, Lower); }

void StrUpr(Collation*, CHAR16* Text) { std::ranges::transform(CharactersOf(Text), Text, Upper); }

// Stops at the first zero byte or after FatSize bytes, then terminates, so Text needs room for
// FatSize + 1 characters.
void FatToStr(Collation*, UINTN FatSize, const CHAR8* Fat, CHAR16* Text) {
  *std::copy(Fat, std::find(Fat, Fat + FatSize, '\0'), Text) = 0;
}

// Says whether a character had to be replaced, so that the file needs a long name.
BOOLEAN StrToFat(Collation*, const CHAR16* Text, UINTN FatSize, CHAR8* Fat) {
  bool NeedsLongName = false;
  UINTN Length = 0;
  for (const CHAR16 Character : UpperCased(Text)) {
    // Periods and spaces are dropped without counting as replaced: "a.b c" becomes "ABC" and the
    // result is false.
    if (Length < FatSize && Character != u'.' && Character != u' ') {
      const bool IsAllowed = IsShortNameCharacter(Character);
      // No allowed character lies above 0xDE, so the cast to one byte loses nothing.
      Fat[Length++] = IsAllowed ? static_cast<CHAR8>(Character) : '_';
      NeedsLongName |= !IsAllowed;
    }
  }
  return NeedsLongName;
}

}  // namespace

std::u16string UpperCased(std::u16string_view Text) {
  std::u16string Copy(Text);
  std::ranges::transform(Copy, Copy.begin(), Upper);
  return Copy;
}

UnicodeCollation::UnicodeCollation(Machine& Owner)
    : mProtocol{StriColl, MetaiMatch, StrLwr, StrUpr, FatToStr, StrToFat, "en"} {
  Owner.Install(nullptr, mProtocol);
}

}  // namespace host
