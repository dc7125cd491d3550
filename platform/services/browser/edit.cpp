#include "services/browser/edit.h"

namespace services::browser {
namespace {

// A value on its way through the driver's callback.
class Proposal {
public:
  // A callback knows a text by its string id.
  static Result<Proposal> Of(const Statement& Question, ByteSpan Value, EFI_STRING_ID Text = 0) {
    Proposal Made;
    Made.mIsText = Question.ValueType() == EFI_IFR_TYPE_STRING;
    Made.mTextArgument.String = Text;
    TRY(Made.mBytes.Resize(std::max(Question.ValueWidth(), sizeof(EFI_IFR_TYPE_VALUE))));
    CopyBytes(Made.mBytes, Made.mIsText ? PackedText::In(Value).Bytes() : Value);
    return Made;
  }

  EFI_IFR_TYPE_VALUE& Argument() {
    return mIsText ? mTextArgument : *reinterpret_cast<EFI_IFR_TYPE_VALUE*>(mBytes.data());
  }
  void StoreIn(MutableByteSpan Place) const { CopyBytes(Place, mBytes); }

private:
  Buffer mBytes;
  bool mIsText = false;
  EFI_IFR_TYPE_VALUE mTextArgument{};
};

ByteSpan BytesOfInput(const Statement& Question, const FP_HII_VALUE& Input) {
  const UINT8 Type = Question.ValueType();
  const bool IsInBuffer = Type == EFI_IFR_TYPE_STRING || Type == EFI_IFR_TYPE_BUFFER;
  return IsInBuffer ? BytesAt(Input.Buffer, Input.BufferLen) : ByteSpan(Input.Value.Bytes);
}

// Whether the painter changed the value by itself, because the old one did not fit the options.
bool IsRepair(const Statement& Question, ByteSpan Old, ByteSpan New) {
  if (Question.ValueType() == EFI_IFR_TYPE_BUFFER) {
    return !std::ranges::is_permutation(Old, New);
  }
  return !Question.Options.empty() && std::ranges::none_of(Question.Options, [&](OpCodeView Option) {
    const EFI_IFR_TYPE_VALUE Offered = Option.OptionValue();
    return SameBytes(Old, ByteSpan(Offered.Bytes).first(std::min(Old.size(), sizeof(Offered))));
  });
}

}  // namespace

Result<FormDriver::Reply> ChangeValue(FormDriver Driver, Values& Current, const Statement& Question,
                                      const FP_HII_VALUE& Input) {
  const ByteSpan Wanted = BytesOfInput(Question, Input);
  Proposal Value = TRY(Proposal::Of(Question, Wanted, Input.Value.String));
  const Buffer Old = TRY(Buffer::CopyOf(Current.Of(Question)));
  // Refusing a repair would only make the painter ask again, for ever.
  const bool MayRefuse = !IsRepair(Question, Old, Wanted);

  FormDriver::Reply Answer = Driver.Call(EFI_BROWSER_ACTION_CHANGING, Question, Value.Argument());
  if (!Answer.Accepted && MayRefuse) {
    return Answer;
  }
  Value.StoreIn(Current.Of(Question));
  Answer = Driver.Call(EFI_BROWSER_ACTION_CHANGED, Question, Value.Argument());
  if (!Answer.Accepted && MayRefuse) {
    CopyBytes(Current.Of(Question), Old);
  } else {
    Current.MarkAsUsers(Question);
  }
  return Answer;
}

EFI_STATUS OpenQuestion(FormDriver Driver, Values& Current, const Statement& Question) {
  if (!Question.HasFlag(EFI_IFR_FLAG_CALLBACK)) {
    return EFI_SUCCESS;
  }
  Proposal Shown = TRY(Proposal::Of(Question, Current.Of(Question)));
  Driver.Call(EFI_BROWSER_ACTION_FORM_OPEN, Question, Shown.Argument());
  if (Question.ValueWidth() != 0 && !Current.IsStored(Question)) {
    Proposal Retrieved = TRY(Proposal::Of(Question, Current.Of(Question)));
    if (Driver.Call(EFI_BROWSER_ACTION_RETRIEVE, Question, Retrieved.Argument()).Accepted) {
      Retrieved.StoreIn(Current.Of(Question));
    }
  }
  return EFI_SUCCESS;
}

}  // namespace services::browser
