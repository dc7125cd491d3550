#include "setup_app/font.h"

#include <algorithm>

namespace setup {
namespace {

constexpr EFI_GUID gSetupAppFontGuid = "78941450-90AB-4FB1-B75F-589214E24A0C"_guid;

constexpr UINTN GlyphHeight = 19;
constexpr UINTN GlyphCapacity = 158;
constexpr UINT16 GlyphCount = 8;  // the last is empty

struct EFI_NARROW_GLYPH {
  CHAR16 UnicodeWeight;
  UINT8 Attributes;
  std::array<UINT8, GlyphHeight> Rows;  // the highest bit is the leftmost pixel
};
static_assert(sizeof(EFI_NARROW_GLYPH) == 22);

struct FontBlob {
  UINT32 Size;
  EFI_HII_PACKAGE_HEADER Header;
  UINT16 NumberOfNarrowGlyphs;
  UINT16 NumberOfWideGlyphs;
  std::array<EFI_NARROW_GLYPH, GlyphCapacity> Glyphs;
};
static_assert(sizeof(FontBlob) == 3488);

// The rows between the top of a letter and the base line.
constexpr EFI_NARROW_GLYPH Letter(CHAR16 Character, const std::array<UINT8, 9>& Strokes) {
  constexpr UINTN TopRow = 6;
  EFI_NARROW_GLYPH Glyph{.UnicodeWeight = Character};
  std::ranges::copy(Strokes, Glyph.Rows.begin() + TopRow);
  return Glyph;
}

constexpr FontBlob Font{
    .Size = sizeof(FontBlob),
    .Header = EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_SIMPLE_FONTS, sizeof(FontBlob) - sizeof(UINT32)),
    .NumberOfNarrowGlyphs = GlyphCount,
    .NumberOfWideGlyphs = 0,
    .Glyphs = {
        Letter(0x05D0, {0x82, 0x42, 0x22, 0x32, 0x5C, 0x88, 0x84, 0x82, 0xC2}),  // alef
        Letter(0x05D1, {0xF8, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0xFE}),  // bet
        Letter(0x05D2, {0x30, 0x08, 0x08, 0x08, 0x08, 0x08, 0x18, 0x24, 0x44}),  // gimel
        Letter(0x05D3, {0xFE, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}),  // dalet
        Letter(0x05D4, {0xFC, 0x02, 0x02, 0x02, 0x42, 0x42, 0x42, 0x42, 0x42}),  // he
        Letter(0x05D5, {0x30, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}),  // vav
        Letter(0x05D6, {0x7C, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10}),  // zayin
    }};

}  // namespace

Result<HiiPackageList> PublishAppFont() {
  return HiiPublishPackages(gSetupAppFontGuid, gImageHandle, {BytesOf(Font)});
}

}  // namespace setup
