/*
 * Turns a layout table and the raw bytes of a record into printed lines. PrintFields cuts out the
 * bytes of a row, and PrintField picks the output form. Text rows look their string up in the
 * record's string set, and ForEachItem hands list items on as records of their own, with the same
 * strings.
 */
#include "shell/commands/smbios/fields.h"

namespace shell::smbios {
namespace {

void PrintField(const Report& Out, const Record& Whole, const Field& Row, ByteSpan Bytes) {
  UINT64 Value = 0;
  CopyBytes(MutableBytesOf(Value), Bytes);
  switch (Row.As) {
    case Field::Form::Text:
      Out.Print(u"%a: ", Row.Label);
      return Out.PrintStringLine(Whole.SmbiosStringByNumber(Value).value_or(""));
    case Field::Form::Decimal: return Out.Print(u"%a: %ld\n", Row.Label, Value);
    case Field::Form::Hex: return Out.Print(u"%a: 0x%lx\n", Row.Label, Value);
    case Field::Form::Dump: return Out.PrintDump(Row.Label, Bytes);
    case Field::Form::Caption: return Out.Print(u"%a", Row.Label);
    case Field::Form::Message: return Out.Print(Row.Id, Value);
    case Field::Form::Coded: return Out.Decode(*Row.Code, static_cast<UINT32>(Value));
    case Field::Form::Custom: return Row.Routine(Out, Whole, static_cast<UINT32>(Value));
  }
}

}  // namespace

// Walks the set from its start, as strings have no fixed length. With two strings, number 3 meets
// the empty string that ends the set and gives nullopt; number 0 skips the loop.
std::optional<std::string_view> Record::SmbiosStringByNumber(UINTN Number) const {
  ByteReader Set(Strings);
  for (UINTN Current = 1; Current <= Number; ++Current) {
    const std::string_view Found = OrEmpty(Set.ReadString8());
    if (Current == Number) {
      return Found;
    }
    if (OrEmpty(Set.Peek<UINT8>()) == 0) {
      break;
    }
  }
  return std::nullopt;
}

void PrintFields(const Report& Out, const Record& Whole, Layout Fields) {
  for (const Field& Row : Fields) {
    const Result<ByteSpan> Bytes = SliceAt(Whole.Fields, Row.At.Offset, Row.At.Size);
    if (Bytes && Out.IsFrom(Row.Since)) {
      PrintField(Out, Whole, Row, *Bytes);
    }
  }
}

// ItemSize must not be zero. Ten bytes, ItemSize 4 and Count 5 visit two items.
void ForEachItem(const Record& List, UINTN ItemSize, UINTN Count,
                 FunctionRef<void(UINTN Number, const Record& Item)> Visit) {
  Count = std::min(Count, List.Fields.size() / ItemSize);
  for (UINTN Index = 0; Index < Count; ++Index) {
    Visit(Index + 1, {List.Fields.subspan(Index * ItemSize, ItemSize), List.Strings});
  }
}

}  // namespace shell::smbios
