// The bytes of a load option's variable: checking and reading them, and making them.
#pragma once

#include "base/text_view.h"
#include "base/vector.h"
#include "device_path/view.h"
#include "uefi/load_option.h"

// The parts of an option, for those who must cope with a path list that is empty or malformed.
struct LoadOptionParts {
  // A part that runs past the end gives EFI_INVALID_PARAMETER.
  static Result<LoadOptionParts> Split(ByteSpan Bytes);

  UINT32 Attributes = 0;
  PackedText Description;
  ByteSpan FilePathList;
  ByteSpan OptionalData;
  ByteSpan FixedPart;
};

// It points into the bytes that it was made from.
struct LoadOptionView {
  // A malformed option gives EFI_INVALID_PARAMETER.
  static Result<LoadOptionView> Parse(ByteSpan Bytes);

  UINT32 Attributes = 0;
  PackedText Description;
  DevicePathView FilePath;
  ByteSpan OptionalData;
  ByteSpan FixedPart;  // all that precedes the optional data, with whatever follows the path in its list
};

inline bool BmCheckLoadOptionBytes(ByteSpan Bytes) { return LoadOptionView::Parse(Bytes).has_value(); }

// A path of more than 65,535 bytes gives EFI_INVALID_PARAMETER.
Result<Buffer> EncodeLoadOption(UINT32 Attributes, std::u16string_view Description, DevicePathView FilePath,
                                ByteSpan OptionalData = {});
