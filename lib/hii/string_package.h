// String packages, built by the compiler from message tables. Include this in the one source that
// publishes them, after every header that declares their messages:
//
//   constexpr auto Strings = StringPackages<EnglishAndFrench, Msg::Table>();
//   HiiPackageList Published = TRY(HiiPublishPackages(Guid, gImageHandle, {Strings}));
#pragma once

#include <span>
#include <utility>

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

// Runs twice: without a destination to learn the size, then with one.
class StringPackageWriter {
public:
  constexpr explicit StringPackageWriter(UINT8* Destination) : mDestination(Destination) {}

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
    Put(EFI_HII_SIBT_STRING_UCS2, 1);
    for (const CHAR16 Character : Text) {
      Put(Character, sizeof(CHAR16));
    }
    for (const CHAR8 Character : FileText) {
      if (Character == '\n') {
        Put('\r', sizeof(CHAR16));
      }
      Put(Character, sizeof(CHAR16));
    }
    Put(0, sizeof(CHAR16));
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

// A package blob with one string package for each language, holding the messages of all the tables.
template <const auto& Languages, typename... Tables>
consteval auto StringPackages() {
  constexpr detail::MessageList Messages = AllMessagesOf<Tables...>();
  std::array<UINT8, detail::StringPackageWriter(nullptr).WriteBlob(Languages, Messages)> Blob{};
  detail::StringPackageWriter(Blob.data()).WriteBlob(Languages, Messages);
  return Blob;
}
