// A volume in a folder of its own that goes away with the machine, and a test's way into it from outside.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/devices/folder_volume.h"
#include "host/temporary_folder.h"

using host::TemporaryFolder;

// Paths are UTF-8 from the root, with '/' or '\', and here case matters. Contents are bytes. Nothing in
// this class counts as a file operation, or heeds the capacity and the read-only bits.
class TemporaryVolume : public TemporaryFolder, public host::FolderVolume {
public:
  // So that listings are the same on every computer.
  static constexpr UINT64 DefaultCapacity = 64 << 20;

  explicit TemporaryVolume(host::Machine& Owner, host::VolumeOptions Options = {});

  // Both make the directories above, and stamp what they make with the machine's time.
  void Write(std::string_view Path, std::string_view Contents);
  void MakeDirectory(std::string_view Path);
  void MakeReadOnly(std::string_view Path);
  void Remove(std::string_view Path);

  bool Exists(std::string_view Path) const;
  // Throws if there is no such file.
  std::string Read(std::string_view Path) const;
  // Everything below a directory, sorted: {"a.txt", "dir/", "dir/b.txt"}.
  std::vector<std::string> List(std::string_view Path = "") const;
  // The same names for the whole volume, each with its contents.
  std::map<std::string, std::string> Snapshot() const;

private:
  std::filesystem::path HostPath(std::string_view Path) const;
  void StampUpwardsFrom(std::filesystem::path Path);

  host::Machine& mClock;
};

// The bytes of a UCS-2 text file: a byte-order mark, then the text.
std::string Ucs2File(std::string_view Text);
// The text of a file, UCS-2 if it begins with the mark, as UTF-8 and with its line ends as they are.
std::string TextOfFile(std::string_view Bytes);
