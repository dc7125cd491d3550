// Moving between forms and form sets, and what drivers may do to them meanwhile.
#include "browser_fixture.h"
#include "device_path/text.h"

namespace browser_test {
namespace {

using namespace ifr;

// clang-format off
constexpr auto Menu = FormPackage([] {
  // Question 9 is suppressed for good, so it is not shown, yet it still gets the form-open call
  // and serves as a hook for form 1. Questions 1 and 3 sit at offsets 0 and 1 of the store.
  // Region(1) is where tests put opcodes at run time, and goto 5 has no callback.
  return FormSet(Heading(SetGuid), {
      VarStore(Store),
      Form(1, Msg::Text, {
          SuppressIf(Always(), Action(Unstored(9, Calls))),
          CheckBox(Stored(1, 0)),
          Goto(Unstored(2, Calls), {.Form = 2}),
          Region(1),
      }),
      Form(2, Msg::Text, {
          CheckBox(Stored(3, 1)),
          Action(Unstored(4, Calls)),
          Goto(Unstored(5), {.Form = 1}),
      }),
  });
});

constexpr auto Device = FormPackage([] {
  return FormSet(Heading(OtherGuid), {Form(7, Msg::Text, {Action(Unstored(70, Calls)), Region(1)})});
});
// clang-format on

class NavigationTest : public BrowserTest {
protected:
  // Replaces what the region held, so a second call does not add to the first. All gotos get id 0
  // and are picked by their order, as in Choose(0, 0, 1) for the second.
  void AddGotos(std::initializer_list<IfrTarget> Targets) {
    HII_OPCODE_BUFFER Body;
    for (const IfrTarget& Target : Targets) {
      HiiAppendGotoTargetOpCode(Body, Unstored(0), Target);
    }
    EXPECT_OK(HiiUpdateFormBetweenLabels(Main, {.Form = 1, .StartLabel = 1}, Body));
  }

  // Adds the path as a new string to the main set, since a goto names its device path by a string
  // id of its own set.
  StringId PathOfLastSet() {
    const String Path = Must(DevicePathToText(Must(DevicePathOfHandle(Sets.back().DriverHandle()))));
    return Must(HiiUpdateString(Main, {}, Path));
  }

  // Published before the test body runs, so it is Sets.front(), the set that Browse shows.
  const EFI_HII_HANDLE Main = Publish(Menu);
};

TEST_F(NavigationTest, AGotoGetsChangingOnlyAndEscLeadsBackWithoutCircles) {
  // Choose(5) goes to form 1, which is already on the way back, so the browser returns to it and
  // does not stack it again: the one Escape after it closes the display. The goto is not a value,
  // hence "changing 2" with no "changed 2".
  Browse({Choose(2), Escape, Choose(2), Choose(5), Escape});
  EXPECT_EQ(Shown, (Lines{"1: 1=0 2", "2: 3=0 4 5", "1: 1=0 >2", "2: 3=0 4 5", "1: 1=0 >2", "close"}));
  EXPECT_EQ(Heard, (Lines{"open 9", "open 2", "changing 2", "open 4", "open 9", "open 2", "changing 2",
                          "open 4", "open 9", "open 2"}));

  On(EFI_BROWSER_ACTION_CHANGING, 2, Refuse);
  Browse({Choose(2), Escape});
  EXPECT_EQ(Shown, (Lines{"1: 1=0 2", "1: 1=0 >2", "close"}));
}

TEST_F(NavigationTest, APageThatACallbackRewritesIsShownAnewWithTheEditsKept) {
  // Each opening writes a new question number, so 20 turning into 21 proves that the page was
  // rebuilt on the way back, while 1=1 proves that the edit outlived it. The edit alone does not
  // reopen the form, so 20 is still there on the second page.
  UINT16 Next = 20;
  On(EFI_BROWSER_ACTION_FORM_OPEN, 9, [&](auto&, auto&) {
    HII_OPCODE_BUFFER Body;
    HiiAppendActionOpCode(Body, Unstored(Next++));
    return HiiUpdateFormBetweenLabels(Main, {.Form = 1, .StartLabel = 1}, Body);
  });
  Browse({Choose(1, 1), Choose(2), Escape, Quit});
  EXPECT_EQ(Shown, (Lines{"1: 1=0 2 20", "1!: >1=1 2 20", "2!: 3=0 4 5", "1!: 1=1 >2 21", "close"}));
}

TEST_F(NavigationTest, ActionRequestsAreHonoured) {
  struct Case {
    EFI_BROWSER_ACTION_REQUEST Request;
    const char* Next;
    Bytes Stored;
  };
  for (const auto& [Request, Next, Stored] : {
           // Stored is what bytes 0 and 1 of Data hold at the end, after questions 1 and 3 were
           // both set to 1. Discarding form 2 drops the edit of 3 and keeps that of 1, so the
           // final submit stores {1, 0}; submitting form 2 stores both, and the mark for unsaved
           // changes is gone.
           Case{EFI_BROWSER_ACTION_REQUEST_NONE, "2!: 3=1 >4 5", {0, 0}},
           Case{EFI_BROWSER_ACTION_REQUEST_RESET, "close", {0, 0}},
           Case{EFI_BROWSER_ACTION_REQUEST_SUBMIT, "close", {1, 1}},
           Case{EFI_BROWSER_ACTION_REQUEST_EXIT, "close", {0, 0}},
           Case{EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT, "1: 1=1 >2", {1, 1}},
           Case{EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT, "1!: 1=1 >2", {1, 0}},
       }) {
    SCOPED_TRACE(Request);
    Data.assign(Store.Size, 0);
    Requests(4, Request);
    std::deque Steps{Choose(1, 1), Choose(2), Choose(3, 1), Choose(4)};
    // Where a form is still open after the request, one more step must close it; where the display
    // closed, an extra step would be left over and fail Browse.
    if (Next != std::string("close")) {
      Steps.push_back(Press(Request == EFI_BROWSER_ACTION_REQUEST_NONE
                                ? FORM_ACTION_EXIT
                                : FORM_ACTION_SUBMIT | FORM_ACTION_EXIT));
    }
    EXPECT_EQ(Browse(Steps), Request == EFI_BROWSER_ACTION_REQUEST_RESET ? Request : 0);
    // Pages 0 to 3 come from the first three steps, so index 4 is what follows the request.
    EXPECT_EQ(Shown[4], Next);
    EXPECT_EQ(Bytes(Data.begin(), Data.begin() + 2), Stored);
  }
}

TEST_F(NavigationTest, AGotoFindsAnotherSetByGuidAndPath) {
  Publish(Device);
  HII_OPCODE_BUFFER Mark;
  HiiAppendActionOpCode(Mark, Unstored(71));
  // The two sets have the same GUID, and the extra question 71 tells them apart. The goto with
  // only a GUID is expected to find the first, the one with a path the second.
  EXPECT_OK(HiiUpdateFormBetweenLabels(Publish(Device), {.Form = 7, .StartLabel = 1}, Mark));
  AddGotos({{.FormSet = OtherGuid}, {.FormSet = OtherGuid, .DevicePath = PathOfLastSet()}});

  Browse({Choose(1, 1), Choose(0), Escape, Choose(0, 0, 1), Escape, Quit});
  EXPECT_EQ(Shown, (Lines{"1: 1=0 2 0 0", "1!: >1=1 2 0 0", "close", "7: 70", "close", "1!: 1=1 2 >0 0",
                          "close", "7: 70 71", "close", "1!: 1=1 2 0 >0", "close"}));

  Requests(70, EFI_BROWSER_ACTION_REQUEST_SUBMIT);
  // A submit in the other set ends that set alone, so Escape is still needed for the first. A
  // reset ends both, and the next script has no Escape.
  Browse({Choose(0), Choose(70), Escape});
  Requests(70, EFI_BROWSER_ACTION_REQUEST_RESET);
  EXPECT_EQ(Browse({Choose(0), Choose(70)}), EFI_BROWSER_ACTION_REQUEST_RESET);
}

TEST_F(NavigationTest, AGotoThatLeadsNowhereSaysSoAndStays) {
  Publish(Device);
  const std::pair<IfrTarget, const char*> Cases[] = {
      {{.Form = 99}, "status 3"},
      {{.FormSet = "33333333-0000-0000-0000-000000000000"_guid}, "status 3"},
      {{.Form = 99, .FormSet = OtherGuid}, "status 3"},
      {{.FormSet = OtherGuid, .DevicePath = Msg::Text}, "status 3"},
      {{.FormSet = OtherGuid, .DevicePath = StringId(999)}, "status 5"},
  };
  for (const auto& [Target, Status] : Cases) {
    AddGotos({Target});
    Browse({Choose(0), Acknowledge, Escape});
    // Whether the display closes on the way differs with the target and is not what is tested.
    std::erase(Shown, "close");
    EXPECT_EQ(Shown, (Lines{"1: 1=0 2 0", Status, "1: 1=0 2 >0"}));
  }
}

TEST_F(NavigationTest, ANestedSendFormHasItsOwnValuesAndTheOuterLearnsWhatItStored) {
  Bytes Inner;
  // The outer edit of question 1 is unsaved when the inner SendForm starts, so the inner one reads
  // 0 for it from the driver and shows no mark. After it has stored question 3, the outer values
  // still hold 1 at offset 0 and take over 3=1.
  On(EFI_BROWSER_ACTION_CHANGING, 2, [&](auto&, auto&) {
    EXPECT_OK(Send(Main, 2));
    EXPECT_EQ(BrowserData()[0], 1);
    return EFI_SUCCESS;
  });
  On(EFI_BROWSER_ACTION_CHANGED, 4, [&](auto&, auto& Request) {
    Inner = BrowserData();
    Request = EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT;
    return EFI_SUCCESS;
  });
  Browse({Choose(1, 1), Choose(2), Choose(3, 1), Choose(4), Escape, Quit});
  EXPECT_EQ(Shown, (Lines{"1: 1=0 2", "1!: >1=1 2", "2: 3=0 4 5", "2!: >3=1 4 5", "close", "2!: 3=1 4 5",
                          "1!: 1=1 >2", "close"}));
  EXPECT_EQ(Inner[0], 0);
  EXPECT_EQ(Inner, Data);
}

TEST_F(NavigationTest, AnEditStaysUnsavedThoughTheDriverMirrorsIt) {
  On(EFI_BROWSER_ACTION_CHANGING, 2, [&](auto&, auto&) {
    // Data now equals the browser's values, so a comparison with the driver would find nothing to
    // save. The mark on page 4, after the nested form closed, shows that the edit still counts.
    Data = BrowserData();
    return Send(Main, 2);
  });
  Browse({Choose(1, 1), Choose(2), Escape, Save, Quit});
  EXPECT_EQ(Shown[4], "2!: 3=0 4 5");
  EXPECT_EQ(Heard.back(), "route");
}

TEST_F(NavigationTest, ASetThatGoesAwayIsLeftAndEndlessNestingIsRefused) {
  Publish(Device);
  AddGotos({{.FormSet = OtherGuid}});
  // The set is destroyed inside its own callback, so the browser must look for it again afterwards
  // before it uses it.
  On(EFI_BROWSER_ACTION_CHANGING, 70, [&](auto&, auto&) { return Sets.pop_back(), EFI_SUCCESS; });
  Browse({Choose(0), Choose(70), Acknowledge, Escape});
  EXPECT_EQ(Shown, (Lines{"1: 1=0 2 0", "close", "7: 70", "status 3", "close", "1: 1=0 2 >0", "close"}));

  // Opening the form calls SendForm again from within, so without a limit on the depth this would
  // not end.
  On(EFI_BROWSER_ACTION_FORM_OPEN, 9, [&](auto&, auto&) { return Send(Main); });
  EXPECT_EQ(Send(Main), EFI_ABORTED);
}

TEST_F(NavigationTest, SendFormFailsForWhatIsNotThere) {
  // The handle is good, but its set has OtherGuid and Send asks for SetGuid.
  EXPECT_EQ(Send(Publish(Device)), EFI_NOT_FOUND);
  EXPECT_EQ(Send(Main, 99), EFI_NOT_FOUND);
  EXPECT_EQ(Send(nullptr), EFI_INVALID_PARAMETER);
  EXPECT_TRUE(Shown.empty());
}

}  // namespace
}  // namespace browser_test
