// Every colour of a page, as a text attribute.
#pragma once

#include "uefi/console.h"

namespace painter {

inline constexpr UINT8 CdlFieldColour = EFI_BLACK | EFI_BACKGROUND_LIGHTGRAY;
inline constexpr UINT8 CdlHighlightColour = EFI_LIGHTGRAY | EFI_BACKGROUND_BLACK;
inline constexpr UINT8 CdlSubtitleColour = EFI_BLUE | EFI_BACKGROUND_LIGHTGRAY;
inline constexpr UINT8 CdlGreyedTextColour = EFI_DARKGRAY | EFI_BACKGROUND_LIGHTGRAY;
inline constexpr UINT8 CdlArrowColour = EFI_LIGHTRED | EFI_BACKGROUND_LIGHTGRAY;
inline constexpr UINT8 CdlHelpTextColour = EFI_BLUE | EFI_BACKGROUND_LIGHTGRAY;
inline constexpr UINT8 CdlInfoTextColour = EFI_YELLOW | EFI_BACKGROUND_LIGHTGRAY;

inline constexpr UINT8 CdlPopupColour = EFI_LIGHTGRAY | EFI_BACKGROUND_BLUE;
inline constexpr UINT8 CdlPopupInverseColour = EFI_LIGHTGRAY | EFI_BACKGROUND_BLACK;
inline constexpr UINT8 CdlPickListColour = EFI_WHITE | EFI_BACKGROUND_CYAN;
inline constexpr UINT8 TypedTextColour = EFI_BLACK | EFI_BACKGROUND_LIGHTGRAY;

inline constexpr UINT8 FrameColour = EFI_WHITE | EFI_BACKGROUND_BLUE;
inline constexpr UINT8 BannerColour = EFI_BLUE | EFI_BACKGROUND_LIGHTGRAY;
inline constexpr UINT8 KeyHelpColour = EFI_LIGHTGRAY | EFI_BACKGROUND_BLACK;
inline constexpr UINT8 InputErrorColour = EFI_LIGHTRED | EFI_BACKGROUND_BLACK;
inline constexpr UINT8 ChangedColour = EFI_YELLOW | EFI_BACKGROUND_BLACK;
inline constexpr UINT8 ErasedColour = EFI_BLACK | EFI_BACKGROUND_BLACK;

// What the console is left in.
inline constexpr UINT8 PlainColour = EFI_LIGHTGRAY | EFI_BACKGROUND_BLACK;

}  // namespace painter
