// Records that lie back to back and begin with their own length, as packages and opcodes do. The lengths
// are checked once, when the sequence is made; after that it can be walked without care.
#pragma once

#include "base/byte_reader.h"

// Record is made from its bytes, and names as `HeaderType` a header that has a `Length()`.
template <typename Record>
class RecordSequence {
  using Header = typename Record::HeaderType;

public:
  class Iterator {
  public:
    using value_type = Record;
    using difference_type = INTN;

    Iterator() = default;
    explicit Iterator(const UINT8* Position) : mPosition(Position) {}

    Record operator*() const { return Record(BytesAt(mPosition, Length())); }
    Iterator& operator++() { return *this = Iterator(mPosition + Length()); }
    Iterator operator++(int) { return std::exchange(*this, ++Iterator(*this)); }
    bool operator==(const Iterator&) const = default;

  private:
    UINTN Length() const { return LoadUnaligned<Header>(mPosition).Length(); }

    const UINT8* mPosition = nullptr;
  };

  constexpr RecordSequence() = default;

  // A record that is shorter than its header, or runs past the end, gives EFI_INVALID_PARAMETER.
  static Result<RecordSequence> Parse(ByteSpan Bytes) {
    for (ByteReader Reader(Bytes); !Reader.AtEnd();) {
      const UINTN Length = TRY(Reader.Peek<Header>()).Length();
      if (Length < sizeof(Header)) {
        return Failure(EFI_INVALID_PARAMETER);
      }
      TRY(Reader.Skip(Length));
    }
    return RecordSequence(Bytes);
  }

  ByteSpan Bytes() const { return mBytes; }
  bool empty() const { return mBytes.empty(); }
  Iterator begin() const { return Iterator(mBytes.data()); }
  Iterator end() const { return Iterator(mBytes.data() + mBytes.size()); }

  // The parts of this sequence around one of its own records.
  RecordSequence Before(Record Own) const { return RecordSequence(mBytes.first(OffsetOf(Own))); }
  RecordSequence StartingAt(Record Own) const { return RecordSequence(mBytes.subspan(OffsetOf(Own))); }
  RecordSequence After(Record Own) const {
    return RecordSequence(mBytes.subspan(OffsetOf(Own) + Own.Bytes().size()));
  }

private:
  explicit RecordSequence(ByteSpan Bytes) : mBytes(Bytes) {}
  UINTN OffsetOf(Record Own) const { return Own.Bytes().data() - mBytes.data(); }

  ByteSpan mBytes;
};
