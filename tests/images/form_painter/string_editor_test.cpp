#include "painter_fixture.h"

namespace {

using StringEditor = PainterTest;

TEST_F(StringEditor, EditsInABox) {
  AddString(0, 8, Field(u"abc", 8));
  Show("{Enter}{Left*9}{Backspace}{Del}");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Name                       abc


                           ┌────────────────────────┐
                           │                        │
                           │Please type in your data│
                           │bc                      │
                           │                        │
                           └────────────────────────┘







┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                         <Enter>=Complete Entry    Esc=Exit Entry             │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  EXPECT_TRUE(Screen().IsCursorVisible());
  EXPECT_EQ(Screen().Cursor().Column, 28u);
  Type("{Right}X{Right*9}{Del}YZ{Backspace}{Enter}");
  EXPECT_EQ(InputBytes(), Field(u"bXcY", 8));
  EXPECT_EQ(Input.InputValue.Type, EFI_IFR_TYPE_STRING);
  EXPECT_EQ(Must(HiiFetchString(Form.HiiHandle, StringId(Input.InputValue.Value.String))), u"bXcY");
  EXPECT_FALSE(Screen().IsCursorVisible());
}

TEST_F(StringEditor, KeepsToBothTheLimitAndTheBuffer) {
  const struct {
    UINT8 Most;
    Bytes Value;
    Bytes Expected;
  } Cases[] = {{4, Field(u"", 6), Field(u"1234", 6)},
               {0, Field(u"", 2), Field(u"", 2)},
               {200, Field(u"ab", 3), Field(u"ab1", 3)},
               {2, Field(u"full", 4), Field(u"full", 4)},
               {4, {}, {}}};
  for (const auto& Case : Cases) {
    NewForm();
    AddString(0, Case.Most, Case.Value);
    Complete("{Enter}12345{Enter}");
    EXPECT_EQ(InputBytes(), Case.Expected);
  }
}

TEST_F(StringEditor, ShowsTheEndOfALongText) {
  AddString(0, 100, Field(u"start" + Text(75, u'.'), 100));
  Show("{Enter}end");
  EXPECT_EQ(Screen().Row(10), " │" + std::string(74, '.') + "end│");
  Type("{Esc}");
  Leave();
}

TEST_F(StringEditor, RefusesTooFewCharacters) {
  AddString(3, 8, Field(u"", 8));
  Show("{Enter}ab{Enter}x");
  EXPECT_TRUE(Shows("Please enter enough characters"));
  Type("{Enter}");
  EXPECT_EQ(Highlight(), "_");
  Leave();
  EXPECT_EQ(Input.InputValue.Buffer, nullptr);
}

class Password : public PainterTest {
protected:
  // What the browser answers, call after call.
  void AddPassword(std::deque<EFI_STATUS> Verdicts) {
    NewForm();
    Answers = std::move(Verdicts);
    Asked.clear();
    Add(EncodedOpCode(EFI_IFR_PASSWORD{{}, Header(u"Password"), 1, 6}),
        Stored(EFI_IFR_TYPE_STRING, Field(u"", 20)))
        .PasswordCheck = Check;
  }

  static EFI_STATUS Check(FORM_DISPLAY_FORM*, Statement*, const CHAR16* Typed) {
    Asked.push_back(Typed != nullptr ? Typed : u"(null)");
    return Asked.size() <= Answers.size() ? Answers[Asked.size() - 1] : EFI_SUCCESS;
  }

  static inline std::deque<EFI_STATUS> Answers;
  static inline std::vector<Text> Asked;
};

TEST_F(Password, AsksForTheOldOneAndTwiceForTheNew) {
  AddPassword({EFI_NOT_READY});
  Show("{Enter}old");
  ExpectScreen(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                  Test Form                                   │
└──────────────────────────────────────────────────────────────────────────────┘

   Password


                         ┌────────────────────────────┐
                         │                            │
                         │Please type in your password│
                         │***                         │
                         │                            │
                         └────────────────────────────┘







┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                         <Enter>=Complete Entry    Esc=Exit Entry             │
└──────────────────────────────────────────────────────────────────────────────┘
)");
  Type("{Enter}");
  EXPECT_TRUE(Shows("Please type in your new password"));
  Type("secret{Enter}");
  EXPECT_TRUE(Shows("Please confirm your new password"));
  Type("secret{Enter}");
  EXPECT_EQ(InputBytes(), Field(u"secret", 20));
  EXPECT_EQ(Asked, (std::vector<Text>{u"", u"old"}));
  EXPECT_FALSE(TakeOutput().contains("secret"));
}

TEST_F(Password, GivesNoNewOneWhenAnythingGoesWrong) {
  const struct {
    std::deque<EFI_STATUS> Answers;
    const char* Keys;
    const char* Message;
    bool EndsForm;
    std::vector<Text> Asked;
  } Cases[] = {
      {{FORM_PASSWORD_CHECK_UNAVAILABLE}, "", nullptr, true, {u""}},
      {{EFI_UNSUPPORTED}, "", "Unsupported! Because no interactieve flag", true, {u""}},
      {{EFI_NOT_READY}, "a{Esc}", nullptr, false, {u""}},
      {{EFI_NOT_READY, EFI_NOT_READY}, "a{Enter}", "Incorrect password", false, {u"", u"a"}},
      {{EFI_NOT_READY, EFI_ABORTED}, "a{Enter}", nullptr, true, {u"", u"a"}},
      {{}, "{Esc}", nullptr, false, {u"", u"(null)"}},
      {{}, "a{Enter}{Esc}", nullptr, false, {u"", u"(null)"}},
      {{}, "a{Enter}b{Enter}", "Passwords are not the same", false, {u"", u"(null)"}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(&Case - Cases);
    AddPassword(Case.Answers);
    Show(std::string("{Enter}") + Case.Keys);
    if (Case.Message != nullptr) {
      EXPECT_TRUE(Shows(Case.Message));
      Type("{Enter}");
    }
    ASSERT_EQ(IsRunning(), !Case.EndsForm);
    if (IsRunning()) {
      Leave();
    }
    EXPECT_EQ(Asked, Case.Asked);
    EXPECT_EQ(Input.InputValue.Buffer, nullptr);
  }
}

TEST_F(Password, NoneIsLeftInFreedMemory) {
  static decltype(gBS->FreePool) Free;
  static bool WasLeft;
  WasLeft = false;
  AddPassword({EFI_NOT_READY});
  Show("{Enter}");
  Free = std::exchange(gBS->FreePool, [](void* Block) {
    const auto* Front = static_cast<const UINT8*>(Block);
    WasLeft |= Front[0] == '~' && Front[2] == '~';
    return Free(Block);
  });
  Type("~~a{Enter}~~b{Enter}~~c{Esc}{Enter}~~d{Enter}~~e{Enter}{Enter}");
  gBS->FreePool = Free;
  EXPECT_EQ(Asked.size(), 5U);
  EXPECT_FALSE(WasLeft);
  Leave();
}

}  // namespace
