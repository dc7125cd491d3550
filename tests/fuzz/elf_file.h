// The sections and symbols of an ELF file on disk, as far as they are asked for.
#pragma once

#include <elf.h>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ElfFile {
public:
  // Nothing for a file that is not a 64-bit ELF file with a table of sections.
  static std::optional<ElfFile> Open(const std::string& Name);

  const Elf64_Shdr* Section(std::string_view Name) const;

  // Its address and size. Nothing without a table of symbols, or if the table lacks it.
  std::optional<Elf64_Sym> Symbol(std::string_view Name);

private:
  ElfFile() = default;

  std::string Contents(const Elf64_Shdr& Section);

  std::ifstream mFile;
  std::vector<Elf64_Shdr> mSections;
  std::string mNames;
};
