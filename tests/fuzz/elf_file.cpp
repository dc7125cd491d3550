#include "fuzz/elf_file.h"

#include <cstring>

std::optional<ElfFile> ElfFile::Open(const std::string& Name) {
  std::ifstream File(Name, std::ios::binary);
  Elf64_Ehdr Header{};
  if (!File.read(reinterpret_cast<char*>(&Header), sizeof(Header)) ||
      std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0 || Header.e_shentsize != sizeof(Elf64_Shdr)) {
    return std::nullopt;
  }
  ElfFile Elf;
  Elf.mFile = std::move(File);
  Elf.mSections.resize(Header.e_shnum);
  Elf.mFile.seekg(static_cast<std::streamoff>(Header.e_shoff));
  Elf.mFile.read(reinterpret_cast<char*>(Elf.mSections.data()),
                 static_cast<std::streamsize>(Elf.mSections.size() * sizeof(Elf64_Shdr)));
  if (!Elf.mFile || Header.e_shstrndx >= Elf.mSections.size()) {
    return std::nullopt;
  }
  Elf.mNames = Elf.Contents(Elf.mSections[Header.e_shstrndx]);
  return Elf;
}

const Elf64_Shdr* ElfFile::Section(std::string_view Name) const {
  for (const Elf64_Shdr& Section : mSections) {
    if (Section.sh_name < mNames.size() && mNames.c_str() + Section.sh_name == Name) {
      return &Section;
    }
  }
  return nullptr;
}

std::optional<Elf64_Sym> ElfFile::Symbol(std::string_view Name) {
  const Elf64_Shdr* Table = Section(".symtab");
  const Elf64_Shdr* Strings = Section(".strtab");
  if (Table == nullptr || Strings == nullptr) {
    return std::nullopt;
  }
  const std::string Symbols = Contents(*Table);
  const std::string Texts = Contents(*Strings);
  for (std::size_t Offset = 0; Offset + sizeof(Elf64_Sym) <= Symbols.size(); Offset += sizeof(Elf64_Sym)) {
    Elf64_Sym Symbol{};
    std::memcpy(&Symbol, &Symbols[Offset], sizeof(Symbol));
    if (Symbol.st_name < Texts.size() && Texts.c_str() + Symbol.st_name == Name) {
      return Symbol;
    }
  }
  return std::nullopt;
}

std::string ElfFile::Contents(const Elf64_Shdr& Section) {
  std::string Bytes(Section.sh_size, '\0');
  mFile.seekg(static_cast<std::streamoff>(Section.sh_offset));
  mFile.read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  return mFile ? Bytes : std::string();
}
