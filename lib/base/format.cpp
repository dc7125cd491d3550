#include "base/format.h"

#include <algorithm>
#include <optional>

#include "base/arithmetic.h"
#include "base/text.h"

namespace {

using Kind = FormatArg::Kind;

constexpr std::string_view WarningNames =
    "Success;Warning Unknown Glyph;Warning Delete Failure;Warning Write Failure;Warning Buffer Too Small;"
    "Warning Stale Data";

// From error 1 on.
constexpr std::string_view ErrorNames =
    "Load Error;Invalid Parameter;Unsupported;Bad Buffer Size;Buffer Too Small;Not Ready;Device Error;"
    "Write Protected;Out of Resources;Volume Corrupt;Volume Full;No Media;Media changed;Not Found;"
    "Access Denied;No Response;No mapping;Time out;Not started;Already started;Aborted;ICMP Error;"
    "TFTP Error;Protocol Error;Incompatible Version;Security Violation;CRC Error;End of Media;Reserved (29);"
    "Reserved (30);End of File;Invalid Language;Compromised Data";

// Empty if the status has no name.
std::string_view NameOfStatus(UINT64 Status) {
  const bool Error = (Status & EFI_ERROR_BIT) != 0;
  UINT64 Skip = Error ? (Status & ~EFI_ERROR_BIT) - 1 : Status;
  for (const std::string_view Name : Split(Error ? ErrorNames : WarningNames, ';')) {
    if (Skip-- == 0) {
      return Name;
    }
  }
  return {};
}

// Text of either width, at any alignment. It reads as zeros beyond its limit.
class AnyText {
public:
  explicit AnyText(FormatArg Text)
      : mBytes(static_cast<const UINT8*>(Text.Address())),
        mLimit(Text.Limit()),
        mWide(Text.Type() == Kind::WideText) {}

  CHAR16 operator[](UINTN Index) const {
    if (Index >= mLimit) {
      return 0;
    }
    return mWide ? LoadUnaligned<CHAR16>(mBytes + Index * sizeof(CHAR16)) : mBytes[Index];
  }

  // The characters from Index on, when they can be copied as they stand.
  const CHAR16* AlignedWide(UINTN Index) const {
    return mWide && reinterpret_cast<UINTN>(mBytes) % alignof(CHAR16) == 0
               ? reinterpret_cast<const CHAR16*>(mBytes) + Index
               : nullptr;
  }

  UINTN Length(UINTN Most) const {
    UINTN Count = 0;
    if (const CHAR16* Chars = AlignedWide(0)) {
      for (Most = std::min<UINTN>(Most, mLimit); Count < Most && Chars[Count] != 0;) {
        ++Count;
      }
      return Count;
    }
    while (Count < Most && (*this)[Count] != 0) {
      ++Count;
    }
    return Count;
  }

  // How many characters from Index on stand for themselves in a format: up to the terminator, a '%' or a
  // line end. All four lie below '&', so most characters take one comparison.
  UINTN PlainRunFrom(UINTN Index) const {
    constexpr UINT64 Stops = UINT64{1} << 0 | UINT64{1} << u'%' | UINT64{1} << u'\n' | UINT64{1} << u'\r';
    const auto IsStop = [](CHAR16 Character) { return Character <= u'%' && ((Stops >> Character) & 1) != 0; };
    UINTN End = Index;
    if (const CHAR16* Chars = AlignedWide(0)) {
      while (End < mLimit && !IsStop(Chars[End])) {
        ++End;
      }
    } else {
      while (End < mLimit && !IsStop((*this)[End])) {
        ++End;
      }
    }
    return End - Index;
  }

private:
  const UINT8* mBytes;
  UINTN mLimit;
  bool mWide;
};

// Where characters go: a buffer of either width, or nowhere when they are only counted.
class Output {
public:
  Output() = default;
  explicit Output(std::span<CHAR16> Wide) : mWide(Wide.data()), mRoom(Wide.size() - 1) {}
  explicit Output(std::span<CHAR8> Bytes) : mNarrow(Bytes.data()), mRoom(Bytes.size() - 1) {}

  bool Full() const { return mLength == mRoom; }

  void Put(CHAR16 Character) {
    if (!Full()) {
      Store(Character);
      ++mLength;
    }
  }

  void Repeat(CHAR16 Character, UINTN Count) {
    Count = std::min(Count, mRoom - mLength);
    if (mWide == nullptr && mNarrow == nullptr) {
      mLength += Count;
      return;
    }
    while (Count-- > 0) {
      Put(Character);
    }
  }

  // Characters Start to Start + Count of the text, which holds no terminator there. Most text that a
  // format brings is wide, and is copied in one go.
  void Write(const AnyText& Text, UINTN Start, UINTN Count) {
    Count = std::min(Count, mRoom - mLength);
    if (mWide == nullptr && mNarrow == nullptr) {
      mLength += Count;
      return;
    }
    if (const CHAR16* From = Text.AlignedWide(Start); From != nullptr && mWide != nullptr) {
      CopyMem(mWide + mLength, From, Count * sizeof(CHAR16));
      mLength += Count;
      return;
    }
    for (UINTN Index = 0; Index < Count; ++Index) {
      Store(Text[Start + Index]);
      ++mLength;
    }
  }

  UINTN Finish() {
    Store(0);
    return mLength;
  }

private:
  void Store(CHAR16 Character) {
    if (mWide != nullptr) {
      mWide[mLength] = Character;
    } else if (mNarrow != nullptr) {
      mNarrow[mLength] = static_cast<CHAR8>(Character);
    }
  }

  CHAR16* mWide = nullptr;
  CHAR8* mNarrow = nullptr;
  UINTN mRoom = SIZE_MAX;
  UINTN mLength = 0;
};

// What stands between a '%' and its conversion character.
struct Flags {
  bool LeftJustify = false;
  bool Plus = false;
  bool Blank = false;
  bool Commas = false;
  bool ZeroFill = false;
  bool Long = false;
  std::optional<UINTN> Width;
  std::optional<UINTN> Precision;
};

// Room for a GUID's text, which is the longest thing that the engine makes up itself.
using Scratch = std::array<CHAR8, 38>;

// Writes the digits at the end of Space.
std::string_view InternalPrintValueToDigits(Scratch& Space, UINT64 Value, UINT32 Radix, bool Commas) {
  UINTN Start = Space.size();
  UINTN Digits = 0;
  do {
    if (Commas && Digits != 0 && Digits % 3 == 0) {
      Space[--Start] = ',';
    }
    Space[--Start] = "0123456789ABCDEF"[Value % Radix];
    ++Digits;
    Value /= Radix;
  } while (Value != 0);
  return {&Space[Start], Space.size() - Start};
}

class Engine {
public:
  Engine(Output Destination, FormatArg Format, FormatArgs Arguments)
      : mOutput(Destination), mFormat(Format), mArguments(Arguments) {}

  UINTN Run() {
    while (Peek() != 0 && !mOutput.Full()) {
      if (const UINTN Start = mPosition; TakePlainRun()) {
        mOutput.Write(mFormat, Start, mPosition - Start);
        continue;
      }
      const CHAR16 Character = Next();
      if (Character == u'%') {
        Convert(ReadFlags());
      } else if (EndsLine(Character)) {
        PutText("\r\n", {});
      } else {
        mOutput.Put(Character);
      }
    }
    return mOutput.Finish();
  }

private:
  CHAR16 Peek() const { return mFormat[mPosition]; }
  CHAR16 Next() { return Peek() == 0 ? 0 : mFormat[mPosition++]; }

  // Steps over the characters that stand for themselves, if any come next.
  bool TakePlainRun() {
    const UINTN Count = mFormat.PlainRunFrom(mPosition);
    mPosition += Count;
    return Count != 0;
  }

  bool Accept(CHAR16 Character) { return Peek() == Character && Next() != 0; }

  // Takes in the other half of a line end, if it has one.
  bool EndsLine(CHAR16 Character) {
    if (Character == u'\n') {
      Accept(u'\r');
      return true;
    }
    return Character == u'\r' && Accept(u'\n');
  }

  FormatArg NextArgument() { return mUsed < mArguments.size() ? mArguments[mUsed++] : nullptr; }

  UINTN ReadCount() {
    UINTN Count = 0;
    while (IsDecimalDigitChar(Peek())) {
      Count = Count * 10 + (Next() - u'0');
    }
    return Count;
  }

  Flags ReadFlags() {
    Flags Read;
    for (;;) {
      std::optional<UINTN>& Count = Read.Precision ? Read.Precision : Read.Width;
      if (IsDecimalDigitChar(Peek())) {
        Read.ZeroFill |= Peek() == u'0' && !Read.Precision;
        Count = ReadCount();
        continue;
      }
      switch (Peek()) {
        case u'-': Read.LeftJustify = true; break;
        case u'+': Read.Plus = true; break;
        case u' ': Read.Blank = true; break;
        case u',': Read.Commas = true; break;
        case u'l':
        case u'L': Read.Long = true; break;
        case u'.': Read.Precision = Read.Precision.value_or(1); break;
        case u'*': Count = NextArgument().Number(); break;
        default: return Read;
      }
      Next();
    }
  }

  void Convert(Flags Style) {
    const CHAR16 Conversion = Next();
    switch (Conversion) {
      case 0: return;
      case u'a':
      case u's':
      case u'S': return PutString(NextArgument(), Style);
      case u'c': return PutCharacter(static_cast<CHAR16>(NextArgument().Number()), Style);
      case u'g': return PutGuid(NextArgument(), Style);
      case u't': return PutTime(NextArgument(), Style);
      case u'r': return PutStatus(NextArgument().Number(), Style);
      case u'd': return PutSigned(NextArgument().Number(), Style);
      case u'u': Style.Plus = false; return PutUnsigned(NextArgument().Number(), 10, Style);
      case u'p':
        Style.Plus = Style.Blank = false;
        Style.Long = true;
        [[fallthrough]];
      case u'X': Style.ZeroFill = true; [[fallthrough]];
      case u'x': Style.Commas = false; return PutUnsigned(NextArgument().Number(), 16, Style);
      default: return EndsLine(Conversion) ? PutText("\r\n", Style) : PutCharacter(Conversion, Style);
    }
  }

  void PutSigned(UINT64 Bits, const Flags& Style) {
    const INT64 Value = Style.Long ? static_cast<INT64>(Bits) : static_cast<INT32>(Bits);
    const auto Unsigned = static_cast<UINT64>(Value);
    PutNumber(Value < 0 ? 0 - Unsigned : Unsigned, Value < 0, 10, Style);
  }

  void PutUnsigned(UINT64 Bits, UINT32 Radix, const Flags& Style) {
    PutNumber(Style.Long ? Bits : static_cast<UINT32>(Bits), false, Radix, Style);
  }

  void PutNumber(UINT64 Magnitude, bool Negative, UINT32 Radix, Flags Style) {
    if (Style.Commas) {
      Style.ZeroFill = false;
      Style.Precision.reset();
    }
    Scratch Space;
    const std::string_view Digits = Magnitude == 0 && Style.Precision == 0U
                                        ? std::string_view()
                                        : InternalPrintValueToDigits(Space, Magnitude, Radix, Style.Commas);
    const std::string_view Prefix = Negative ? "-" : Style.Plus ? "+" : Style.Blank ? " " : "";

    const bool FillWidth = Style.ZeroFill && !Style.LeftJustify && Style.Width && !Style.Precision;
    const UINTN Zeros = FillWidth ? Excess(*Style.Width, Prefix.size() + Digits.size())
                                  : Excess(Style.Precision.value_or(1), Digits.size());
    PutField(Prefix, u'0', Zeros, AnyText(Digits), Digits.size(), Style);
  }

  void PutString(FormatArg Text, const Flags& Style) {
    // An empty view may have no address, and is still no null string.
    const bool IsText = Text.Type() == Kind::WideText || Text.Type() == Kind::NarrowText;
    PutText(IsText && (Text.Address() != nullptr || Text.Limit() == 0) ? Text : "<null string>", Style);
  }

  void PutCharacter(CHAR16 Character, Flags Style) {
    Style.Precision = Style.Precision.value_or(1);
    PutText(std::u16string_view(&Character, 1), Style);
  }

  void PutGuid(FormatArg Argument, const Flags& Style) {
    if (Argument.Type() != Kind::Guid || Argument.Address() == nullptr) {
      return PutText("<null guid>", Style);
    }
    const auto [First, Second, Third, Last] = LoadUnaligned<EFI_GUID>(Argument.Address());
    PutFormatted(
        "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
        {First, Second, Third, Last[0], Last[1], Last[2], Last[3], Last[4], Last[5], Last[6], Last[7]},
        Style);
  }

  void PutTime(FormatArg Argument, const Flags& Style) {
    if (Argument.Type() != Kind::Time || Argument.Address() == nullptr) {
      return PutText("<null time>", Style);
    }
    const auto Time = LoadUnaligned<EFI_TIME>(Argument.Address());
    PutFormatted("%02d/%02d/%04d  %02d:%02d", {Time.Month, Time.Day, Time.Year, Time.Hour, Time.Minute},
                 Style);
  }

  void PutStatus(UINT64 Status, const Flags& Style) {
    const std::string_view Name = NameOfStatus(Status);
    Name.empty() ? PutFormatted("%08X", {Status}, Style) : PutText(Name, Style);
  }

  // The formats given here hold only numbers, so the engine nests one deep.
  void PutFormatted(std::string_view Format, FormatArgs Arguments, const Flags& Style) {
    Scratch Space;
    AsciiStrFormatV(Space, Format, Arguments);
    PutText(Space.data(), Style);
  }

  void PutText(FormatArg Argument, const Flags& Style) {
    const AnyText Text(Argument);
    const UINTN Length = Text.Length(Style.Precision.value_or(SIZE_MAX));
    PutField("", u' ', Excess(Style.Precision.value_or(0), Length), Text, Length, Style);
  }

  // Prefix, FillCount times Fill, and Body, justified within the width.
  void PutField(std::string_view Prefix, CHAR16 Fill, UINTN FillCount, AnyText Body, UINTN BodyLength,
                const Flags& Style) {
    const UINTN Length = CheckedAdd(FillCount, Prefix.size() + BodyLength).value_or(SIZE_MAX);
    const UINTN Margin = Excess(Style.Width.value_or(0), Length);
    mOutput.Repeat(u' ', Style.LeftJustify ? 0 : Margin);
    for (const CHAR8 Character : Prefix) {
      mOutput.Put(Character);
    }
    mOutput.Repeat(Fill, FillCount);
    mOutput.Write(Body, 0, BodyLength);
    mOutput.Repeat(u' ', Style.LeftJustify ? Margin : 0);
  }

  Output mOutput;
  AnyText mFormat;
  FormatArgs mArguments;
  UINTN mPosition = 0;
  UINTN mUsed = 0;
};

UINTN InternalPrintFormatEngine(Output Destination, FormatArg Format, FormatArgs Arguments) {
  return Engine(Destination, Format, Arguments).Run();
}

}  // namespace

UINTN StrFormatV(std::span<CHAR16> Destination, std::u16string_view Format, FormatArgs Arguments) {
  return Destination.empty() ? 0 : InternalPrintFormatEngine(Output(Destination), Format, Arguments);
}

UINTN AsciiStrFormatV(std::span<CHAR8> Destination, std::string_view Format, FormatArgs Arguments) {
  return Destination.empty() ? 0 : InternalPrintFormatEngine(Output(Destination), Format, Arguments);
}

UINTN StrFormatLength(std::u16string_view Format, FormatArgs Arguments) {
  return InternalPrintFormatEngine(Output(), Format, Arguments);
}
