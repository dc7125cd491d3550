#include "shell/commands/script/condition.h"

#include "base/text.h"
#include "shell/commands/script/messages.h"
#include "shell/framework/file.h"
#include "shell/framework/file_list.h"
#include "shell/framework/session.h"
#include "shell/framework/text.h"

namespace shell::script {
namespace {

bool IsProfileListed(ZStringView Name) {
  const ZStringView Profiles = ShellLibGetEnv(u"profiles").value_or(u"");
  const UINTN At = Profiles.find(Name);
  return At != Profiles.npos && At > 0 && Profiles[At - 1] == u';' &&
         Profiles.After(At + Name.size()).starts_with(u';');
}

// Lack of memory says nothing about the file, and must not send a script down either branch.
Result<bool> Found(EFI_STATUS Status) {
  if (Status == EFI_OUT_OF_RESOURCES) {
    return Failure(Status);
  }
  return Status == EFI_SUCCESS;
}

Result<bool> Exists(ZStringView Pattern) { return Found(ShellLibPathExists(Pattern)); }

struct Function {
  const CHAR16* Name;
  const CHAR16* Spelled;  // in a syntax error
  Result<bool> (*Test)(ZStringView Argument);
};

constexpr Function Functions[] = {
    {u"isint", u"isint", [](ZStringView Text) -> Result<bool> { return ShellLibIsNumberText(Text); }},
    {u"exists", u"exist(s)", Exists},
    {u"exist", u"exist(s)", Exists},
    {u"available", u"available",
     [](ZStringView Name) { return Found(ShellLibPathIsFileInSearchPath(Name)); }},
    {u"profile", u"profile", [](ZStringView Name) -> Result<bool> { return IsProfileListed(Name); }},
};

constexpr std::array ErrorFunctions{u"efierror", u"pierror", u"oemerror"};

struct Operator {
  const CHAR16* Name;
  bool IfLess;
  bool IfEqual;
  bool IfGreater;
  bool Unsigned = false;
};

// An operator matches every word that begins with it.
constexpr Operator Operators[] = {
    {u"gt", false, false, true},       {u"lt", true, false, false},        {u"eq", false, true, false},
    {u"ne", true, false, true},        {u"ge", false, true, true},         {u"le", true, true, false},
    {u"==", false, true, false},       {u"ugt", false, false, true, true}, {u"ult", true, false, false, true},
    {u"uge", false, true, true, true}, {u"ule", true, true, false, true},
};

// What follows the name, if the word is that name alone or goes on with '('.
std::optional<std::u16string_view> MatchNextFragment(std::u16string_view Word, std::u16string_view Name) {
  if (!StartsWithIgnoreCase(Word, Name)) {
    return std::nullopt;
  }
  const std::u16string_view Rest = TrimStart(Word.substr(Name.size()), u" ");
  return Rest.empty() || Rest.starts_with(u'(') ? std::optional(Rest) : std::nullopt;
}

// The value of a number with its sign, read once; none for text that is no number. A number holds no blank,
// so whether it ends at one makes no difference.
std::optional<UINT64> SignedValue(std::u16string_view Text) {
  const Result<UINT64> Unsigned = ShellLibTextToUint64(Text);
  if (!Unsigned) {
    return std::nullopt;
  }
  return ConsumePrefix(Text, u"-") ? 0 - ShellLibTextToUintn(Text) : *Unsigned;
}

bool CompareOperands(ZStringView First, ZStringView Second, const Operator& Relation, ComparisonRules Rules) {
  INTN Order = 0;
  const std::optional<UINT64> FirstValue = Rules.ForceStringCompare ? std::nullopt : SignedValue(First);
  const std::optional<UINT64> SecondValue = FirstValue ? SignedValue(Second) : std::nullopt;
  if (FirstValue && SecondValue) {
    // Flipping the sign bit turns the signed order into the unsigned one.
    const UINT64 Bias = Relation.Unsigned ? 0 : UINT64{1} << 63;
    const UINT64 Left = *FirstValue ^ Bias;
    const UINT64 Right = *SecondValue ^ Bias;
    Order = INTN{Left > Right} - INTN{Left < Right};
  } else {
    Order =
        Rules.CaseInsensitive ? CompareStringsIgnoreCase(First, Second) : CompareStringsExact(First, Second);
  }
  return Order < 0 ? Relation.IfLess : Order == 0 ? Relation.IfEqual : Relation.IfGreater;
}

// A word of the line, or the error number that it stands for.
struct Operand {
  ZStringView Word;
  std::optional<ShortText<sizeof "0xFFFFFFFF">> ErrorNumber;

  ZStringView Text() const { return ErrorNumber ? ErrorNumber->View() : Word; }
};

class Statement {
public:
  Statement(const Invocation& Call, UINTN Start, UINTN End)
      : mCall(Call), mStart(Start), mCount(End - Start) {}

  Result<bool> Evaluate(ComparisonRules Rules) const {
    for (const Function& Candidate : Functions) {
      if (const auto Rest = MatchNextFragment(Word(0), Candidate.Name)) {
        return Apply(Candidate, *Rest);
      }
    }
    return mCount < 3 ? SyntaxError(Msg::BadStatement, Word(0)) : Compare(Rules);
  }

private:
  ZStringView Word(UINTN Index) const { return mCall.Word(mStart + Index); }

  Failure SyntaxError(StringId Message, ZStringView Near) const {
    mCall.Print(Message, Near);
    return Failure(EFI_INVALID_PARAMETER);
  }

  Result<bool> Apply(const Function& Wanted, std::u16string_view Rest) const {
    if (Rest.ends_with(u')')) {
      const String Argument = TRY(String::Copy(Rest.substr(1, Rest.size() - 2)));
      return Wanted.Test(Argument);
    }
    if (Wanted.Test == Exists && Rest.empty() && mCount == 2) {
      return Exists(Word(1));
    }
    return SyntaxError(Msg::BadStatement, Wanted.Spelled);
  }

  Result<Operand> ReadOperand(ZStringView Text) const {
    for (const CHAR16* Name : ErrorFunctions) {
      if (const auto Rest = MatchNextFragment(Text, Name)) {
        const UINTN Close = Rest->find(u')');
        if (Close == Rest->npos || !ShellLibIsNumberText(Rest->substr(1, Close - 1))) {
          return SyntaxError(Msg::BadStatement, Name);
        }
        // "lasterror" has only 32 bits, so the bits that tell the three classes apart are left out too.
        Operand Error;
        Error.ErrorNumber.emplace(u"0x%x", ShellLibTextToUintn(Rest->substr(1, Close - 1)));
        return Error;
      }
    }
    return Operand{Text};
  }

  // Every part is read, so that a line with several mistakes shows them all.
  Result<bool> Compare(ComparisonRules Rules) const {
    Result<Operand> First = ReadOperand(Word(0));
    if (First && !First->ErrorNumber && mCount != 3) {
      First = SyntaxError(Msg::TextAfterComparison, Word(2));
    }
    const Operator* Relation =
        FindIf(Operators, [&](const Operator& Row) { return StartsWithIgnoreCase(Word(1), Row.Name); });
    if (Relation == nullptr) {
      First = SyntaxError(Msg::NoOperator, Word(1));
    }
    const Operand Second = TRY(ReadOperand(Word(2)));
    TRY(StatusOf(First));
    return CompareOperands(First->Text(), Second.Text(), *Relation, Rules);
  }

  const Invocation& mCall;
  UINTN mStart;
  UINTN mCount;
};

}  // namespace

Result<bool> EvaluateStatement(const Invocation& Call, UINTN Start, UINTN End, ComparisonRules Rules) {
  const bool Negated = EqualsIgnoreCase(Call.Word(Start), u"not");
  return TRY(Statement(Call, Start + (Negated ? 1 : 0), End).Evaluate(Rules)) != Negated;
}

}  // namespace shell::script
