// The browser between a painter that follows a script and a driver that records what it is told.
#pragma once

#include <gmock/gmock.h>

#include <deque>
#include <map>

#include "base/list.h"
#include "hii/browser_data.h"
#include "hii/config_string.h"
#include "hii/form_set.h"
#include "hii/form_update.h"
#include "hii/static_form.h"
#include "hii/string_package.h"
#include "hii/strings.h"
#include "support/machine_test.h"
#include "uefi/form_painter.h"

namespace browser_test {

namespace Msg {
MESSAGE_TABLE;
MESSAGE(Text, 2, u"Text");
}  // namespace Msg

inline constexpr auto Strings = StringPackages<EnglishOnly, Msg::Table>();
inline constexpr EFI_GUID SetGuid = "11111111-0000-0000-0000-000000000000"_guid;
inline constexpr EFI_GUID OtherGuid = "22222222-0000-0000-0000-000000000000"_guid;
inline constexpr ifr::Storage Store{1, SetGuid, u"Data", 16};
inline constexpr UINT8 Calls = EFI_IFR_FLAG_CALLBACK;

constexpr ifr::FormSetHeading Heading(const EFI_GUID& Guid) {
  return {Guid, Msg::Text, Msg::Text, EFI_HII_PLATFORM_SETUP_FORMSET_GUID};
}
constexpr IfrQuestion Unstored(EFI_QUESTION_ID Id, UINT8 Flags = 0) {
  // VarStore stays zero, which means no storage: the value is held by the browser and is not part
  // of what a save routes.
  return {.Id = Id, .Prompt = Msg::Text, .Flags = Flags};
}
constexpr IfrQuestion Stored(EFI_QUESTION_ID Id, UINT16 Offset, UINT8 Flags = 0) {
  return {.Id = Id, .Prompt = Msg::Text, .Flags = Flags, .VarStore = Store.Id, .Offset = Offset};
}

using Lines = std::vector<std::string>;
using Statements = ListView<&FORM_DISPLAY_STATEMENT::Link>;

// What the user does with one form.
using Step = std::function<void(FORM_DISPLAY_FORM&, FORM_DISPLAY_USER_INPUT&)>;

// Namesakes counts down on each match of Id, so 0 finds the first and 1 the second; gotos that
// share id 0 are told apart this way. GUID opcodes carry no question header, so the code is tested
// before Question() is read. Statements nested in a subtitle are not searched, and a miss fails
// the test and gives null.
inline FORM_DISPLAY_STATEMENT* StatementOf(FORM_DISPLAY_FORM& Form, EFI_QUESTION_ID Id, int Namesakes = 0) {
  for (FORM_DISPLAY_STATEMENT& Next : Statements(Form.StatementList)) {
    const OpCodeView OpCode = OpCodeView::From(Next.OpCode);
    if (OpCode.Code() != EFI_IFR_GUID_OP && OpCode.Question().QuestionId == Id && Namesakes-- == 0) {
      return &Next;
    }
  }
  ADD_FAILURE() << "no question " << Id;
  return nullptr;
}

inline Step Choose(EFI_QUESTION_ID Id, UINT8 Value = 0, int Namesakes = 0) {
  return [=](auto& Form, auto& Input) {
    Input.SelectedStatement = StatementOf(Form, Id, Namesakes);
    // Writes one byte and leaves the rest of Input as it was, which works because ShowForm checks
    // that it is all zero before a step runs.
    Input.InputValue.Value.U8 = Value;
  };
}
inline Step Fill(EFI_QUESTION_ID Id, Bytes Value) {
  return [=](auto& Form, auto& Input) {
    Input.SelectedStatement = StatementOf(Form, Id);
    // The copy comes from the pool and the fixture does not free it: it goes to the browser with
    // the input. The length is in bytes, so a UTF-16 character takes two entries of Value.
    Input.InputValue.Buffer = static_cast<UINT8*>(AllocatePoolCopy(Value.size(), Value.data()));
    Input.InputValue.BufferLen = static_cast<UINT16>(Value.size());
  };
}
inline Step Press(UINT32 Action) {
  return [=](auto&, auto& Input) { Input.Action = Action; };
}
inline const Step Escape = Press(FORM_ACTION_LEAVE_FORM);
inline const Step Save = Press(FORM_ACTION_SUBMIT);
inline const Step Quit = Press(FORM_ACTION_EXIT);
// No action and no chosen statement: a plain answer to a status page, which uses up a step of the
// script like any form.
inline const Step Acknowledge = Press(0);

// SendForm calls ShowForm for each page; that logs the page in Shown and lets the next step of
// Script answer it. What the browser then tells the driver goes through Callback and Route into
// Heard, and Extract and Route read and write Data. A test sets up reactions and data first,
// browses, and compares the logs.
class BrowserTest : public MachineTest {
protected:
  using Reaction = std::function<EFI_STATUS(EFI_IFR_TYPE_VALUE&, EFI_BROWSER_ACTION_REQUEST&)>;

  BrowserTest() {
    // Set before the painter is installed, because the protocol functions are static and reach the
    // running test through this pointer alone.
    sTest = this;
    EXPECT_OK(HiiServicesConstructor(gImageHandle, gST));
    mPainter = Must(InstalledProtocol::Install(nullptr, Painter));
  }

  // Each set gets a device path of its own.
  EFI_HII_HANDLE Publish(ByteSpan Forms, bool WithAccess = true) {
    // The last byte of the GUID takes the set's index, so the first set keeps SetGuid itself and
    // the second ends in 01. The GUID inside the forms is not touched, so two sets made from the
    // same forms differ in path only.
    EFI_GUID Vendor = SetGuid;
    MutableBytesOf(Vendor).back() = static_cast<UINT8>(Sets.size());
    Sets.push_back(
        Must(PublishedFormSet::Publish(Vendor, WithAccess ? &Access : nullptr, Vendor, {Forms, Strings})));
    return Sets.back().HiiHandle();
  }

  EFI_STATUS Send(EFI_HII_HANDLE Handle, EFI_FORM_ID Form = 0,
                  EFI_BROWSER_ACTION_REQUEST* Request = nullptr) {
    // SetGuid is asked for whatever the handle, so a set whose forms carry OtherGuid is not found
    // this way. It can still be reached by a goto.
    return Browser->SendForm(Browser, &Handle, 1, &SetGuid, Form, nullptr, Request);
  }

  // Shows the first set, and gives SendForm's request. The whole script must be used.
  EFI_BROWSER_ACTION_REQUEST Browse(std::deque<Step> Steps) {
    // Script and both logs start afresh, but Data, Confirmations and the reactions carry over from
    // one Browse to the next within a test.
    Script = std::move(Steps);
    Shown.clear();
    Heard.clear();
    // No expected request has this value, so a SendForm that forgets to write its result shows up
    // in the comparison.
    EFI_BROWSER_ACTION_REQUEST Request = 99;
    EXPECT_OK(Send(Sets.front().HiiHandle(), 0, &Request));
    EXPECT_TRUE(Script.empty()) << testing::PrintToString(Shown);
    return Request;
  }

  void On(EFI_BROWSER_ACTION Action, EFI_QUESTION_ID Id, Reaction Answer) {
    // A later reaction for the same action and question replaces the earlier one.
    mReactions[{Action, Id}] = Answer;
  }
  void Requests(EFI_QUESTION_ID Id, EFI_BROWSER_ACTION_REQUEST Wanted) {
    On(EFI_BROWSER_ACTION_CHANGED, Id, [=](auto&, auto& Request) { return Request = Wanted, EFI_SUCCESS; });
  }
  static EFI_STATUS Refuse(EFI_IFR_TYPE_VALUE&, EFI_BROWSER_ACTION_REQUEST& Request) {
    // The exit request comes with a failure and must have no effect: tests that refuse a change
    // expect the form to be shown again.
    Request = EFI_BROWSER_ACTION_REQUEST_EXIT;
    return EFI_INVALID_PARAMETER;
  }

  // Reads the browser's working copy, unsaved edits included, while Data is what the driver holds.
  // It needs an open form set, so tests call it from inside a reaction.
  static Bytes BrowserData() {
    Bytes Block(Store.Size);
    EXPECT_OK(HiiReadBrowserData(SetGuid, u"Data", Block));
    return Block;
  }

  // This initialiser runs before the constructor's body, so the browser must already be installed
  // when the base class is done.
  const EFI_FORM_BROWSER2_PROTOCOL* Browser = Must(LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>());
  std::vector<PublishedFormSet> Sets;
  std::deque<Step> Script;
  // Answers for ConfirmChanges, used from the front; once they run out the changes are discarded.
  std::deque<UINTN> Confirmations;
  Bytes Data = Bytes(Store.Size);  // what the driver has stored
  // An error here makes Route fail before it touches Data.
  EFI_STATUS RouteStatus = EFI_SUCCESS;

  // A form is "id[!]: statements", with '!' for unsaved changes. A question is "[>]id[=value]", with '>' for
  // the highlight; a subtitle is "S(nested)".
  Lines Shown;
  Lines Heard;

private:
  // Numbers and booleans print as decimals. A buffer prints its bytes as decimals run together, so
  // {2, 9, 0} gives "=290"; other types print the bytes that are not zero as characters, so UTF-16
  // "abc" gives "=abc". A null buffer gives nothing, but an empty text still gives "=".
  static std::string ValueText(const FP_HII_VALUE& Value) {
    std::string Text;
    for (const UINT8 Byte : BytesAt(Value.Buffer, Value.BufferLen)) {
      Text += Value.Type == EFI_IFR_TYPE_BUFFER ? std::to_string(Byte) : std::string(Byte != 0, Byte);
    }
    return Value.Type <= EFI_IFR_TYPE_BOOLEAN ? "=" + std::to_string(Value.Value.U64)
           : Value.Buffer != nullptr          ? "=" + Text
                                              : "";
  }

  // Recurses into subtitles and leaves out GUID opcodes, so labels do not show up in the expected
  // lines.
  static std::string ListText(FORM_DISPLAY_FORM& Form, LIST_LINK& List) {
    std::string Text;
    for (FORM_DISPLAY_STATEMENT& Next : Statements(List)) {
      const OpCodeView OpCode = OpCodeView::From(Next.OpCode);
      if (OpCode.Code() == EFI_IFR_SUBTITLE_OP) {
        Text += " S(" + ListText(Form, Next.NestedStatements) + " )";
      } else if (OpCode.Code() != EFI_IFR_GUID_OP) {
        Text += (&Next == Form.HighlightedStatement ? " >" : " ") +
                std::to_string(OpCode.Question().QuestionId) + ValueText(Next.CurrentValue);
      }
    }
    return Text;
  }

  static EFI_STATUS ShowForm(FORM_DISPLAY_FORM* Form, FORM_DISPLAY_USER_INPUT* Input) {
    EXPECT_THAT(std::vector(BytesOf(*Input).begin(), BytesOf(*Input).end()), testing::Each(0));
    // With a status set, only its low byte is logged and the form's content is left out, but the
    // page still takes a step from the script.
    const UINT32 Status = std::to_underlying(Form->BrowserStatus);
    sTest->Shown.push_back(Status != 0 ? "status " + std::to_string(Status & 0xFF)
                                       : std::to_string(Form->FormId) + (Form->SettingChanged ? "!:" : ":") +
                                             ListText(*Form, Form->StatementList));
    // Ends a browser that shows more pages than the script foresaw; SendForm then fails and so
    // does Browse, instead of looping.
    if (sTest->Script.empty()) {
      return EFI_ABORTED;
    }
    // Copied out before the pop, which destroys the front element. A nested SendForm takes its
    // steps from this same queue.
    const Step Next = sTest->Script.front();
    sTest->Script.pop_front();
    Next(*Form, *Input);
    return EFI_SUCCESS;
  }

  static void CloseDisplay() { sTest->Shown.push_back("close"); }

  static UINTN ConfirmChanges() {
    sTest->Shown.push_back("save?");
    if (sTest->Confirmations.empty()) {
      return FORM_ACTION_DISCARD;
    }
    const UINTN Answer = sTest->Confirmations.front();
    sTest->Confirmations.pop_front();
    return Answer;
  }

  static EFI_STATUS Extract(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* Request,
                            const CHAR16** Progress, CHAR16** Results) {
    EXPECT_TRUE(std::u16string_view(Request).contains(u"&NAME=0044006100740061&PATH=0104"));
    // BlockToConfig takes the results before the progress, the reverse of this function's own
    // parameters.
    return gHiiConfigRoutingProtocol->BlockToConfig(gHiiConfigRoutingProtocol, Request, sTest->Data.data(),
                                                    Store.Size, Results, Progress);
  }

  static EFI_STATUS Route(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* Configuration,
                          const CHAR16** Progress) {
    // Logged ahead of the status, so a save that fails is heard too.
    sTest->Heard.push_back("route");
    TRY(sTest->RouteStatus);
    // ConfigToBlock writes the size back, so it gets a local and not the constant.
    UINTN Size = Store.Size;
    return gHiiConfigRoutingProtocol->ConfigToBlock(gHiiConfigRoutingProtocol, Configuration,
                                                    sTest->Data.data(), &Size, Progress);
  }

  static EFI_STATUS Callback(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION Action,
                             EFI_QUESTION_ID Id, UINT8, EFI_IFR_TYPE_VALUE* Value,
                             EFI_BROWSER_ACTION_REQUEST* Request) {
    // Indexed by the action's value, 0 for changing to 3 for form open; a higher action makes at()
    // throw.
    constexpr std::array Names{"changing ", "changed ", "retrieve ", "open "};
    sTest->Heard.push_back(Names.at(Action) + std::to_string(Id));
    const auto Found = sTest->mReactions.find({Action, Id});
    // Without a reaction the call is still logged and answered as unsupported, which the browser
    // must take as consent to an edit.
    return Found != sTest->mReactions.end() ? Found->second(*Value, *Request) : EFI_UNSUPPORTED;
  }

  static constexpr FORM_PAINTER_PROTOCOL Painter{ShowForm, CloseDisplay, ConfirmChanges};
  static constexpr EFI_HII_CONFIG_ACCESS_PROTOCOL Access{Extract, Route, Callback};
  static inline BrowserTest* sTest = nullptr;

  InstalledProtocol mPainter;
  std::map<std::pair<EFI_BROWSER_ACTION, EFI_QUESTION_ID>, Reaction> mReactions;
};

}  // namespace browser_test
