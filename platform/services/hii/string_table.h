// The strings of one string package, indexed by id so that a lookup takes constant time. The table points
// into the package's bytes, which must outlive it, and owns only the strings that were set later.
#pragma once

#include <optional>

#include "base/byte_reader.h"
#include "base/vector.h"
#include "services/common/answer.h"
#include "uefi/hii.h"

namespace services {

class StringTable {
public:
  // EFI_INVALID_PARAMETER for a package that is not well formed.
  static Result<StringTable> Parse(ByteSpan Package);

  // The package's language, and the ';'-separated list of the others that it can stand in for.
  std::string_view Language() const { return mLanguage; }
  std::string_view SecondaryLanguages() const { return mSecondaryLanguages; }

  // Ids that the package skips count too.
  UINTN LastId() const { return mEntries.size(); }
  bool Has(EFI_STRING_ID Id) const;

  // As UCS-2 with a terminator. The table must have the string.
  void WriteString(Answer& Output, EFI_STRING_ID Id) const;

  // Id is not 0.
  EFI_STATUS Set(EFI_STRING_ID Id, std::u16string_view Text);

  // Byte for byte as it came, until a string is set.
  void WritePackage(Answer& Output) const;
  // What WritePackage writes, in bytes.
  UINTN PackageSize() const;

private:
  // Nothing in it needs destroying, so taking a table apart writes nothing to its entries, of which a large
  // package has thousands.
  struct Entry {
    ByteSpan Text;        // without its terminator
    UINT32 SetText = 0;   // one more than its place in mSetTexts, for a string that was set later
    UINT8 BlockType = 0;  // of a block that holds just this string; 0 where the id has none
    UINT8 Font = 0;
  };

  EFI_STATUS ReadBlock(ByteReader& Blocks, UINT8 BlockType);
  EFI_STATUS ReadStrings(ByteReader& Blocks, UINT8 BlockType);
  EFI_STATUS ReadDuplicate(ByteReader& Blocks);
  EFI_STATUS ReadExtension(ByteReader& Blocks, UINT8 BlockType);
  EFI_STATUS Add(ByteSpan Text, UINT8 BlockType, UINT8 Font);
  EFI_STATUS Skip(UINTN Count);
  void WriteBody(Answer& Output) const;

  ByteSpan mPackage;
  ByteSpan mHeader;  // all that precedes the first block
  std::string_view mLanguage;
  std::string_view mSecondaryLanguages;
  Vector<Entry> mEntries;  // id 1 first
  Vector<Owned<void>> mSetTexts;
  Vector<ByteSpan> mExtensions;
  UINTN mTextSize = 0;
  bool mChanged = false;
  // Of the body as written since the last change: a list is measured far more often than it changes.
  mutable std::optional<UINTN> mBodySize;
};

}  // namespace services
