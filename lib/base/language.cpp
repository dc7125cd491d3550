#include "base/language.h"

#include "base/text.h"

namespace {

std::optional<std::string_view> MatchIso639(std::string_view Supported, std::string_view Candidate) {
  constexpr UINTN CodeLength = 3;
  const std::string_view Code = Candidate.substr(0, CodeLength);
  for (UINTN Start = 0; Start < Supported.size() && !Code.empty(); Start += CodeLength) {
    if (const std::string_view Entry = Supported.substr(Start, CodeLength); Entry.starts_with(Code)) {
      return Entry;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> MatchRfc4646(std::string_view Supported, std::string_view Candidate) {
  std::string_view Tag = TakeUntil(Candidate, ';');
  while (!Tag.empty()) {
    for (const std::string_view Entry : Split(Supported, ';')) {
      if (Entry.starts_with(Tag)) {
        return Entry;
      }
    }
    const UINTN LastDash = Tag.rfind('-');
    Tag = Tag.substr(0, LastDash == Tag.npos ? 0 : LastDash);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> PickBestLanguage(std::string_view Supported, LanguageForm Form,
                                                 std::initializer_list<std::string_view> Candidates) {
  const auto Match = Form == LanguageForm::Iso639 ? MatchIso639 : MatchRfc4646;
  for (const std::string_view Candidate : Candidates) {
    if (const auto Entry = Match(Supported, Candidate)) {
      return Entry;
    }
  }
  return std::nullopt;
}
