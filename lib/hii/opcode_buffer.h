// Building the statements of a form at run time. A buffer remembers its first failure, which comes out when
// the form is updated (hii/form_update.h):
//
//   HII_OPCODE_BUFFER Body;
//   HiiAppendSubtitleOpCode(Body, Msg::Blank);
//   HiiAppendActionOpCode(Body, {.Id = 0x1000, .Prompt = Msg::Continue, .Flags = EFI_IFR_FLAG_CALLBACK});
//   return HiiUpdateFormBetweenLabels(HiiHandle, {.FormSet = &Guid, .Form = 1, .StartLabel = 1}, Body);
#pragma once

#include "base/byte_writer.h"
#include "hii/opcode_encoding.h"

class HII_OPCODE_BUFFER {
public:
  void Append(const EncodedOpCode& OpCode) { mWriter.WriteBytes(OpCode.Bytes()); }
  void Append(const HII_OPCODE_BUFFER& Other);

  // Gives the opcodes, or the failure.
  Result<ByteSpan> Bytes() const;

private:
  ByteWriter mWriter;
  EFI_STATUS mInherited = EFI_SUCCESS;
};

void HiiAppendEndOpCode(HII_OPCODE_BUFFER& Target);
void HiiAppendGuidOpCode(HII_OPCODE_BUFFER& Target, const EFI_GUID& Guid, ByteSpan Data);

// With Scope, the statements up to the next END opcode are nested in the subtitle.
void HiiAppendSubtitleOpCode(HII_OPCODE_BUFFER& Target, StringId Prompt, StringId Help = {}, UINT8 Flags = 0,
                             bool Scope = false);

void HiiAppendActionOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, StringId Config = {});
void HiiAppendGotoOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, EFI_FORM_ID Form);
void HiiAppendGotoTargetOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question,
                               const IfrTarget& Destination);

// A question with options or defaults gets a scope that holds them.
void HiiAppendCheckBoxOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 Flags = 0,
                             const HII_OPCODE_BUFFER* Defaults = nullptr);
void HiiAppendNumericOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 Flags,
                            const NumericLimits& Limits, const HII_OPCODE_BUFFER* Defaults = nullptr);
void HiiAppendStringOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 MinSize,
                           UINT8 MaxSize, UINT8 Flags = 0, const HII_OPCODE_BUFFER* Defaults = nullptr);
void HiiAppendOneOfOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 Flags,
                          const HII_OPCODE_BUFFER& Options, const HII_OPCODE_BUFFER* Defaults = nullptr);
void HiiAppendOrderedListOpCode(HII_OPCODE_BUFFER& Target, const IfrQuestion& Question, UINT8 MaxContainers,
                                const HII_OPCODE_BUFFER& Options, UINT8 Flags = 0,
                                const HII_OPCODE_BUFFER* Defaults = nullptr);

void HiiAppendOneOfOptionOpCode(HII_OPCODE_BUFFER& Options, StringId Text, UINT8 Flags, UINT8 Type,
                                UINT64 Value);
