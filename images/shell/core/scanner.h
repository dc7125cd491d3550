// The syntax of a command line. Blanks separate parameters, double quotes hold blanks together, and '^' makes
// the next character ordinary. Positions are indexes; `NoPosition` says that there is none.
#pragma once

#include "base/string.h"

namespace shell {

inline constexpr CHAR16 Caret = u'^';
inline constexpr CHAR16 Quote = u'"';
inline constexpr UINTN NoPosition = std::u16string_view::npos;

// The first of the characters, from Start on, that no caret escapes.
UINTN FindFirstOf(std::u16string_view Text, std::u16string_view Characters, UINTN Start = 0);

// The first Wanted, from Start on, that does not directly follow a caret. The steps that come before the
// splitting into parameters use this simpler rule, under which a caret cannot itself be escaped.
UINTN FindTextOccurrence(std::u16string_view Text, std::u16string_view Wanted, UINTN Start = 0);

// The bar that makes the line a pipe: neither escaped nor between double quotes.
UINTN FindPipeBar(std::u16string_view Line);
inline bool HasPipeBar(std::u16string_view Line) { return FindPipeBar(Line) != NoPosition; }

std::u16string_view WithoutComment(std::u16string_view Line);

// Takes the first line off Text, and gives it without its line end.
std::u16string_view TakeLine(std::u16string_view& Text);

void TrimBlanks(String& Line);

// Removes each caret that stands directly before the character: `RemoveCaretsBefore(Line, u'#')`.
void RemoveCaretsBefore(String& Line, CHAR16 Character);

enum class Quotes { Remove, Keep };

// Takes the next parameter off Rest, and gives it as it was typed. Nothing but blanks gives
// EFI_INVALID_PARAMETER, and an unclosed quote EFI_NOT_FOUND.
Result<std::u16string_view> TakeParameter(std::u16string_view& Rest);

// The same, but it is appended to Parameter, without its carets.
EFI_STATUS NextParameter(std::u16string_view& Rest, String& Parameter, Quotes Handling = Quotes::Remove);

// All the parameters of a trimmed line at once: Texts gets them one behind the other, each with its
// terminator, and Starts points into it.
EFI_STATUS SplitParameters(std::u16string_view Line, String& Texts, Vector<CHAR16*>& Starts, Quotes Handling);

}  // namespace shell
