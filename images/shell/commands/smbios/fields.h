// Layouts as tables of fields, and the one routine that prints them. A field is printed only if it lies
// wholly inside the record, so a short or damaged structure shows what it has and no more.
#pragma once

#include "base/byte_reader.h"
#include "shell/commands/smbios/report.h"

namespace shell::smbios {

// A structure, an item of a list in one, or a piece of the event log.
struct Record {
  ByteSpan Fields;
  ByteSpan Strings;

  Result<UINT8> ByteAt(UINTN Offset) const { return ReadAt<UINT8>(Fields, Offset); }

  // The fields from there on, which may be none.
  Record From(UINTN Offset) const { return {Fields.subspan(std::min(Offset, Fields.size())), Strings}; }

  // Strings are numbered from 1.
  std::optional<std::string_view> SmbiosStringByNumber(UINTN Number) const;
};

struct Place {
  UINT8 Offset;
  UINT8 Size;
};

constexpr Place Byte(UINT8 Offset) { return {Offset, sizeof(UINT8)}; }
constexpr Place Word(UINT8 Offset) { return {Offset, sizeof(UINT16)}; }
constexpr Place Dword(UINT8 Offset) { return {Offset, sizeof(UINT32)}; }
constexpr Place Qword(UINT8 Offset) { return {Offset, sizeof(UINT64)}; }

// For a row that is printed whatever the record holds.
inline constexpr Place Always{0, 0};

// For a field that needs others, or that counts a list. Value is the field's own.
using FieldRoutine = void (*)(const Report& Out, const Record& Whole, UINT32 Value);

struct Field {
  enum class Form : UINT8 { Text, Decimal, Hex, Dump, Caption, Message, Coded, Custom };

  // The same field, but only in tables of that version or a later one.
  constexpr Field From(UINT8 Major, UINT8 Minor) const {
    Field Gated = *this;
    Gated.Since = {Major, Minor};
    return Gated;
  }

  Place At;
  Form As;
  SmbiosVersion Since = {};
  union {
    const CHAR8* Label;
    StringId Id;
    const Decoder* Code;
    FieldRoutine Routine;
  };
};

using Layout = std::span<const Field>;

// A string of the structure, by the number in that byte.
constexpr Field Text(UINT8 Offset, const CHAR8* Label) {
  return {.At = Byte(Offset), .As = Field::Form::Text, .Label = Label};
}
constexpr Field Decimal(Place At, const CHAR8* Label) {
  return {.At = At, .As = Field::Form::Decimal, .Label = Label};
}
constexpr Field Hex(Place At, const CHAR8* Label) {
  return {.At = At, .As = Field::Form::Hex, .Label = Label};
}
constexpr Field Dump(UINT8 Offset, UINT8 Size, const CHAR8* Label) {
  return {.At = {Offset, Size}, .As = Field::Form::Dump, .Label = Label};
}

// Words that lead up to the next row.
constexpr Field Caption(Place At, const CHAR8* Label) {
  return {.At = At, .As = Field::Form::Caption, .Label = Label};
}

// A message, which may show the value.
constexpr Field Say(Place At, StringId Id) { return {.At = At, .As = Field::Form::Message, .Id = Id}; }
constexpr Field Coded(Place At, const Decoder& Code) {
  return {.At = At, .As = Field::Form::Coded, .Code = &Code};
}
constexpr Field Custom(Place At, FieldRoutine Routine) {
  return {.At = At, .As = Field::Form::Custom, .Routine = Routine};
}

void PrintFields(const Report& Out, const Record& Whole, Layout Fields);

// Visits items 1 to Count of a list that begins the record, as far as they lie wholly inside it.
void ForEachItem(const Record& List, UINTN ItemSize, UINTN Count,
                 FunctionRef<void(UINTN Number, const Record& Item)> Visit);

}  // namespace shell::smbios
