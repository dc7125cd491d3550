// Where smbiosview's text goes, how much of it is wanted, and how a coded field becomes part of it.
#pragma once

#include <compare>

#include "shell/commands/smbios/messages.h"
#include "shell/commands/smbios/name_table.h"
#include "shell/framework/output.h"

namespace shell::smbios {

enum class ShowLevel : UINT8 { SHOW_NONE, SHOW_OUTLINE, SHOW_NORMAL, SHOW_DETAIL, SHOW_ALL };
using enum ShowLevel;

std::string_view ShowTypeName(ShowLevel Level);

struct SmbiosVersion {
  UINT8 Major = 0;
  UINT8 Minor = 0;

  friend constexpr auto operator<=>(SmbiosVersion, SmbiosVersion) = default;
};

// Bits High:Low of a value, as the SMBIOS standard writes them.
struct BitGroup {
  UINT8 High = 31;
  UINT8 Low = 0;

  constexpr UINT32 Of(UINT32 Value) const { return Value >> Low & UINT32_MAX >> (31 - High + Low); }
};

constexpr UINT32 BitsOf(UINT32 Value, UINT8 High, UINT8 Low) { return BitGroup{High, Low}.Of(Value); }
constexpr bool HasBit(UINT32 Value, UINTN Number) { return (Value >> Number & 1) != 0; }

class Report;

// How one coded field is shown: its header, then the name of its value, the names of its set bits, or
// whatever a routine makes of it.
struct Decoder {
  enum class Kind : UINT8 { Value, Bits, Rules };
  using Routine = void (*)(const Report& Out, UINT32 Value);

  StringId Header;
  Kind By;
  BitGroup Part;  // of the field; the other bits belong to another decoder
  NameTable Table;
  Routine Explain = nullptr;
};

constexpr Decoder ByValue(StringId Header, NameTable Table, BitGroup Part = {}) {
  return {Header, Decoder::Kind::Value, Part, Table};
}
constexpr Decoder ByBits(StringId Header, NameTable Table, BitGroup Part = {}) {
  return {Header, Decoder::Kind::Bits, Part, Table};
}
constexpr Decoder ByRules(StringId Header, Decoder::Routine Explain) {
  return {Header, Decoder::Kind::Rules, {}, {}, Explain};
}

class Report : public MessagePrinter {
public:
  Report(MessagePrinter Printer, ShowLevel Level, SmbiosVersion Version)
      : MessagePrinter(Printer), mLevel(Level), mVersion(Version) {}

  ShowLevel Level() const { return mLevel; }
  Report At(ShowLevel Level) const { return {*this, Level, mVersion}; }

  // Whether the table is of that version or a later one.
  bool IsFrom(SmbiosVersion Version) const { return mVersion >= Version; }

  // The header, then nothing, the bare number or the explanation, as the level says.
  void Decode(const Decoder& Field, UINT32 Value) const;

  // Prints the header, and tells whether the level asks for an explanation. If not, Raw stands for that.
  bool BeginField(StringId Header, UINT32 Raw) const;

  void PrintValueName(NameTable Table, UINT32 Value) const;
  void SmbiosPrintBitNames(NameTable Table, UINT32 Bits) const;

  // Message number Index, or Otherwise if there are not so many.
  void PrintOneOf(UINT32 Index, std::initializer_list<StringId> Choices, StringId Otherwise = {}) const;
  void PrintEither(bool Condition, StringId IfTrue, StringId IfFalse) const;

  // Message N for each set bit N.
  void PrintSetBits(UINT32 Bits, std::span<const StringId> Messages) const;

  // A string of the firmware's and a line end. It may be of any length, and may hold what looks like a
  // colour.
  void PrintStringLine(std::optional<std::string_view> Text) const;

  void PrintDump(std::string_view Label, ByteSpan Bytes) const;

private:
  ShowLevel mLevel;
  SmbiosVersion mVersion;
};

}  // namespace shell::smbios
