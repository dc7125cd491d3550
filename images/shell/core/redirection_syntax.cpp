#include "shell/core/redirection_syntax.h"

#include "base/text.h"
#include "shell/core/scanner.h"
#include "shell/core/scratch.h"

namespace shell {
namespace {

enum class Stream { StdIn, StdOut, StdErr };

// Its spelling says what it does: "2>>v" appends standard error to a variable.
struct Operator {
  std::u16string_view Text() const { return Spelling; }
  Stream Redirected() const {
    return Text().contains(u'<') ? Stream::StdIn : Text().contains(u'2') ? Stream::StdErr : Stream::StdOut;
  }
  bool IsVariable() const { return Text().contains(u'v'); }
  bool Appends() const { return Text().contains(u">>"); }
  bool IsAscii() const { return Text().contains(u'a'); }

  CHAR16 Spelling[sizeof " 2>>v "];
  bool IsAlternative = false;  // not looked for once its stream has a variable
};

// In the order of the search.
constexpr Operator Operators[] = {
    {u" 2>>v "}, {u" 1>>v "}, {u" >>v ", true}, {u" >v ", true}, {u" 1>>a "}, {u" 1>> "}, {u" >> "},
    {u" >>a "},  {u" 1>a "},  {u" >a "},        {u" 2>> "},      {u" 2>v "},  {u" 1>v "}, {u" 2>a "},
    {u" 2> "},   {u" 1> "},   {u" > "},         {u" < "},        {u" <a "},   {u" <v "},
};

void BlankQuotedText(String& Line) {
  bool IsQuoted = false;
  CHAR16 Previous = 0;
  for (CHAR16& Character : Line) {
    if (std::exchange(Previous, Character) != Caret && Character == Quote) {
      IsQuoted = !IsQuoted;
    } else if (IsQuoted) {
      Character = u' ';
    }
  }
}

// Empty where there is no name, or its quote is not closed.
std::u16string_view GetRedirectionTarget(std::u16string_view Text) {
  Text = TrimStart(Text, u" ");
  if (!ConsumePrefix(Text, u"\"")) {
    return TakeUntil(Text, u' ');
  }
  return Text.contains(Quote) ? TakeUntil(Text, Quote) : u"";
}

std::u16string_view GetRedirectionVariable(std::u16string_view Text) {
  Text = TrimStart(Text, u" ");
  ConsumePrefix(Text, u"%");
  return GetRedirectionTarget(TakeUntil(Text, u'%'));
}

struct FoundOperator {
  const Operator* Kind = nullptr;
  std::u16string_view Rest;  // the line behind it
};

// A file and a variable for one stream are refused only after the search, which may yet find a repetition.
struct StreamOperators {
  FoundOperator ToFile;
  FoundOperator ToVariable;
};

Result<RedirectionTarget> TargetOf(const StreamOperators& Found) {
  if (Found.ToFile.Kind != nullptr && Found.ToVariable.Kind != nullptr) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  const auto& [Kind, Rest] = Found.ToFile.Kind != nullptr ? Found.ToFile : Found.ToVariable;
  if (Kind == nullptr) {
    return RedirectionTarget();
  }
  const auto Name = Kind->IsVariable() ? GetRedirectionVariable(Rest) : GetRedirectionTarget(Rest);
  if (Name.empty()) {
    return Failure(EFI_INVALID_PARAMETER);
  }
  return RedirectionTarget{TRY(String::Copy(Name)), Kind->IsVariable(), Kind->Appends(), Kind->IsAscii()};
}

}  // namespace

Result<Redirections> ParseRedirections(std::u16string_view Line) {
  Scratch<String> Unquoted;
  TRY(Unquoted.Assign(Line));
  BlankQuotedText(Unquoted);

  Redirections Parsed{.CommandLength = Line.size()};
  std::array<StreamOperators, 3> Streams;
  for (const Operator& Wanted : Operators) {
    StreamOperators& OfStream = Streams[static_cast<UINTN>(Wanted.Redirected())];
    FoundOperator& Found = Wanted.IsVariable() ? OfStream.ToVariable : OfStream.ToFile;
    const UINTN Position = Unquoted.View().find(Wanted.Text());
    if (Position == NoPosition || (Wanted.IsAlternative && Found.Kind != nullptr)) {
      continue;
    }
    std::fill_n(&Unquoted[Position], Wanted.Text().size(), u' ');
    if (Unquoted.View().contains(Wanted.Text())) {
      return Failure(EFI_NOT_FOUND);
    }
    if (Found.Kind != nullptr) {
      return Failure(EFI_INVALID_PARAMETER);
    }
    Found = {&Wanted, Line.substr(Position + Wanted.Text().size())};
    Parsed.CommandLength = std::min(Parsed.CommandLength, Position);
  }
  for (UINTN Index = 0; Index < Streams.size(); ++Index) {
    Parsed.Targets[Index] = TRY(TargetOf(Streams[Index]));
  }
  return Parsed;
}

}  // namespace shell
