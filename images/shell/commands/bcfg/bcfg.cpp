// Reads the command line of bcfg.
#include "shell/commands/bcfg/bcfg.h"

#include "shell/framework/text.h"

namespace shell::bcfg {
namespace {

constexpr CHAR8 Page[] = {
#embed "bcfg.man"
};

constexpr COMMAND_SWITCH Switches[] = {{u"-v"}, {u"-opt", ArgSwitchRest}};

enum class Operation : UINT8 {
  BcfgOpDump,
  BcfgOpAdd,
  BcfgOpAddPath,
  BcfgOpAddHandle,
  BcfgOpRemove,
  BcfgOpMove,
  BcfgOpOptionData
};
using enum Operation;

struct OperationRow {
  const CHAR16* Word;
  Operation Op;
  UINT8 Operands;
};

constexpr OperationRow Operations[] = {
    {u"dump", BcfgOpDump, 0},      {u"add", BcfgOpAdd, 3},   {u"addp", BcfgOpAddPath, 3},
    {u"addh", BcfgOpAddHandle, 3}, {u"rm", BcfgOpRemove, 1}, {u"mv", BcfgOpMove, 2},
};

struct BcfgRequest {
  Operation Op = BcfgOpOptionData;  // a line that names no other has "-opt"
  UINT64 Position = 0;
  UINT64 NewPosition = 0;
  UINT64 HandleNumber = 0;
  ZStringView FileName;
  ZStringView Description;
};

// Reads the words after the list's name. Of several operations the last one counts. The first that is wrong
// ends the reading, but all that is wrong with it is told.
class RequestParser {
public:
  RequestParser(const Invocation& Call, UINTN OptionCount)
      : mCall(Call), mOptionCount(OptionCount), mWords(Call.Arguments().subspan(1)) {}

  Result<BcfgRequest> Parse() {
    while (!mWords.empty()) {
      TRY(ReadOperation());
      TRY(mStatus);
    }
    return mRequest;
  }

private:
  // Null beyond the last.
  const CHAR16* TakeWord() {
    return mWords.empty() ? nullptr : std::exchange(mWords, mWords.subspan(1)).front().c_str();
  }

  Result<UINT64> TakeNumber(UINT64 Largest = UINT64_MAX) {
    const CHAR16* Word = TakeWord();
    return Word != nullptr ? mCall.Number(Word, {.ForceHex = true}, Largest)
                           : mCall.Refuse(Msg::InvalidArgument, Word);
  }

  void ExpectPosition(bool Acceptable) {
    if (!Acceptable) {
      mStatus = mCall.Refuse(Msg::PositionOutOfRange, mOptionCount);
    }
  }

  SHELL_STATUS ReadOperation() {
    const ZStringView Word = TakeWord();
    const OperationRow* Row =
        FindIf(Operations, [&](const OperationRow& Known) { return SameName(Word, Known.Word); });
    if (Row != nullptr && Row->Op == BcfgOpDump) {
      mRequest.Op = BcfgOpDump;
      return mCall.Expect(AtMost(2));
    }
    if (mCall.Has(u"-v")) {
      mStatus = mCall.Refuse(Msg::InvalidArgument, u"-v (without dump)");
    }
    if (Row == nullptr) {
      return mCall.Refuse(Msg::InvalidArgument, Word);
    }
    if (mWords.size() < Row->Operands) {
      mStatus = mCall.Refuse(Msg::TooFewArguments);
    }
    mRequest.Op = Row->Op;
    mRequest.Position = TRY(TakeNumber());
    return Row->Op == BcfgOpRemove || Row->Op == BcfgOpMove ? ReadPositions() : ReadNewOption();
  }

  SHELL_STATUS ReadPositions() {
    ExpectPosition(mRequest.Position < mOptionCount);
    if (mRequest.Op == BcfgOpMove) {
      mRequest.NewPosition = TRY(TakeNumber());
      ExpectPosition(mRequest.NewPosition < mOptionCount && mRequest.NewPosition != mRequest.Position);
    }
    return SHELL_SUCCESS;
  }

  SHELL_STATUS ReadNewOption() {
    if (mRequest.Op == BcfgOpAddHandle) {
      mRequest.HandleNumber = TRY(TakeNumber(UINT16_MAX));
    } else {
      mRequest.FileName = TakeWord();
    }
    mRequest.Description = TakeWord();
    return SHELL_SUCCESS;
  }

  const Invocation& mCall;
  UINTN mOptionCount;
  std::span<const ZStringView> mWords;
  BcfgRequest mRequest;
  SHELL_STATUS mStatus = SHELL_SUCCESS;
};

Result<LOAD_OPTION_TYPE> SelectedType(const Invocation& Call) {
  TRY(Call.Expect(AtLeast(Call.Has(u"-opt") ? 1 : 2)));
  if (SameName(Call.Arguments()[0], u"driver")) {
    return LoadOptionTypeDriver;
  }
  if (SameName(Call.Arguments()[0], u"boot")) {
    return LoadOptionTypeBoot;
  }
  return Call.Refuse(Msg::NoListSelected);
}

Result<OptionList> ReadList(const Invocation& Call, LOAD_OPTION_TYPE Type) {
  Result<OptionOrder> Order = ReadOptionOrder(OrderVariableName(Type));
  if (!Order && Order.error() != EFI_OUT_OF_RESOURCES) {
    return Call.Refuse(Msg::CannotRead, OrderVariableName(Type));
  }
  return OptionList{Type, TRY(std::move(Order))};
}

SHELL_STATUS CarryOut(const Invocation& Call, OptionList& List, const BcfgRequest& Request) {
  const auto Add = [&](const Result<DevicePath>& Path) {
    return Path ? BcfgAddOption(Call, List, Request.Position, Request.Description, *Path)
                : ToShellStatus(Path.error());
  };
  switch (Request.Op) {
    case BcfgOpDump: return BcfgDumpOptions(Call, List, Call.Has(u"-v"));
    case BcfgOpAdd: return Add(PathOfFile(Call, Request.FileName));
    case BcfgOpAddPath: return Add(ShortPathOfFile(Call, Request.FileName));
    case BcfgOpAddHandle: return Add(PathOfHandle(Call, List.Type, Request.HandleNumber));
    case BcfgOpRemove: return BcfgRemoveOption(Call, List, Request.Position);
    case BcfgOpMove: return BcfgMoveOption(Call, List, Request.Position, Request.NewPosition);
    case BcfgOpOptionData: return BcfgSetOptionFromText(Call, List, *Call.Value(u"-opt"));
  }
}

SHELL_STATUS BcfgCommandHandler(Invocation& Call) {
  const bool LacksOptionText = Call.Has(u"-opt") && !Call.Value(u"-opt");
  if (LacksOptionText) {
    Call.Complain(Msg::MissingFlagValue, u"-opt");
  }
  const LOAD_OPTION_TYPE Type = TRY(SelectedType(Call));
  if (LacksOptionText) {
    return SHELL_INVALID_PARAMETER;
  }
  OptionList List = TRY(ReadList(Call, Type));
  const BcfgRequest CurrentOperation = TRY(RequestParser(Call, List.Order.size()).Parse());
  return CarryOut(Call, List, CurrentOperation);
}

}  // namespace

constexpr CommandDescription BcfgCommand{
    .Name = u"bcfg",
    .Handler = BcfgCommandHandler,
    .Help = {Msg::BcfgPage, Page},
    .Switches = Switches,
    .AffectsLastError = false,
};

}  // namespace shell::bcfg
