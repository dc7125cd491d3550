// Messages. Each is declared once, with its name, its string id and its text, and is thereby in its table:
//
//   namespace Msg {
//   MESSAGE_TABLE;
//   MESSAGE(TooFewArguments, 4, u"%H%s%N: Too few arguments.\r\n");
//   MESSAGE(Continue, 8, u"Continue", u"Continuer");
//   }
//
// hii/string_package.h turns tables into string packages at compile time. At run time only the id is
// used, so keep a `StringId` and never a `Message`: that would put the text into the image a second time.
#pragma once

#include <string_view>

#include "uefi/types.h"

// An ASCII file brought in with #embed. Its line feeds become CR LF.
struct TextFile {
  template <UINTN Size>
  constexpr explicit TextFile(const CHAR8 (&Bytes)[Size]) : Text(Bytes, Size) {}

  std::string_view Text;
};

struct Message {
  // Marks an id that is kept for a string added when the package is published: no text is built for it.
  struct ReservedTag {};
  static constexpr ReservedTag Reserved{};

  constexpr Message() = default;
  constexpr Message(EFI_STRING_ID Number, ReservedTag) : Id(Number), IsReserved(true) {}
  constexpr Message(EFI_STRING_ID Number, std::u16string_view Text) : Message(Number, Text, Text) {}
  constexpr Message(EFI_STRING_ID Number, std::u16string_view InEnglish, std::u16string_view InFrench)
      : Id(Number), English(InEnglish), French(InFrench) {}
  constexpr Message(EFI_STRING_ID Number, TextFile Contents) : Id(Number), FileText(Contents.Text) {}

  EFI_STRING_ID Id = 0;
  std::u16string_view English;
  std::u16string_view French;
  std::string_view FileText;
  bool IsReserved = false;
};

// A string of a package list: a message, or a number that was handed out at run time. 0 is no string.
struct StringId {
  constexpr StringId() = default;
  constexpr explicit StringId(EFI_STRING_ID Number) : Value(Number) {}
  [[gnu::always_inline]] constexpr StringId(const Message& Declared) : Value(Declared.Id) {}

  constexpr explicit operator bool() const { return Value != 0; }
  friend constexpr bool operator==(StringId, StringId) = default;

  EFI_STRING_ID Value = 0;
};

// String 1 of a package is the name of its language.
inline constexpr EFI_STRING_ID FirstMessageId = 2;
inline constexpr EFI_STRING_ID MessageIdLimit = 1024;

// Declares `Table` in the current namespace. Each id that a message takes also defines
// `IdIsTakenByAnotherMessage<Id>`, so that a second message with the same id stops the compiler with
// "redefinition of 'IdIsTakenByAnotherMessage<Id>'", pointing at the first.
#define MESSAGE_TABLE                    \
  struct Table {                         \
    template <EFI_STRING_ID Id>          \
    static constexpr Message Entry = {}; \
    template <EFI_STRING_ID Id>          \
    struct IdIsTakenByAnotherMessage;    \
  }

#define MESSAGE(Name, Id, ...)                                    \
  static_assert((Id) >= FirstMessageId && (Id) < MessageIdLimit); \
  template <>                                                     \
  struct Table::IdIsTakenByAnotherMessage<Id> {};                 \
  inline constexpr Message Name{Id, __VA_ARGS__};                 \
  template <>                                                     \
  inline constexpr Message Table::Entry<Id> = Name
