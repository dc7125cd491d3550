// A message box in the middle of the text console, and the measuring of text that holds wide glyphs.
#pragma once

#include <initializer_list>
#include <string_view>

#include "uefi/console.h"

// The characters after a marker take one column each, or two. Text starts narrow.
inline constexpr CHAR16 NarrowGlyphMarker = 0xFFF0;
inline constexpr CHAR16 WideGlyphMarker = 0xFFF1;

struct DisplayWidth {
  UINTN Columns;
  UINTN Length;  // the characters that were counted, markers among them
};

// Measures as much of the front of Text as fits into MaxColumns.
DisplayWidth ConsoleStringDisplayWidth(std::u16string_view Text, UINTN MaxColumns = SIZE_MAX);

using PopUpLines = std::initializer_list<std::u16string_view>;

// The box stays on the screen; the cursor and the attribute are put back.
void ShowPopUpMessageBox(UINTN Attribute, PopUpLines Lines);

// The same, and then gives the next key.
EFI_INPUT_KEY ShowPopUpAndWaitForKey(UINTN Attribute, PopUpLines Lines);
