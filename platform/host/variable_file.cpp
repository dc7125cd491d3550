/*
 * Keeps non-volatile variables in a journal from one run to the next. The constructor replays the
 * old records in the order they were written, writes what the store then holds to a new file, and
 * renames that over the old one. After that, Persist appends to the same stream.
 */
#include "host/variable_file.h"

#include <optional>

#include "host/core/core.h"

namespace host {
namespace {

// The name follows, without a terminator, and then the data.
struct RecordHeader {
  static constexpr UINT32 Expected = Signature32("KVAR");

  UINT32 Signature;
  EFI_GUID Vendor;
  UINT32 Attributes;
  UINT32 NameLength;
  UINT32 DataSize;
};
// 4 + 16 + 3 * 4 bytes leave no room for padding, so the struct can be read and written as raw
// bytes.
static_assert(sizeof(RecordHeader) == 32);

template <class T>
void Read(std::istream& File, std::span<T> Items) {
  File.read(reinterpret_cast<char*>(Items.data()), static_cast<std::streamsize>(Items.size_bytes()));
}

template <class T>
void Write(std::ostream& File, std::span<T> Items) {
  File.write(reinterpret_cast<const char*>(Items.data()), static_cast<std::streamsize>(Items.size_bytes()));
}

// Nothing at the end of the file, or at a record that was cut short while it was being written.
std::optional<StoredVariable> ReadRecord(std::istream& File, const std::filesystem::path& Path) {
  RecordHeader Header{};
  Read(File, std::span(&Header, 1));
  // Also the way out on a first run, when the file could not be opened because there is none.
  if (!File) {
    return std::nullopt;
  }
  // Checked before the buffers are allocated, so that a damaged length cannot ask for gigabytes.
  // Widening to UINTN keeps a NameLength of 0x80000000 from wrapping to 0 when doubled.
  if (Header.Signature != RecordHeader::Expected || Header.NameLength == 0 ||
      UINTN{Header.NameLength} * sizeof(CHAR16) + Header.DataSize > Variables::LargestVariable) {
    throw std::runtime_error(Path.string() + " is damaged");
  }
  StoredVariable Variable{std::u16string(Header.NameLength, u'\0'), Header.Vendor, Header.Attributes,
                          std::vector<UINT8>(Header.DataSize)};
  Read(File, std::span(Variable.Name));
  Read(File, std::span(Variable.Data));
  return File ? std::optional(std::move(Variable)) : std::nullopt;
}

void WriteRecord(std::ostream& File, const StoredVariable& Variable) {
  const RecordHeader Header{RecordHeader::Expected, Variable.Vendor, Variable.Attributes,
                            static_cast<UINT32>(Variable.Name.size()),
                            static_cast<UINT32>(Variable.Data.size())};
  Write(File, std::span(&Header, 1));
  Write(File, std::span(Variable.Name));
  Write(File, std::span(Variable.Data));
}

}  // namespace

VariableFile::VariableFile(Machine& Owner, const std::filesystem::path& Folder) : mMachine(Owner) {
  Variables& Store = Owner.Internals().VariableStore;
  std::filesystem::create_directories(Folder);
  const std::filesystem::path Path = Folder / "variables";
  std::ifstream Old(Path, std::ios::binary);
  // A missing file is a first run. One that exists but cannot be opened must not pass for empty,
  // or the rename below would replace its contents.
  if (!Old && std::filesystem::exists(Path)) {
    throw std::runtime_error("cannot read " + Path.string());
  }
  while (std::optional<StoredVariable> Variable = ReadRecord(Old, Path)) {
    Store.Store(std::move(*Variable));
  }

  const std::filesystem::path Compacted = Folder / "variables.new";
  mJournal.open(Compacted, std::ios::binary);
  for (const StoredVariable& Variable : Store.NonVolatile()) {
    WriteRecord(mJournal, Variable);
  }
  // Flushed before the rename, so that a failed write leaves the old file in place.
  if (!mJournal.flush()) {
    throw std::runtime_error("cannot write " + Compacted.string());
  }
  // The open stream follows the file to its new name, so later records land in "variables".
  std::filesystem::rename(Compacted, Path);

  Store.Persist = [this](const StoredVariable& Variable) {
    WriteRecord(mJournal, Variable);
    // Flushing after each record lets the store learn at once whether the write succeeded.
    return mJournal.flush().good();
  };
}

// The store outlives this device, and its callback holds `this`.
VariableFile::~VariableFile() { mMachine.Internals().VariableStore.Persist = nullptr; }

}  // namespace host
