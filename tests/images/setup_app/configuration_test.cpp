// The boot maintenance manager's configuration access, called as any other browser might.
#include "hii/config_string.h"
#include "hii/package_view.h"
#include "host/devices/serial_port.h"
#include "setup_app/maintenance/varstore.h"
#include "setup_fixture.h"
#include "uefi/ifr.h"

namespace {

using Data = setup::BMM_VARSTORE_DATA;

class ConfigurationTest : public SetupTest {
public:
  ConfigurationTest() { PutFourOptions(); }

  static EFI_HII_HANDLE PackageList() {
    return Must(HiiCollectPackageListHandles(&setup::gBootMaintenanceFormSetGuid)).front();
  }
  static EFI_HANDLE Driver() {
    EFI_HANDLE Handle = nullptr;
    EXPECT_OK(gHiiDatabaseProtocol->GetPackageListHandle(gHiiDatabaseProtocol, PackageList(), &Handle));
    return Handle;
  }
  static auto* Access() { return Must(ProtocolOn<EFI_HII_CONFIG_ACCESS_PROTOCOL>(Driver())); }
  static std::u16string Header() {
    return Must(HiiBuildConfigHeader(&setup::gBootMaintenanceFormSetGuid, u"BmmData", Driver())).c_str();
  }

  Data Extract() {
    CHAR16* Results = nullptr;
    EXPECT_OK(Access()->ExtractConfig(Access(), nullptr, &Progress, &Results));
    EXPECT_EQ(Progress, nullptr);
    Data Block{};
    UINTN Size = sizeof(Block);
    EXPECT_OK(gHiiConfigRoutingProtocol->ConfigToBlock(gHiiConfigRoutingProtocol,
                                                       String::Adopt(Results).c_str(),
                                                       MutableBytesOf(Block).data(), &Size, &Progress));
    return Block;
  }

  // BeforeCall may arm a fault.
  EFI_STATUS Route(const Data& Block, const Code& BeforeCall = [] {}) {
    const std::u16string Request = Header() + u"&OFFSET=0000&WIDTH=033c&OFFSET=033c&WIDTH=0abc";
    mSubmitted = Must(HiiBlockToConfigResponse(Request.c_str(), BytesOf(Block))).c_str();
    const auto* Target = Access();
    BeforeCall();
    return Target->RouteConfig(Target, mSubmitted.c_str(), &Progress);
  }

  static EFI_STATUS Changing(EFI_QUESTION_ID Question) {
    EFI_IFR_TYPE_VALUE Value{};
    return Access()->Callback(Access(), EFI_BROWSER_ACTION_CHANGING, Question, 0, &Value, nullptr);
  }

  static Numbers QuestionsOf(EFI_FORM_ID Wanted) {
    const Buffer List = Must(HiiExportPackageList(PackageList()));
    Numbers Found;
    EFI_FORM_ID Current = 0;
    for (const PackageView Package : Must(PackageListView::Parse(List)).Packages) {
      for (const OpCodeView OpCode : Package.OpCodes()) {
        Current = OpCode.Is<EFI_IFR_FORM>() ? OpCode.As<EFI_IFR_FORM>()->FormId : Current;
        if (Current == Wanted && Contains(Questions, OpCode.Code())) {
          Found.push_back(OpCode.Question().QuestionId);
        }
      }
    }
    return Found;
  }

  const CHAR16* Progress = nullptr;

private:
  static constexpr std::array Questions{EFI_IFR_ACTION_OP, EFI_IFR_REF_OP,          EFI_IFR_CHECKBOX_OP,
                                        EFI_IFR_ONE_OF_OP, EFI_IFR_ORDERED_LIST_OP, EFI_IFR_STRING_OP};
  std::u16string mSubmitted;
};

TEST_F(ConfigurationTest, RefusesWhatIsNotItsOwn) {
  Open();
  CHAR16* Results = nullptr;
  const std::u16string Own = Header();
  EXPECT_EQ(Access()->ExtractConfig(Access(), Own.c_str(), nullptr, &Results), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Access()->ExtractConfig(Access(), u"GUID=00&NAME=00&PATH=00", &Progress, &Results),
            EFI_NOT_FOUND);
  EXPECT_OK(Access()->ExtractConfig(Access(), Own.c_str(), &Progress, &Results));
  EXPECT_EQ(Progress, Own.c_str() + Own.size());
  FreePool(Results);

  EXPECT_EQ(Access()->RouteConfig(Access(), nullptr, &Progress), EFI_INVALID_PARAMETER);
  const std::u16string Malformed = Own + u"&OFFSET=0&WIDTH=2&VALUE=0009&OFFSET=zz";
  EXPECT_EQ(Access()->RouteConfig(Access(), Malformed.c_str(), &Progress), EFI_INVALID_PARAMETER);
  EXPECT_OK(Access()->RouteConfig(Access(), (Own + u"&OFFSET=2&WIDTH=1&VALUE=00").c_str(), &Progress));
  EXPECT_FALSE(VariableData(u"Timeout"));
  EXPECT_EQ(Access()->Callback(Access(), EFI_BROWSER_ACTION_RETRIEVE, 0x1012, 0, nullptr, nullptr),
            EFI_UNSUPPORTED);
}

TEST_F(ConfigurationTest, StartsFromWhatIsStoredAndIgnoresWhatIsMalformed) {
  PutGlobal(u"Timeout", {5, 0});
  PutGlobal(u"BootNext", {2, 0, 0, 0});
  PutGlobal(u"ConInDev", {1, 1, 2, 0, 0});
  PutGlobal(u"Driver0001", {1, 0, 0, 0, 0xFF, 0x7F, 'x'});
  PutOptionWith(u"Driver0002", u"Inactive", 0);
  PutGlobal(u"DriverOrder", {1, 0, 2, 0});
  PutOrder({3, 7, 9, 1, 3});
  Open();
  const Data Block = Extract();
  EXPECT_EQ(Block.TimeoutSeconds, 5);
  EXPECT_EQ(Block.BootNextIndex, setup::NoBootNext);
  EXPECT_EQ(Block.BootOptionOrder, (setup::OrderChoices{4, 2}));
  EXPECT_EQ(Block.DriverOptionOrder, setup::OrderChoices{3});
}

TEST_F(ConfigurationTest, AFailedGroupStopsTheWalkAndIsTriedAgain) {
  Open();
  Data Block = Extract();
  Block.BootOptionOrder = {4, 2};
  Block.TimeoutSeconds = 9;
  EXPECT_EQ(Route(Block, [&] { FailNth(Fault::VariableWrite, 1); }), EFI_NOT_FOUND);
  EXPECT_TRUE(ZStringView(Progress).starts_with(u"&OFFSET=033c"));
  EXPECT_EQ(Order(), (Numbers{1, 9, 2, 3}));
  EXPECT_FALSE(VariableData(u"Timeout"));

  EXPECT_OK(Route(Block));
  EXPECT_EQ(Order(), (Numbers{3, 1, 9, 2}));
  EXPECT_EQ(VariableAttributes(u"Timeout"), LastingAttributes);
}

TEST_F(ConfigurationTest, ATickDeletesOnceHoweverOftenItIsSubmitted) {
  Open();
  Data Block = Extract();
  Block.BootOptionDel[0] = Block.BootOptionDelPending[0] = 1;
  EXPECT_OK(Route(Block));
  EXPECT_OK(Route(Block));
  EXPECT_THAT(Order(), testing::UnorderedElementsAre(9, 2, 3));
}

TEST_F(ConfigurationTest, RefusesPositionsAndFilesThatAreNotThere) {
  Machine().Attach<host::SerialPort>();
  Open();
  for (void (*Spoil)(Data&) : std::initializer_list<void (*)(Data&)>{
           [](Data& Block) { Block.BootNextIndex = 3; },
           [](Data& Block) { Block.COMBaudRate[0] = 19; },
           [](Data& Block) { Block.COMTermType[0] = 5; },
           [](Data& Block) { Block.TextModeIndex = 40; },
           [](Data& Block) { Block.NewBoot.Description.fill(u'x'); },
       }) {
    Data Block = Extract();
    Spoil(Block);
    EXPECT_EQ(Route(Block, [&] { FailNth(Fault::VariableWrite, 1); }), EFI_NOT_FOUND);
    EXPECT_FALSE(FaultFired());
    StopFailing();
  }
}

TEST_F(ConfigurationTest, NoFaultInASubmitLosesAnOptionOrAConsole) {
  const Bytes Keyboard = InstanceBytes({"Pci(2,0)"});
  const Bytes Both = InstanceBytes({"Pci(2,0)", "Pci(3,0)"});
  AddDevice("Pci(2,0)");
  AddDevice("Pci(3,0)");
  PutGlobal(u"ConInDev", Both);
  for (const Fault Kind : StoreFaults) {
    for (UINTN Nth = 1, IsDone = false; !IsDone && !HasFailure(); ++Nth) {
      SCOPED_TRACE(Nth);
      PutFourOptions();
      for (const auto* Name : {u"Driver0001", u"Driver0002", u"Driver0003"}) {
        PutOption(Name, Name);
      }
      // Its attributes keep it from being overwritten in place.
      PutVariable(u"DriverOrder", EFI_GLOBAL_VARIABLE, {1, 0, 2, 0, 3, 0}, VolatileAttributes);
      PutGlobal(u"ConIn", Keyboard);
      Open();
      Data Block = Extract();
      Block.BootNextIndex = 2;
      Block.BootOptionDel[0] = Block.DriverOptionDel[1] = Block.ConInSelected[1] = 1;
      Block.BootOptionOrder = Block.DriverOptionOrder = {4, 3, 2};
      const EFI_STATUS Status = Route(Block, [&] { FailNth(Kind, Nth); });
      IsDone = !FaultFired();
      StopFailing();
      Leave();

      EXPECT_THAT(Stored(), testing::IsSupersetOf({"Second", "Third", "Hidden"}));
      EXPECT_THAT(Descriptions(EfiBootManagerCollectLoadOptions(LoadOptionTypeDriver)),
                  testing::IsSupersetOf({"Driver0001", "Driver0003"}));
      EXPECT_THAT(*VariableData(u"ConIn"), testing::AnyOf(Keyboard, Both));
      if (Status == EFI_SUCCESS || IsDone) {
        EXPECT_EQ(Order(), (Numbers{3, 2, 9}));
        EXPECT_EQ(VariableData(u"DriverOrder"), (Bytes{3, 0, 1, 0}));
        EXPECT_EQ(VariableData(u"BootNext"), (Bytes{3, 0}));
        EXPECT_EQ(VariableData(u"ConIn"), Both);
      }
      PutGlobal(u"BootNext", {});
    }
  }
}

TEST_F(ConfigurationTest, OptionsBeyondTheHundredthStayStored) {
  Numbers All;
  for (UINT16 Number = 0; Number < 105; ++Number) {
    PutOption(LoadOptionVariableName(LoadOptionTypeBoot, Number).View(), u"Many");
    All.push_back(Number);
  }
  PutOrder(All);
  Open();
  EXPECT_OK(Changing(0x1003));
  EXPECT_EQ(QuestionsOf(0x1003).size(), 102u);
  Data Block = Extract();
  Block.BootOptionDel[99] = 1;
  std::swap(Block.BootOptionOrder[0], Block.BootOptionOrder[1]);
  EXPECT_OK(Route(Block));
  std::erase(All, 99);
  std::swap(All[0], All[1]);
  EXPECT_EQ(Order(), All);
}

TEST_F(ConfigurationTest, TerminalsAreFoundByUidAndKeepSettingsThatAreNoChoice) {
  const std::string Fast = "Serial(2)/Uart(230400,8,N,1)/VenVt100()";
  const std::string Slow = "Serial(5)/Uart(9600,7,E,2)/VenUtf8()";
  for (const std::string& Path : {Fast, Slow, std::string("Pci(2,0)")}) {
    AddDevice(Path);
  }
  Machine().Attach<host::SerialPort>(5);
  Machine().Attach<host::SerialPort>(2);
  PutGlobal(u"ConOutDev", InstanceBytes({"Pci(2,0)", Slow}));
  PutGlobal(u"ConOut", InstanceBytes({Slow, Fast}));
  PutGlobal(u"ErrOut", InstanceBytes({Slow}));
  Open();
  Data Block = Extract();
  EXPECT_EQ(Block.ConOutSelected, (setup::ItemBytes{0, 1, 1}));
  EXPECT_EQ((Bytes{Block.COMBaudRate[1], Block.COMDataRate[1], Block.COMParity[1], Block.COMStopBits[1],
                   Block.COMTermType[1], Block.COMBaudRate[0], Block.COMTermType[0]}),
            (Bytes{4, 2, 1, 2, 3, 0, 1}));

  Block.ConOutSelected = {1, 1, 0};
  EXPECT_OK(Route(Block));
  EXPECT_EQ(VariableData(u"ConOut"), InstanceBytes({"Pci(2,0)", Fast}));

  Block.COMBaudRate[1] = 1;
  EXPECT_OK(Route(Block));
  EXPECT_EQ(VariableData(u"ErrOut"), InstanceBytes({"Serial(5)/Uart(57600,7,E,2)/VenUtf8()"}));

  Block.ErrOutSelected = {};
  EXPECT_OK(Route(Block));
  EXPECT_FALSE(VariableData(u"ErrOut"));
}

TEST_F(ConfigurationTest, AConsoleThatCouldNotBeReadIsNotOverwritten) {
  const Bytes Keyboard = InstanceBytes({"Pci(2,0)"});
  AddDevice("Pci(2,0)");
  Machine().Attach<host::SerialPort>();
  PutGlobal(u"ConInDev", Keyboard);
  PutGlobal(u"ConIn", Keyboard);
  Open();
  Leave();
  for (UINTN Nth = 1; Nth < 50 && !HasFailure(); ++Nth) {
    FailNth(Fault::VariableRead, Nth);
    Open();
    StopFailing();
    Data Block = Extract();
    Block.COMBaudRate[0] = 1;
    Ignore(Route(Block));
    Leave();
    EXPECT_EQ(VariableData(u"ConIn"), Keyboard) << Nth;
  }
}

TEST_F(ConfigurationTest, APageThatRunsOutOfMemoryIsEmptyUntilItIsBuiltAgain) {
  Machine().Attach<host::SerialPort>();
  Open();
  const auto* Target = Access();
  for (const EFI_QUESTION_ID Goto : Numbers{0x1003, 0x1004, 0x100A, 0x1017, 0x1021, 0x5000}) {
    const EFI_FORM_ID Form = Goto == 0x5000 ? 0x1018 : Goto;
    EXPECT_OK(Changing(Goto));
    const Numbers Whole = QuestionsOf(Form);
    EFI_IFR_TYPE_VALUE Value{};
    ForEachFault(
        Fault::Allocation, [] {},
        [&] { Ignore(Target->Callback(Target, EFI_BROWSER_ACTION_CHANGING, Goto, 0, &Value, nullptr)); },
        [&] { EXPECT_THAT(QuestionsOf(Form), testing::AnyOf(Whole, Numbers())); });
    EXPECT_EQ(QuestionsOf(Form), Whole);
  }
}

TEST_F(ConfigurationTest, PagesNumberTheirQuestionsByFieldAndReuseTheirStrings) {
  for (const UINT32 Uid : {0, 1, 2}) {
    Machine().Attach<host::SerialPort>(Uid);
  }
  Open();
  const struct {
    EFI_QUESTION_ID Goto;
    EFI_FORM_ID Form;
    Numbers Questions;
  } Cases[] = {
      {0x1003, 0x1003, {0x185C, 0x185D, 0x185E, 0x110B, 0x110C}},
      {0x1004, 0x1004, {0x153C, 0x110B, 0x110C}},
      {0x1007, 0x1007, {0x110B, 0x110C}},
      {0x100B, 0x100B, {0x14D6, 0x14D7, 0x14D8, 0x110B, 0x110C}},
      {0x1021, 0x1021, {0x1C64, 0x110B, 0x110C}},
      {0x5002, 0x1018, {0x19EE, 0x1A52, 0x1B1A, 0x1AB6, 0x1B7E, 0x1BE2, 0x110B, 0x110C}},
      {0x7000, 0x1010, {0x1212, 0x13A3, 0x12DA, 0x110B, 0x110C}},
  };
  const auto SizeAfterAllPages = [&] {
    EXPECT_OK(Changing(0x100F));
    EXPECT_THAT(QuestionsOf(0x100F), testing::IsSupersetOf({0x1001, 0x7000, 0x110C}));
    for (const auto& [Goto, Form, Questions] : Cases) {
      EXPECT_OK(Changing(Goto));
      EXPECT_EQ(QuestionsOf(Form), Questions) << Form;
    }
    return Must(HiiExportPackageList(PackageList())).size();
  };
  const UINTN First = SizeAfterAllPages();
  EXPECT_EQ(SizeAfterAllPages(), First);
}

}  // namespace
