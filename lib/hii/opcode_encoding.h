// How each IFR opcode is encoded. The forms that the compiler builds (hii/static_form.h) and those built at
// run time (hii/opcode_buffer.h) are both written with these.
#pragma once

#include "base/assert.h"
#include "hii/message.h"
#include "hii/opcode_view.h"

// What all questions have: `{.Id = 0x1000, .Prompt = Msg::Continue, .Flags = EFI_IFR_FLAG_CALLBACK}`.
struct IfrQuestion {
  EFI_QUESTION_ID Id = 0;
  StringId Prompt;
  StringId Help;
  UINT8 Flags = 0;
  EFI_VARSTORE_ID VarStore = 0;
  UINT16 Offset = 0;
};

// Where a goto leads. What is left out is the current one; form 0 is a form set's first.
struct IfrTarget {
  EFI_FORM_ID Form = 0;
  EFI_QUESTION_ID Question = 0;
  std::optional<EFI_GUID> FormSet;
  StringId DevicePath;
};

// The label that ends most of the regions that are filled at run time.
inline constexpr UINT16 EndOfRegionLabel = 0xFFFF;

// One opcode. Its header counts whatever is added to it.
class EncodedOpCode {
public:
  // The first Length bytes of Fields, whose header need not be filled in.
  template <typename Layout>
  constexpr explicit EncodedOpCode(const Layout& Fields, UINTN Length = sizeof(Layout)) {
    const auto Source = std::bit_cast<std::array<UINT8, sizeof(Layout)>>(Fields);
    Start(Layout::Code, ByteSpan(Source).first(Length));
  }

  constexpr EncodedOpCode& AddBytes(ByteSpan Extension) {
    for (const UINT8 Byte : Extension) {
      mBytes[Length()] = Byte;
      ++mBytes[LengthIndex];
    }
    return *this;
  }

  // The low Width bytes of Value.
  constexpr EncodedOpCode& AddNumber(UINT64 Value, UINTN Width) {
    const auto Source = std::bit_cast<std::array<UINT8, sizeof(Value)>>(Value);
    return AddBytes(ByteSpan(Source).first(Width));
  }

  constexpr EncodedOpCode& OpenScope(bool Scope = true) {
    mBytes[LengthIndex] = EFI_IFR_OP_HEADER::Of(mBytes[0], Length(), Scope).LengthAndScope;
    return *this;
  }

  constexpr ByteSpan Bytes() const { return ByteSpan(mBytes).first(Length()); }

private:
  static constexpr UINTN LengthIndex = offsetof(EFI_IFR_OP_HEADER, LengthAndScope);

  constexpr UINTN Length() const { return mBytes[LengthIndex] & EFI_IFR_OP_HEADER::MaxLength; }
  constexpr void Start(UINT8 Code, ByteSpan Fields) {
    mBytes = {Code, sizeof(EFI_IFR_OP_HEADER)};
    AddBytes(Fields.subspan(sizeof(EFI_IFR_OP_HEADER)));
  }

  std::array<UINT8, EFI_IFR_OP_HEADER::MaxLength> mBytes;
};

namespace detail {

// A broken rule stops the compiler, or is an assertion at run time.
#define IFR_REQUIRE(...) ((__VA_ARGS__) ? void() : ASSERT(__VA_ARGS__))

constexpr EFI_IFR_QUESTION_HEADER EncodeQuestion(const IfrQuestion& Question, UINT8 FurtherFlags = 0) {
  const UINT8 AllowedFlags =
      EFI_IFR_FLAG_READ_ONLY | EFI_IFR_FLAG_CALLBACK | EFI_IFR_FLAG_RESET_REQUIRED | FurtherFlags;
  IFR_REQUIRE((Question.Flags & ~AllowedFlags) == 0);
  return {{Question.Prompt.Value, Question.Help.Value},
          Question.Id,
          Question.VarStore,
          Question.Offset,
          Question.Flags};
}

constexpr EncodedOpCode WithLimits(EncodedOpCode OpCode, UINT8 Flags, const NumericLimits& Limits) {
  for (const UINT64 Limit : {Limits.Minimum, Limits.Maximum, Limits.Step}) {
    OpCode.AddNumber(Limit, IfrNumericWidth(Flags));
  }
  return OpCode;
}

}  // namespace detail

constexpr EncodedOpCode EncodeEnd() { return EncodedOpCode(EFI_IFR_END{}); }

// Layout is IFR_LABEL, IFR_CLASS or IFR_SUBCLASS.
template <typename Layout>
constexpr EncodedOpCode EncodeExtension(UINT16 Number) {
  return EncodedOpCode(Layout{{}, gIfrExtensionGuid, Layout::Extension, Number});
}

constexpr EncodedOpCode EncodeSubtitle(StringId Prompt, StringId Help, UINT8 Flags) {
  IFR_REQUIRE((Flags & ~EFI_IFR_FLAGS_HORIZONTAL) == 0);
  return EncodedOpCode(EFI_IFR_SUBTITLE{{}, {Prompt.Value, Help.Value}, Flags});
}

constexpr EncodedOpCode EncodeAction(const IfrQuestion& Question, StringId Config) {
  return EncodedOpCode(EFI_IFR_ACTION{{}, detail::EncodeQuestion(Question), Config.Value});
}

// As short as the target allows.
constexpr EncodedOpCode EncodeGoto(const IfrQuestion& Question, const IfrTarget& Target) {
  const UINTN Length = Target.DevicePath      ? sizeof(EFI_IFR_REF)
                       : Target.FormSet       ? offsetof(EFI_IFR_REF, DevicePath)
                       : Target.Question != 0 ? offsetof(EFI_IFR_REF, FormSetId)
                                              : offsetof(EFI_IFR_REF, QuestionId);
  const EFI_IFR_REF Fields{{},
                           detail::EncodeQuestion(Question),
                           Target.Form,
                           Target.Question,
                           Target.FormSet.value_or(EFI_GUID{}),
                           Target.DevicePath.Value};
  return EncodedOpCode(Fields, Length);
}

constexpr EncodedOpCode EncodeCheckBox(const IfrQuestion& Question, UINT8 Flags) {
  return EncodedOpCode(EFI_IFR_CHECKBOX{{}, detail::EncodeQuestion(Question), Flags});
}

constexpr EncodedOpCode EncodeNumeric(const IfrQuestion& Question, UINT8 Flags, const NumericLimits& Limits) {
  return detail::WithLimits(EncodedOpCode(EFI_IFR_NUMERIC{{}, detail::EncodeQuestion(Question), Flags}),
                            Flags, Limits);
}

constexpr EncodedOpCode EncodeString(const IfrQuestion& Question, UINT8 MinSize, UINT8 MaxSize, UINT8 Flags) {
  Flags &= EFI_IFR_STRING_MULTI_LINE;
  return EncodedOpCode(EFI_IFR_STRING{{}, detail::EncodeQuestion(Question), MinSize, MaxSize, Flags});
}

constexpr EncodedOpCode EncodeOneOf(const IfrQuestion& Question, UINT8 Flags, const NumericLimits& Limits) {
  const EFI_IFR_ONE_OF Fields{{}, detail::EncodeQuestion(Question, EFI_IFR_FLAG_OPTIONS_ONLY), Flags};
  return detail::WithLimits(EncodedOpCode(Fields), Flags, Limits);
}

constexpr EncodedOpCode EncodeOrderedList(const IfrQuestion& Question, UINT8 MaxContainers, UINT8 Flags) {
  return EncodedOpCode(EFI_IFR_ORDERED_LIST{
      {}, detail::EncodeQuestion(Question, EFI_IFR_FLAG_OPTIONS_ONLY), MaxContainers, Flags});
}

constexpr EncodedOpCode EncodeOption(StringId Text, UINT8 Flags, UINT8 Type, UINT64 Value) {
  IFR_REQUIRE(Type < EFI_IFR_TYPE_OTHER);
  Flags &= EFI_IFR_OPTION_DEFAULT | EFI_IFR_OPTION_DEFAULT_MFG;
  return EncodedOpCode(EFI_IFR_ONE_OF_OPTION{{}, Text.Value, Flags, Type})
      .AddNumber(Value, IfrValueWidth(Type));
}

#undef IFR_REQUIRE
