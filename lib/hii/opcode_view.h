// Looking at IFR opcodes. An opcode gives its fields only if it is long enough to hold them:
//
//   for (const OpCodeView OpCode : TRY(OpCodeSequence::Parse(Bytes))) {
//     if (const auto Form = OpCode.As<EFI_IFR_FORM>()) { ... }
//   }
#pragma once

#include <optional>

#include "hii/record_sequence.h"
#include "uefi/ifr.h"

struct NumericLimits {
  UINT64 Minimum = 0;
  UINT64 Maximum = 0;
  UINT64 Step = 0;
};

class OpCodeView {
public:
  using HeaderType = EFI_IFR_OP_HEADER;

  // Bytes are at least the header.
  explicit OpCodeView(ByteSpan Bytes) : mBytes(Bytes) {}

  // For an opcode that comes without a size, as those in the browser's records do.
  static OpCodeView From(const EFI_IFR_OP_HEADER* Header) {
    return OpCodeView(BytesAt(Header, std::max(Header->Length(), sizeof(*Header))));
  }

  const EFI_IFR_OP_HEADER* Raw() const { return reinterpret_cast<const EFI_IFR_OP_HEADER*>(mBytes.data()); }
  UINT8 Code() const { return Raw()->OpCode; }
  bool OpensScope() const { return Raw()->OpensScope(); }
  ByteSpan Bytes() const { return mBytes; }

  // What follows the first Offset bytes, which is nothing if the opcode is shorter.
  ByteSpan BytesAfter(UINTN Offset) const { return mBytes.subspan(std::min(Offset, mBytes.size())); }

  // Whether it is of Layout's kind and holds all of Layout's fields.
  template <typename Layout>
  bool Is() const {
    const bool Fits = Code() == Layout::Code && mBytes.size() >= sizeof(Layout);
    if constexpr (requires { Layout::Extension; }) {
      return Fits && IsExtension(Layout::Extension);
    }
    return Fits;
  }

  template <typename Layout>
  std::optional<Layout> As() const {
    return Is<Layout>() ? std::optional(LoadUnaligned<Layout>(mBytes.data())) : std::nullopt;
  }

  // The bytes from Offset on as a Layout, whatever the opcode's kind; fields beyond its end are zero.
  template <typename Layout>
  Layout Padded(UINTN Offset = 0) const {
    Layout Fields{};
    CopyBytes(MutableBytesOf(Fields), BytesAfter(Offset));
    return Fields;
  }

  // What every statement, and every question, begins with.
  auto Statement() const { return Padded<EFI_IFR_STATEMENT_HEADER>(sizeof(EFI_IFR_OP_HEADER)); }
  auto Question() const { return Padded<EFI_IFR_QUESTION_HEADER>(sizeof(EFI_IFR_OP_HEADER)); }

  // Of a numeric or a one-of, zero-extended.
  NumericLimits Limits() const;

  // Of an option.
  auto OptionValue() const { return Padded<EFI_IFR_TYPE_VALUE>(sizeof(EFI_IFR_ONE_OF_OPTION)); }

  // Whether it is a form set with this GUID among its classes.
  bool IsFormSetOfClass(const EFI_GUID& Class) const;

private:
  bool IsExtension(IFR_EXTENSION_OP Kind) const;

  ByteSpan mBytes;
};

using OpCodeSequence = RecordSequence<OpCodeView>;
