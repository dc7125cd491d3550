#include "shell/commands/smbios/report.h"

#include "shell/framework/hex_dump.h"

namespace shell::smbios {

std::string_view ShowTypeName(ShowLevel Level) {
  switch (Level) {
    case SHOW_NONE: return "SHOW_NONE";
    case SHOW_OUTLINE: return "SHOW_OUTLINE";
    case SHOW_NORMAL: return "SHOW_NORMAL";
    case SHOW_DETAIL: return "SHOW_DETAIL";
    case SHOW_ALL: return "SHOW_ALL";
  }
  return "Undefined type";
}

void Report::Decode(const Decoder& Field, UINT32 Value) const {
  Value = Field.Part.Of(Value);
  if (!BeginField(Field.Header, Value)) {
    return;
  }
  switch (Field.By) {
    case Decoder::Kind::Value: return PrintValueName(Field.Table, Value);
    case Decoder::Kind::Bits: return SmbiosPrintBitNames(Field.Table, Value);
    case Decoder::Kind::Rules: return Field.Explain(*this, Value);
  }
}

bool Report::BeginField(StringId Header, UINT32 Raw) const {
  Print(Header);
  if (mLevel == SHOW_OUTLINE || mLevel == SHOW_NORMAL) {
    Print(u"0x%x\n", Raw);
  }
  return mLevel >= SHOW_DETAIL;
}

void Report::PrintValueName(NameTable Table, UINT32 Value) const {
  Print(u"%a\n", SmbiosValueText(Table, Value).value_or("Undefined Value"));
}

void Report::SmbiosPrintBitNames(NameTable Table, UINT32 Bits) const {
  UINT32 Unnamed = Bits;
  ForEachName(Table, [&](UINT16 Number, std::string_view Name) {
    if (HasBit(Bits, Number)) {
      Print(u"%a | ", Name);
      Unnamed &= ~(1U << Number);
    }
  });
  if (Unnamed == Bits) {
    Print(Msg::NoInfo);
  }
  if (Unnamed != 0) {
    Print(Msg::UnnamedBits, Unnamed);
  }
  Print(u"\n");
}

void Report::PrintOneOf(UINT32 Index, std::initializer_list<StringId> Choices, StringId Otherwise) const {
  Print(Index < Choices.size() ? std::span(Choices)[Index] : Otherwise);
}

void Report::PrintEither(bool Condition, StringId IfTrue, StringId IfFalse) const {
  Print(Condition ? IfTrue : IfFalse);
}

void Report::PrintSetBits(UINT32 Bits, std::span<const StringId> Messages) const {
  for (UINTN Number = 0; Number < Messages.size(); ++Number) {
    if (HasBit(Bits, Number)) {
      Print(Messages[Number]);
    }
  }
}

void Report::PrintStringLine(std::optional<std::string_view> Text) const {
  constexpr UINTN PieceLength = 128;
  if (!Text) {
    return Print(u"%a\n", nullptr);
  }
  for (UINTN Done = 0; Done < Text->size(); Done += PieceLength) {
    Ignore(ShellLibWriteText(ShortText<PieceLength + 1>(u"%a", Text->substr(Done, PieceLength)).View()));
  }
  Print(u"\n");
}

void Report::PrintDump(std::string_view Label, ByteSpan Bytes) const {
  Print(Msg::DumpTitle);
  Print(u"%a", Label);
  Print(Msg::DumpSize, Bytes.size());
  ShellCommandHexDump(0, 0, Bytes);
}

}  // namespace shell::smbios
