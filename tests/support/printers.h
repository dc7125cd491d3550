// Teaches GoogleTest to print statuses, results, GUIDs and UCS-2 text.
#pragma once

#include <gtest/gtest.h>

#include "base/result.h"

template <typename Char>
class BasicString;
template <typename Char>
class BasicZStringView;

void PrintTo(EFI_STATUS Status, std::ostream* Out);
void PrintTo(SHELL_STATUS Status, std::ostream* Out);
void PrintTo(const EFI_GUID& Guid, std::ostream* Out);

template <>
class testing::internal::UniversalPrinter<std::u16string_view> {
public:
  static void Print(std::u16string_view Text, std::ostream* Out) {
    *Out << PrintToString(std::u16string(Text));
  }
};

template <typename Char>
void PrintTo(const BasicZStringView<Char>& Text, std::ostream* Out) {
  *Out << testing::PrintToString(std::basic_string<Char>(Text.data(), Text.size()));
}

template <typename Char>
void PrintTo(const BasicString<Char>& Text, std::ostream* Out) {
  PrintTo(Text.View(), Out);
}

template <typename T>
void PrintTo(const Result<T>& Outcome, std::ostream* Out) {
  if constexpr (!std::is_void_v<T>) {
    if (Outcome) {
      *Out << testing::PrintToString(*Outcome);
      return;
    }
  }
  PrintTo(StatusOf(Outcome), Out);
}

// For a status of either kind or a Result.
#define EXPECT_OK(...) EXPECT_EQ(StatusOf(__VA_ARGS__), EFI_SUCCESS)
#define ASSERT_OK(...) ASSERT_EQ(StatusOf(__VA_ARGS__), EFI_SUCCESS)

// The value of a Result that must have one; otherwise the test fails and ends.
template <typename T>
T Must(Result<T> Outcome, int Line = __builtin_LINE()) {
  if (!Outcome) {
    throw std::runtime_error("line " + std::to_string(Line) + ": " + testing::PrintToString(Outcome.error()));
  }
  return *std::move(Outcome);
}
