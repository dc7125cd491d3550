// Plays the form browser: builds a form's records by hand, and gives them to the real driver.
#pragma once

#include <deque>

#include "base/protocol.h"
#include "form_painter/records.h"
#include "hii/opcode_encoding.h"
#include "hii/string_package.h"
#include "hii/strings.h"
#include "support/machine_test.h"

// A test adds records to Form, starts the driver on it with Show, and reads Screen(), Input and
// Status. The form runs on between calls to Type, so the records, Form and Input must stay where
// they are until it ends; that is why they are members and not locals of the helpers.
class PainterTest : public MachineTest {
public:
  using Statement = FORM_DISPLAY_STATEMENT;
  using Text = std::u16string;

  struct Choice {
    Text Name;
    UINT64 Value;
  };

  void SetUp() override {
    // The HII services come first, because publishing the package list needs them, and NewForm in
    // turn needs the list's handle for its title.
    ASSERT_OK(HiiServicesConstructor(gImageHandle, gST));
    static constexpr auto NoStrings = StringPackages<EnglishOnly>();
    mStrings = Must(HiiPublishPackages(EFI_HII_PLATFORM_SETUP_FORMSET_GUID, nullptr, {NoStrings}));
    NewForm();
  }

  void TearDown() override {
    // A form still open after a failed test may yet use Input and the strings, so nothing is
    // released and leaks are not counted.
    if (IsRunning()) {
      return;
    }
    FreePool(Input.InputValue.Buffer);
    // Left to the destructor, the package list would still exist when the leaks are counted.
    mStrings = {};
    ExpectNoLeaks();
  }

  FORM_PAINTER_PROTOCOL& Painter() {
    // The driver is loaded on first use and shared by later calls, so a test can set variables
    // such as PlatformLang before it starts.
    if (!LocateProtocol<FORM_PAINTER_PROTOCOL>()) {
      EXPECT_OK(RunImage("FormPainter"));
    }
    return *Must(LocateProtocol<FORM_PAINTER_PROTOCOL>());
  }

  void UseFrench() { PutVariable(u"PlatformLang", EFI_GLOBAL_VARIABLE, {'f', 'r', '-', 'F', 'R', 0}); }

  // Building the form

  // An empty one, with F10 and F9.
  void NewForm() {
    // Assigning the whole structure also clears the status, error text and highlight of an earlier
    // form. Its old records stay in the deques, merely unlinked.
    Form = {.HiiHandle = mStrings.Handle(), .FormId = 1, .FormTitle = Id(u"Test Form").Value};
    for (LIST_LINK* Head : {&Form.StatementList, &Form.OutOfFormStatements, &Form.HotKeyList}) {
      // An empty list head points at itself, so this must follow the assignment above, which wipes
      // the links.
      InitializeEmptyList(Head);
    }
    AddHotKey(SCAN_F10, FORM_ACTION_SUBMIT, u"F10=Save");
    // The 7 is there to be recognised when F9 hands it back in Input.DefaultId; F10 keeps 0.
    AddHotKey(SCAN_F9, FORM_ACTION_LOAD_DEFAULTS, u"F9=Reset to Defaults").DefaultId = 7;
  }

  StringId Id(const Text& Words) {
    // Empty text adds no string and gives the default id, which stands for no prompt or no help.
    return Words.empty() ? StringId() : Must(HiiUpdateString(mStrings.Handle(), {}, Words.c_str()));
  }

  IfrQuestion Question(const Text& Prompt, const Text& Help = {}) {
    // Counting starts at 1, since 0 is no valid question id, and goes on across NewForm, so ids do
    // not repeat within a test.
    return {++mLastId, Id(Prompt), Id(Help)};
  }
  EFI_IFR_QUESTION_HEADER Header(const Text& Prompt) { return detail::EncodeQuestion(Question(Prompt)); }

  FORM_DISPLAY_HOTKEY& AddHotKey(UINT16 ScanCode, UINT32 Action, const CHAR16* Help) {
    FORM_DISPLAY_HOTKEY& Key =
        mHotKeys.emplace_back(FORM_DISPLAY_HOTKEY{FORM_DISPLAY_HOTKEY::ExpectedSignature,
                                                  {},
                                                  &mKeys.emplace_back(EFI_INPUT_KEY{ScanCode}),
                                                  Action,
                                                  0,
                                                  Help});
    // The order of adding shows on the screen: the footer is filled from its bottom right corner,
    // with F10 first, F9 to its left, then F1.
    InsertNodeAtTail(&Form.HotKeyList, &Key.Link);
    return Key;
  }

  // Without a List the statement goes to the form itself; pass a heading's NestedStatements to
  // nest it, or OutOfFormStatements for a form set opcode.
  Statement& Add(const EncodedOpCode& OpCode, FP_HII_VALUE Value = {}, LIST_LINK* List = nullptr) {
    Statement& Made = mStatements.emplace_back(
        Statement{.Signature = Statement::ExpectedSignature, .OpCode = Keep(OpCode), .CurrentValue = Value});
    // Done after the record has reached its place in the deque, since an empty head holds its own
    // address and would be wrong after a copy.
    InitializeEmptyList(&Made.NestedStatements);
    InitializeEmptyList(&Made.Options);
    InsertNodeAtTail(List != nullptr ? List : &Form.StatementList, &Made.Link);
    return Made;
  }

  void AddOption(Statement& Owner, const EncodedOpCode& OpCode) {
    mOptions.push_back({FORM_DISPLAY_OPTION::ExpectedSignature, {}, Keep(OpCode)});
    InsertNodeAtTail(&Owner.Options, &mOptions.back().Link);
  }

  Statement& AddSubtitle(const Text& Prompt) { return Add(EncodeSubtitle(Id(Prompt), {}, 0)); }
  Statement& AddAction(const Text& Prompt, const Text& Help = {}) {
    return Add(EncodeAction(Question(Prompt, Help), {}));
  }
  Statement& AddText(const Text& Prompt, const Text& Second = {}) {
    return Add(EncodedOpCode(EFI_IFR_TEXT{{}, {Id(Prompt).Value, 0}, Id(Second).Value}));
  }
  Statement& AddCheckBox(const Text& Prompt, bool Set) {
    return Add(EncodeCheckBox(Question(Prompt), 0), Number(EFI_IFR_TYPE_BOOLEAN, Set));
  }
  Statement& AddNumeric(UINT8 Flags, const NumericLimits& Limits, UINT64 Value,
                        const Text& Prompt = u"Number") {
    // The width bits serve as the value's type too, as both count 0 to 3 for one to eight bytes:
    // 0x13 gives 3, a 64-bit number.
    return Add(EncodeNumeric(Question(Prompt), Flags, Limits), Number(Flags & EFI_IFR_NUMERIC_SIZE, Value));
  }
  Statement& AddDate(EFI_HII_DATE Date, UINT8 Flags = 0) {
    return Add(EncodedOpCode(EFI_IFR_DATE{{}, Header(u"Date"), Flags}),
               {.Type = EFI_IFR_TYPE_DATE, .Value = {.Date = Date}});
  }
  Statement& AddTime(EFI_HII_TIME Time, UINT8 Flags = 0) {
    return Add(EncodedOpCode(EFI_IFR_TIME{{}, Header(u"Time"), Flags}),
               {.Type = EFI_IFR_TYPE_TIME, .Value = {.Time = Time}});
  }
  Statement& AddString(UINT8 Least, UINT8 Most, const Bytes& Value) {
    return Add(EncodeString(Question(u"Name"), Least, Most, 0), Stored(EFI_IFR_TYPE_STRING, Value));
  }
  Statement& AddOneOf(const std::vector<Choice>& Choices, UINT64 Value) {
    return With(Choices,
                Add(EncodeOneOf(Question(u"Choice"), 0, {}), Number(EFI_IFR_TYPE_NUM_SIZE_8, Value)));
  }
  // Value has one byte for each container, naming options by value in order; {2, 1, 0} shows
  // option 2, then 1, and leaves the third place empty.
  Statement& AddOrderedList(const std::vector<Choice>& Choices, UINT8 Containers, const Bytes& Value) {
    return With(Choices, Add(EncodeOrderedList(Question(u"Order"), Containers, 0),
                             Stored(EFI_IFR_TYPE_BUFFER, Value)));
  }

  // Fills all eight bytes whatever the type, so a signed byte given as 0xFE is not sign-extended
  // here.
  static FP_HII_VALUE Number(UINT8 Type, UINT64 Value) { return {.Type = Type, .Value = {.U64 = Value}}; }
  FP_HII_VALUE Stored(UINT8 Type, const Bytes& Value) {
    return {Type, mBytes.emplace_back(Value).data(), static_cast<UINT16>(Value.size())};
  }

  // A field of so many characters.
  static Bytes Field(Text Words, UINTN Length) {
    // Pads with zero characters or cuts: a Length of 8 gives 16 bytes whatever the words.
    Words.resize(Length);
    return {BytesOf(Words).begin(), BytesOf(Words).end()};
  }

  static Text Numbered(const Text& Front, int Count) {
    const std::string Digits = std::to_string(Count);
    return Front + Text(Digits.begin(), Digits.end());
  }

  // Running it

  // Returns when the form waits for a key after these, or has ended.
  void Show(std::string_view Keys = {}) {
    // Frees the last run's result before Input is cleared, or the pointer would be lost and
    // TearDown would report a leak.
    FreePool(Input.InputValue.Buffer);
    Input = {};
    FORM_PAINTER_PROTOCOL& Protocol = Painter();
    // Status is set when ShowForm returns, which may be long after Show has; until then it holds
    // the outcome of an earlier run.
    Start([&] { Status = Protocol.ShowForm(&Form, &Input); });
    Type(Keys);
  }

  // The keys must end the form.
  void Complete(std::string_view Keys) {
    Show(Keys);
    // Checked before Status, which means nothing while the form is open.
    ASSERT_FALSE(IsRunning()) << Screen().Text();
    EXPECT_OK(Status);
  }

  void Leave() {
    // Works where Esc leaves the form; front pages and modal forms ignore it and are ended with
    // Enter on an action.
    Type("{Esc}");
    ASSERT_FALSE(IsRunning()) << Screen().Text();
    EXPECT_EQ(Input.Action, FORM_ACTION_LEAVE_FORM);
  }

  // Looking at the outcome

  Bytes InputBytes() const {
    const ByteSpan Value = painter::BufferOf(Input.InputValue);
    return {Value.begin(), Value.end()};
  }
  UINT64 InputNumber() const { return Input.InputValue.Value.U64; }

  // The default argument is evaluated at the call, so the message names the test's line and not
  // this one.
  void ExpectScreen(std::string_view Expected, int Line = __builtin_LINE()) {
    // The raw strings in the tests begin with a line break, which is matched here.
    const std::string Actual = "\n" + Screen().Text();
    EXPECT_TRUE(Actual == Expected) << "line " << Line << " has the screen:" << Actual
                                    << "in place of:" << Expected;
  }

  bool Shows(std::string_view Words) { return Screen().Text().contains(Words); }
  UINT8 ColourOf(std::string_view Words) { return Screen().At(Screen().Find(Words)).Attribute; }

  // What stands in that colour between the title and the footer, row after row.
  std::string TextIn(UINT8 Colour) {
    std::string Found;
    // Rows 3 to 19 leave out the footer, whose key help has the same colour 0x07 as the highlight.
    for (UINTN Row = 3; Row < 20; ++Row) {
      for (UINTN Column = 0; Column < Screen().ColumnCount(); ++Column) {
        if (const auto& Cell = Screen().At({Column, Row}); Cell.Attribute == Colour) {
          // Keeps the low byte of each character, so this suits plain ASCII text.
          Found += static_cast<char>(Cell.Character);
        }
      }
    }
    return Found;
  }
  std::string Highlight() { return TextIn(0x07); }

  FORM_DISPLAY_FORM Form{};
  FORM_DISPLAY_USER_INPUT Input{};
  EFI_STATUS Status = EFI_NOT_STARTED;

private:
  // In a block of exactly its size, so that the sanitizer sees a read beyond it.
  const EFI_IFR_OP_HEADER* Keep(const EncodedOpCode& OpCode) {
    // The deque leaves its elements in place as it grows, so the pointer returned stays good for
    // the whole test.
    const Bytes& Kept = mBytes.emplace_back(OpCode.Bytes().begin(), OpCode.Bytes().end());
    return reinterpret_cast<const EFI_IFR_OP_HEADER*>(Kept.data());
  }

  Statement& With(const std::vector<Choice>& Choices, Statement& Owner) {
    for (const Choice& Entry : Choices) {
      // Options are stored as one-byte numbers, so a Choice's Value must not exceed 255.
      AddOption(Owner, EncodeOption(Id(Entry.Name), 0, EFI_IFR_TYPE_NUM_SIZE_8, Entry.Value));
    }
    return Owner;
  }

  HiiPackageList mStrings;
  EFI_QUESTION_ID mLastId = 0;
  // The lists link straight into these containers. A vector would move its elements as it grows
  // and leave the links dangling.
  std::deque<Bytes> mBytes;
  std::deque<Statement> mStatements;
  std::deque<FORM_DISPLAY_OPTION> mOptions;
  std::deque<FORM_DISPLAY_HOTKEY> mHotKeys;
  std::deque<EFI_INPUT_KEY> mKeys;
};
