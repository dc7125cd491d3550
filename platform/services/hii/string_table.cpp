#include "services/hii/string_table.h"

#include "base/text.h"

namespace services {
namespace {

constexpr UINTN MaxStringId = UINT16_MAX;

// The eight block types that hold strings are the first of them plus these flags.
constexpr UINT8 HasFont = 0x01;
constexpr UINT8 HasCount = 0x02;
constexpr UINT8 IsUcs2 = 0x04;

// What a block takes beyond its text, at most: its type, a font and a terminator.
constexpr UINTN BlockOverhead = 4;

void WriteSkip(Answer& Output, UINT16 Count) {
  if (Count != 0) {
    Output.Write(EFI_HII_SIBT_SKIP2);
    Output.Write(Count);
  }
}

}  // namespace

Result<StringTable> StringTable::Parse(ByteSpan Package) {
  const auto Header = TRY(ReadAt<EFI_HII_STRING_PACKAGE_HDR>(Package));
  ByteReader Blocks(Package);
  StringTable Table;
  Table.mPackage = Package;
  Table.mHeader = TRY(Blocks.Take(Header.StringInfoOffset));

  ByteReader Front(Table.mHeader);
  TRY(Front.Skip(sizeof(Header)));
  Table.mSecondaryLanguages = TRY(Front.ReadString8());
  Table.mLanguage = TakeUntil(Table.mSecondaryLanguages, ';');

  for (;;) {
    const auto BlockType = TRY(Blocks.Read<UINT8>());
    if (BlockType == EFI_HII_SIBT_END) {
      return Table;
    }
    TRY(Table.ReadBlock(Blocks, BlockType));
  }
}

EFI_STATUS StringTable::ReadBlock(ByteReader& Blocks, UINT8 BlockType) {
  if (BlockType >= EFI_HII_SIBT_STRING_SCSU && BlockType <= EFI_HII_SIBT_STRINGS_UCS2_FONT) {
    return ReadStrings(Blocks, BlockType);
  }
  switch (BlockType) {
    case EFI_HII_SIBT_DUPLICATE: return ReadDuplicate(Blocks);
    case EFI_HII_SIBT_SKIP1: return Skip(TRY(Blocks.Read<UINT8>()));
    case EFI_HII_SIBT_SKIP2: return Skip(TRY(Blocks.Read<UINT16>()));
    case EFI_HII_SIBT_EXT1:
    case EFI_HII_SIBT_EXT2:
    case EFI_HII_SIBT_EXT4: return ReadExtension(Blocks, BlockType);
    default: return EFI_INVALID_PARAMETER;
  }
}

EFI_STATUS StringTable::ReadStrings(ByteReader& Blocks, UINT8 BlockType) {
  const UINT8 Font = (BlockType & HasFont) != 0 ? TRY(Blocks.Read<UINT8>()) : 0;
  const UINT16 Count = (BlockType & HasCount) != 0 ? TRY(Blocks.Read<UINT16>()) : 1;
  for (UINTN Index = 0; Index < Count; ++Index) {
    const ByteSpan Text =
        (BlockType & IsUcs2) != 0 ? TRY(Blocks.ReadString16()).Bytes() : BytesOf(TRY(Blocks.ReadString8()));
    TRY(Add(Text, static_cast<UINT8>(BlockType & ~HasCount), Font));
  }
  return EFI_SUCCESS;
}

EFI_STATUS StringTable::ReadDuplicate(ByteReader& Blocks) {
  const auto Id = TRY(Blocks.Read<EFI_STRING_ID>());
  if (!Has(Id)) {
    return EFI_INVALID_PARAMETER;
  }
  const Entry& Original = mEntries[Id - 1];
  return Add(Original.Text, Original.BlockType, Original.Font);
}

// An extension takes no id. It is kept unread, so that an export loses no font that a string refers to.
EFI_STATUS StringTable::ReadExtension(ByteReader& Blocks, UINT8 BlockType) {
  const UINTN Start = Blocks.Position() - sizeof(BlockType);
  TRY(Blocks.Skip(sizeof(UINT8)));
  UINT32 Length = 0;
  CopyBytes(MutableBytesOf(Length), TRY(Blocks.Take(UINTN{1} << (BlockType - EFI_HII_SIBT_EXT1))));

  const UINTN HeaderSize = Blocks.Position() - Start;
  if (Length < HeaderSize) {
    return EFI_INVALID_PARAMETER;
  }
  TRY(Blocks.Skip(Length - HeaderSize));
  return mExtensions.Append(mPackage.subspan(Start, Length));
}

EFI_STATUS StringTable::Add(ByteSpan Text, UINT8 BlockType, UINT8 Font) {
  TRY(Skip(1));
  mEntries.back() = {Text, 0, BlockType, Font};
  mTextSize += Text.size();
  return EFI_SUCCESS;
}

EFI_STATUS StringTable::Skip(UINTN Count) {
  return LastId() + Count > MaxStringId ? EFI_INVALID_PARAMETER : mEntries.Resize(LastId() + Count);
}

bool StringTable::Has(EFI_STRING_ID Id) const {
  return Id != 0 && Id <= LastId() && mEntries[Id - 1].BlockType != 0;
}

void StringTable::WriteString(Answer& Output, EFI_STRING_ID Id) const {
  const Entry& Found = mEntries[Id - 1];
  if ((Found.BlockType & IsUcs2) != 0) {
    Output.WriteBytes(Found.Text);
  } else {
    // Compressed text is read in the state that SCSU starts in, where a byte is a Latin-1 character.
    for (const CHAR16 Character : Found.Text) {
      Output.Write(Character);
    }
  }
  Output.Write(u'\0');
}

EFI_STATUS StringTable::Set(EFI_STRING_ID Id, std::u16string_view Text) {
  const ByteSpan Bytes = BytesOf(Text);
  const UINTN TextSize = mTextSize - (Has(Id) ? mEntries[Id - 1].Text.size() : 0) + Bytes.size();

  // Whatever is set must still fit a package when it is exported.
  if (mPackage.size() + TextSize + MaxStringId * BlockOverhead > EFI_HII_PACKAGE_HEADER::MaxLength) {
    return EFI_OUT_OF_RESOURCES;
  }
  Owned<void> Storage;
  if (!Bytes.empty()) {
    Storage.reset(AllocatePoolCopy(Bytes.size(), Bytes.data()));
    if (!Storage) {
      return EFI_OUT_OF_RESOURCES;
    }
  }
  TRY(mEntries.Resize(std::max<UINTN>(LastId(), Id)));
  Entry& Target = mEntries[Id - 1];
  if (Target.SetText == 0) {
    TRY(mSetTexts.Append(nullptr));
    Target.SetText = static_cast<UINT32>(mSetTexts.size());
  }

  Owned<void>& Kept = mSetTexts[Target.SetText - 1];
  Kept = std::move(Storage);
  Target.Text = BytesAt(Kept.get(), Bytes.size());
  Target.BlockType |= EFI_HII_SIBT_STRING_UCS2;
  mTextSize = TextSize;
  mChanged = true;
  mBodySize.reset();
  return EFI_SUCCESS;
}

void StringTable::WritePackage(Answer& Output) const {
  if (!mChanged) {
    Output.WriteBytes(mPackage);
    return;
  }
  Output.Write(EFI_HII_PACKAGE_HEADER::Of(EFI_HII_PACKAGE_STRINGS, PackageSize()));
  WriteBody(Output);
}

UINTN StringTable::PackageSize() const {
  if (!mChanged) {
    return mPackage.size();
  }
  if (!mBodySize) {
    mBodySize = Answer::Measure([this](Answer& Counter) { WriteBody(Counter); });
  }
  return sizeof(EFI_HII_PACKAGE_HEADER) + *mBodySize;
}

void StringTable::WriteBody(Answer& Output) const {
  Output.WriteBytes(mHeader.subspan(sizeof(EFI_HII_PACKAGE_HEADER)));
  for (const ByteSpan Extension : mExtensions) {
    Output.WriteBytes(Extension);
  }
  UINT16 Skipped = 0;
  for (const Entry& Next : mEntries) {
    if (Next.BlockType == 0) {
      ++Skipped;
      continue;
    }
    WriteSkip(Output, std::exchange(Skipped, 0));
    Output.Write(Next.BlockType);
    if ((Next.BlockType & HasFont) != 0) {
      Output.Write(Next.Font);
    }
    Output.WriteBytes(Next.Text);
    (Next.BlockType & IsUcs2) != 0 ? Output.Write(u'\0') : Output.Write('\0');
  }
  WriteSkip(Output, Skipped);
  Output.Write(EFI_HII_SIBT_END);
}

}  // namespace services
