// Form packages, built by the compiler from a description that reads like the form:
//
//   constexpr auto Forms = FormPackage([] {
//     using namespace ifr;
//     return FormSet({.Guid = Guid, .Title = Msg::Title, .Help = Msg::Help, .Class = ClassGuid}, {
//         DefaultStores(),
//         Form(0x1000, Msg::Title, {
//             Subtitle(Msg::Heading),
//             SuppressIf(Equals(Enabled, 0), {CheckBox({.Id = 2, .Prompt = Msg::Fast, .VarStore = 1})}),
//             Region(0x1000),
//         }),
//     });
//   });
//   HiiPackageList Published = TRY(HiiPublishPackages(Guid, Handle, {Forms, Strings}));
//
// Subtitles, and all questions but gotos, open a scope and close it again.
#pragma once

#include <initializer_list>

#include "hii/opcode_encoding.h"

namespace ifr {

// A run of opcodes. It is far too large for the stack, and is meant for the compiler alone.
class OpCodes {
public:
  constexpr OpCodes() = default;
  constexpr OpCodes(const EncodedOpCode& OpCode) { Append(OpCode.Bytes()); }
  constexpr OpCodes(std::initializer_list<OpCodes> Runs) {
    for (const OpCodes& Run : Runs) {
      Append(Run.Bytes());
    }
  }

  constexpr ByteSpan Bytes() const { return ByteSpan(mBytes).first(mSize); }

private:
  constexpr void Append(ByteSpan Bytes) {
    for (const UINT8 Byte : Bytes) {
      mBytes[mSize++] = Byte;
    }
  }

  std::array<UINT8, 4096> mBytes{};
  UINTN mSize = 0;
};

constexpr OpCodes Scope(EncodedOpCode Head, const OpCodes& Body = {}) {
  return {Head.OpenScope(), Body, EncodeEnd()};
}

// Form sets, forms and storage

struct FormSetHeading {
  EFI_GUID Guid;
  StringId Title;
  StringId Help;
  EFI_GUID Class;
};

constexpr OpCodes FormSet(const FormSetHeading& Heading, const OpCodes& Body) {
  constexpr UINT8 ClassCount = 1;
  EncodedOpCode Head(EFI_IFR_FORM_SET{{}, Heading.Guid, Heading.Title.Value, Heading.Help.Value});
  return Scope(Head.AddNumber(ClassCount, sizeof(ClassCount)).AddBytes(PACKED_GUID(Heading.Class).Bytes),
               Body);
}

constexpr OpCodes Class(UINT16 Number) { return EncodeExtension<IFR_CLASS>(Number); }
constexpr OpCodes SubClass(UINT16 Number) { return EncodeExtension<IFR_SUBCLASS>(Number); }

// The standard and the manufacturing one.
constexpr OpCodes DefaultStores() {
  return {EncodedOpCode(EFI_IFR_DEFAULTSTORE{.DefaultId = EFI_HII_DEFAULT_CLASS_STANDARD}),
          EncodedOpCode(EFI_IFR_DEFAULTSTORE{.DefaultId = EFI_HII_DEFAULT_CLASS_MANUFACTURING})};
}

struct Storage {
  EFI_VARSTORE_ID Id;
  EFI_GUID Guid;
  std::u16string_view Name;  // of ASCII characters
  UINT16 Size;
};

constexpr OpCodes Named(EncodedOpCode Store, std::u16string_view Name) {
  for (const CHAR16 Character : Name) {
    Store.AddNumber(Character, sizeof(CHAR8));
  }
  return Store.AddNumber(0, sizeof(CHAR8));
}

// A buffer that the form set's driver serves.
constexpr OpCodes VarStore(const Storage& Store) {
  return Named(EncodedOpCode(EFI_IFR_VARSTORE{{}, Store.Guid, Store.Id, Store.Size}), Store.Name);
}

// A variable that the browser reads and writes by itself.
constexpr OpCodes EfiVarStore(const Storage& Store, UINT32 Attributes) {
  return Named(EncodedOpCode(EFI_IFR_VARSTORE_EFI{{}, Store.Id, Store.Guid, Attributes, Store.Size}),
               Store.Name);
}

constexpr OpCodes Form(EFI_FORM_ID Id, StringId Title, const OpCodes& Body) {
  return Scope(EncodedOpCode(EFI_IFR_FORM{{}, Id, Title.Value}), Body);
}

// Statements

constexpr OpCodes Label(UINT16 Number) { return EncodeExtension<IFR_LABEL>(Number); }

// Two labels, for HiiUpdateFormBetweenLabels to put statements between.
constexpr OpCodes Region(UINT16 StartLabel, UINT16 EndLabel = EndOfRegionLabel) {
  return {Label(StartLabel), Label(EndLabel)};
}

constexpr OpCodes Banner(StringId Title, UINT16 Line, UINT8 Alignment) {
  return EncodedOpCode(
      IFR_BANNER{{}, gIfrExtensionGuid, IFR_BANNER::Extension, Title.Value, Line, Alignment});
}

constexpr OpCodes Subtitle(StringId Prompt, const OpCodes& Body = {}) {
  return Scope(EncodeSubtitle(Prompt, {}, 0), Body);
}

// Questions

// In a static form, a question without storage says so in its offset too.
constexpr IfrQuestion Placed(IfrQuestion Question) {
  Question.Offset = Question.VarStore == 0 ? UINT16_MAX : Question.Offset;
  return Question;
}

constexpr OpCodes Action(const IfrQuestion& Question) { return Scope(EncodeAction(Placed(Question), {})); }

constexpr OpCodes Goto(const IfrQuestion& Question, const IfrTarget& Target) {
  return EncodeGoto(Placed(Question), Target);
}

constexpr OpCodes CheckBox(const IfrQuestion& Question, UINT8 Flags = 0) {
  return Scope(EncodeCheckBox(Placed(Question), Flags));
}

// The sizes are in characters.
constexpr OpCodes TextField(const IfrQuestion& Question, UINT8 MinSize, UINT8 MaxSize) {
  return Scope(EncodeString(Placed(Question), MinSize, MaxSize, 0));
}

struct Option {
  StringId Text;
  UINT64 Value;
  UINT8 Flags = 0;
};

// Flags give the width of the values. The limits are the smallest and the largest of those.
constexpr OpCodes OneOf(const IfrQuestion& Question, UINT8 Flags, std::initializer_list<Option> Options) {
  NumericLimits Limits{.Minimum = UINT64_MAX};
  OpCodes Body;
  for (const Option& Choice : Options) {
    Limits = {std::min(Limits.Minimum, Choice.Value), std::max(Limits.Maximum, Choice.Value)};
    Body = {Body, EncodeOption(Choice.Text, Choice.Flags, Flags & EFI_IFR_NUMERIC_SIZE, Choice.Value)};
  }
  return Scope(EncodeOneOf(Placed(Question), Flags, Limits), Body);
}

// Conditions, whose opcodes come in postfix order

struct Condition {
  EncodedOpCode First;
  OpCodes Rest;
};

constexpr Condition Always() { return {EncodedOpCode(EFI_IFR_TRUE{})}; }

constexpr Condition Equals(EFI_QUESTION_ID Question, UINT16 Value) {
  return {EncodedOpCode(EFI_IFR_EQ_ID_VAL{{}, Question, Value})};
}

constexpr Condition operator||(const Condition& Left, const Condition& Right) {
  return {Left.First, {Left.Rest, Right.First, Right.Rest, EncodedOpCode(EFI_IFR_OR{})}};
}

// A condition of several opcodes is enclosed in the scope of its first.
constexpr OpCodes SuppressIf(const Condition& When, const OpCodes& Body) {
  const OpCodes Test = When.Rest.Bytes().empty() ? OpCodes(When.First) : Scope(When.First, When.Rest);
  return Scope(EncodedOpCode(EFI_IFR_SUPPRESS_IF{}), {Test, Body});
}

}  // namespace ifr

// A package blob with one form package, which holds the opcodes that the lambda returns.
template <typename Description>
consteval auto FormPackage(Description) {
  constexpr ifr::OpCodes Described = Description{}();
  struct Blob {
    UINT32 Size;
    EFI_HII_PACKAGE_HEADER Header;
  };
  constexpr UINT32 Size = sizeof(Blob) + Described.Bytes().size();
  const Blob Head{Size, EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_FORMS, Size - sizeof(Blob::Size))};

  std::array<UINT8, Size> Bytes{};
  const auto Next =
      std::ranges::copy(std::bit_cast<std::array<UINT8, sizeof(Head)>>(Head), Bytes.begin()).out;
  std::ranges::copy(Described.Bytes(), Next);
  return Bytes;
}
