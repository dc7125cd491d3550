#include "hii/opcode_buffer.h"

namespace {

void AppendQuestion(HII_OPCODE_BUFFER& Target, EncodedOpCode Question, const HII_OPCODE_BUFFER* Options,
                    const HII_OPCODE_BUFFER* Defaults) {
  const bool Scope = Options != nullptr || Defaults != nullptr;
  Target.Append(Question.OpenScope(Scope));
  for (const HII_OPCODE_BUFFER* Nested : {Options, Defaults}) {
    if (Nested != nullptr) {
      Target.Append(*Nested);
    }
  }
  if (Scope) {
    HiiAppendEndOpCode(Target);
  }
}

}  // namespace

void HII_OPCODE_BUFFER::Append(const HII_OPCODE_BUFFER& Other) {
  if (const Result<ByteSpan> OpCodes = Other.Bytes()) {
    mWriter.WriteBytes(*OpCodes);
  } else {
    mInherited = OpCodes.error();
  }
}

Result<ByteSpan> HII_OPCODE_BUFFER::Bytes() const {
  TRY(mInherited);
  TRY(mWriter.Status());
  return mWriter.Bytes();
}

void HiiAppendEndOpCode(HII_OPCODE_BUFFER& Target) { Target.Append(EncodeEnd()); }

void HiiAppendGuidOpCode(HII_OPCODE_BUFFER& Target, const EFI_GUID& Guid, ByteSpan Data) {
  ASSERT(sizeof(EFI_IFR_GUID) + Data.size() <= EFI_IFR_OP_HEADER::MaxLength);
  Target.Append(EncodedOpCode(EFI_IFR_GUID{{}, Guid}).AddBytes(Data));
}

void HiiAppendSubtitleOpCode(HII_OPCODE_BUFFER& Target, StringId Prompt, StringId Help, UINT8 Flags,
                             bool Scope) {
  Target.Append(EncodeSubtitle(Prompt, Help, Flags).OpenScope(Scope));
}

void HiiAppendActionOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, StringId Config) {
  Target.Append(EncodeAction(Question, Config));
}

void HiiAppendGotoOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, EFI_FORM_ID Form) {
  HiiAppendGotoTargetOpCode(Target, Question, {.Form = Form});
}

void HiiAppendGotoTargetOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question,
                               const IfrTarget& Destination) {
  Target.Append(EncodeGoto(Question, Destination));
}

void HiiAppendCheckBoxOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 Flags,
                             const HII_OPCODE_BUFFER* Defaults) {
  AppendQuestion(Target, EncodeCheckBox(Question, Flags), nullptr, Defaults);
}

void HiiAppendNumericOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 Flags,
                            const NumericLimits& Limits, const HII_OPCODE_BUFFER* Defaults) {
  AppendQuestion(Target, EncodeNumeric(Question, Flags, Limits), nullptr, Defaults);
}

void HiiAppendStringOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 MinSize,
                           UINT8 MaxSize, UINT8 Flags, const HII_OPCODE_BUFFER* Defaults) {
  AppendQuestion(Target, EncodeString(Question, MinSize, MaxSize, Flags), nullptr, Defaults);
}

void HiiAppendOneOfOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 Flags,
                          const HII_OPCODE_BUFFER& Options, const HII_OPCODE_BUFFER* Defaults) {
  AppendQuestion(Target, EncodeOneOf(Question, Flags, {}), &Options, Defaults);
}

void HiiAppendOrderedListOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 MaxContainers,
                                const HII_OPCODE_BUFFER& Options, UINT8 Flags,
                                const HII_OPCODE_BUFFER* Defaults) {
  AppendQuestion(Target, EncodeOrderedList(Question, MaxContainers, Flags), &Options, Defaults);
}

void HiiAppendOneOfOptionOpCode(HII_OPCODE_BUFFER& Options, StringId Text, UINT8 Flags, UINT8 Type,
                                UINT64 Value) {
  Options.Append(EncodeOption(Text, Flags, Type, Value));
}
