// String packages, built by the compiler from message tables. Include this in the one source that
// publishes them, after every header that declares their messages:
//
//   constexpr auto Strings = StringPackages<EnglishAndFrench, Msg::Table>();
//   HiiPackageList Published = TRY(HiiPublishPackages(Guid, gImageHandle, {Strings}));
//
// Packed packages take half the room in the image, and are unpacked into pool memory to be published.
#pragma once

#include <algorithm>
#include <span>
#include <utility>

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "hii/message.h"
#include "uefi/hii.h"

struct PackageLanguage {
  std::string_view Tag;
  std::u16string_view Name;
  std::u16string_view Message::* Text;  // null for a package that holds only its name
};

inline constexpr PackageLanguage EnglishLanguage{"en-US", u"English", &Message::English};
inline constexpr PackageLanguage FrenchLanguage{"fr-FR", u"Français", &Message::French};
inline constexpr std::array EnglishOnly{EnglishLanguage};
inline constexpr std::array EnglishAndFrench{EnglishLanguage, FrenchLanguage};

namespace detail {

// Indexed by id.
using MessageList = std::array<const Message*, MessageIdLimit>;

// Never defined: reaching it stops the compiler with its name.
void TwoTablesUseOneMessageId();

template <typename Table, EFI_STRING_ID... Ids>
consteval void CollectMessages(MessageList& Messages, std::integer_sequence<EFI_STRING_ID, Ids...>) {
  for (const Message* Entry : {&Table::template Entry<Ids>...}) {
    if (Entry->Id != 0 && std::exchange(Messages[Entry->Id], Entry) != nullptr) {
      TwoTablesUseOneMessageId();
    }
  }
}

// Runs twice: without a destination to learn the size, then with one. A packed writer holds each string
// that it can as 8-bit text.
class StringPackageWriter {
public:
  constexpr StringPackageWriter(UINT8* Destination, bool Packed)
      : mDestination(Destination), mPacked(Packed) {}

  constexpr UINTN WriteBlob(std::span<const PackageLanguage> Languages, const MessageList& Messages) {
    Put(0, sizeof(UINT32));
    for (const PackageLanguage& Language : Languages) {
      const UINTN Start = mSize;
      WriteHeader(Language);
      WriteBlocks(Language, Messages);
      Patch(Start, EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_STRINGS, mSize - Start).LengthAndType,
            sizeof(UINT32));
    }
    Patch(0, mSize, sizeof(UINT32));
    return mSize;
  }

private:
  constexpr void WriteHeader(const PackageLanguage& Language) {
    const UINTN HeaderSize = sizeof(EFI_HII_STRING_PACKAGE_HDR) + Language.Tag.size() + 1;
    Put(0, sizeof(EFI_HII_PACKAGE_HEADER));
    Put(HeaderSize, sizeof(UINT32));
    Put(HeaderSize, sizeof(UINT32));
    Put(0, sizeof(EFI_HII_STRING_PACKAGE_HDR::LanguageWindow));
    Put(1, sizeof(EFI_STRING_ID));
    for (const CHAR8 Character : Language.Tag) {
      Put(Character, 1);
    }
    Put(0, 1);
  }

  constexpr void WriteBlocks(const PackageLanguage& Language, const MessageList& Messages) {
    WriteString(Language.Name, {});
    UINTN NextId = FirstMessageId;
    UINTN EndId = FirstMessageId;
    for (const Message* Entry : Messages) {
      if (Entry == nullptr || Entry->IsReserved) {
        continue;
      }
      EndId = Entry->Id + 1;
      if (Language.Text != nullptr) {
        Skip(Entry->Id - NextId);
        WriteString(Entry->*Language.Text, Entry->FileText);
        NextId = EndId;
      }
    }
    // Every package ends at the same id, so that a string added later gets the same one in each.
    Skip(EndId - NextId);
    Put(EFI_HII_SIBT_END, 1);
  }

  constexpr void Skip(UINTN Count) {
    if (Count != 0) {
      Put(EFI_HII_SIBT_SKIP2, 1);
      Put(Count, sizeof(UINT16));
    }
  }

  constexpr void WriteString(std::u16string_view Text, std::string_view FileText) {
    const bool Packed = mPacked && std::ranges::all_of(Text, StandsForItself) &&
                        std::ranges::all_of(FileText, StandsForItself);
    const UINTN Width = Packed ? 1 : sizeof(CHAR16);
    Put(Packed ? EFI_HII_SIBT_STRING_SCSU : EFI_HII_SIBT_STRING_UCS2, 1);
    for (const CHAR16 Character : Text) {
      Put(Character, Width);
    }
    for (const CHAR8 Character : FileText) {
      if (Character == '\n') {
        Put('\r', Width);
      }
      Put(Character, Width);
    }
    Put(0, Width);
  }

  // A byte that SCSU reads as this character in the state it starts in: tab, line ends and Latin-1. The
  // other control characters are its tags.
  static constexpr bool StandsForItself(CHAR16 Character) {
    return Character == u'\t' || Character == u'\n' || Character == u'\r' ||
           (Character >= u' ' && Character <= 0xFF);
  }

  constexpr void Put(UINTN Value, UINTN Width) {
    Patch(mSize, Value, Width);
    mSize += Width;
  }

  constexpr void Patch(UINTN Offset, UINTN Value, UINTN Width) {
    for (; mDestination != nullptr && Width > 0; --Width, Value >>= 8) {
      mDestination[Offset++] = static_cast<UINT8>(Value);
    }
  }

  UINT8* mDestination;
  bool mPacked;
  UINTN mSize = 0;
};

}  // namespace detail

// Every entry of the tables, reserved ones too, by id. Two entries with one id do not compile.
template <typename... Tables>
consteval detail::MessageList AllMessagesOf() {
  detail::MessageList All{};
  (detail::CollectMessages<Tables>(All, std::make_integer_sequence<EFI_STRING_ID, MessageIdLimit>()), ...);
  return All;
}

namespace detail {

template <const auto& Languages, bool Packed, typename... Tables>
consteval auto StringPackagesOf() {
  constexpr MessageList Messages = AllMessagesOf<Tables...>();
  std::array<UINT8, StringPackageWriter(nullptr, Packed).WriteBlob(Languages, Messages)> Blob{};
  StringPackageWriter(Blob.data(), Packed).WriteBlob(Languages, Messages);
  return Blob;
}

}  // namespace detail

// A package blob with one string package for each language, holding the messages of all the tables.
template <const auto& Languages, typename... Tables>
consteval auto StringPackages() {
  return detail::StringPackagesOf<Languages, false, Tables...>();
}

// The same, with every string that SCSU can give byte for byte held as 8-bit text, in half the bytes of
// the image. Firmware need not read SCSU, so `UnpackStringPackages` makes the packages of `StringPackages`
// again to be published.
template <const auto& Languages, typename... Tables>
consteval auto PackedStringPackages() {
  return detail::StringPackagesOf<Languages, true, Tables...>();
}

// Packages of `PackedStringPackages` as `StringPackages` gives them.
Result<Buffer> UnpackStringPackages(ByteSpan Packed);

// Writes the string blocks of such a package, at the front of Blocks, as `StringPackages` gives them, up to
// but without their end. Gives the id that a string written next would take.
Result<UINTN> UnpackStringBlocks(ByteReader& Blocks, ByteWriter& Blob);
