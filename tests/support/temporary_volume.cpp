/*
 * Keeps a volume's files in a host folder and changes or reads them there with plain host file
 * calls, beside the device's own interface. Paths given by a test go through HostPath first. Write
 * and MakeDirectory finish in StampUpwardsFrom, which sets the times and then calls Rescan; Remove
 * calls Rescan itself. Reading goes straight to the host folder, and Snapshot is built from List
 * and Read.
 */
#include "support/temporary_volume.h"

#include <utime.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/devices/fat_rules.h"
#include "host/devices/utf8.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view ByteOrderMark = "\xFF\xFE";

host::VolumeOptions WithCapacity(host::VolumeOptions Options) {
  Options.Capacity = Options.Capacity.value_or(TemporaryVolume::DefaultCapacity);
  return Options;
}

}  // namespace

// TemporaryFolder must stay the first base: bases are built in order of declaration, and
// FolderVolume is handed Folder() here.
TemporaryVolume::TemporaryVolume(host::Machine& Owner, host::VolumeOptions Options)
    : FolderVolume(Owner, Folder(), WithCapacity(std::move(Options))), mClock(Owner) {}

fs::path TemporaryVolume::HostPath(std::string_view Path) const {
  std::string Name(Path);
  std::ranges::replace(Name, '\\', '/');
  // An absolute right-hand side would replace the folder, so the root is cut off: "\dir\a.txt"
  // becomes "/dir/a.txt", then "dir/a.txt".
  return Folder() / fs::path(Name).relative_path();
}

void TemporaryVolume::StampUpwardsFrom(fs::path Path) {
  const std::time_t Now = host::ToHostTime(mClock.Now());
  const utimbuf Times{Now, Now};
  // Path must lie below the folder, or the loop never meets its end. For dir/b.txt it stamps the
  // file, then dir, and leaves the folder itself alone.
  for (; Path != Folder(); Path = Path.parent_path()) {
    utime(Path.c_str(), &Times);
  }
  Rescan();
}

void TemporaryVolume::Write(std::string_view Path, std::string_view Contents) {
  const fs::path File = HostPath(Path);
  fs::create_directories(File.parent_path());
  // Removing first lets a read-only file be replaced; the new one is writable again.
  fs::remove(File);
  // Without the flush, a failed write of buffered bytes would show only in the destructor,
  // unnoticed.
  if (!(std::ofstream(File, std::ios::binary) << Contents << std::flush)) {
    throw std::runtime_error("cannot write " + File.string());
  }
  StampUpwardsFrom(File);
}

void TemporaryVolume::MakeDirectory(std::string_view Path) {
  fs::create_directories(HostPath(Path));
  StampUpwardsFrom(HostPath(Path));
}

void TemporaryVolume::MakeReadOnly(std::string_view Path) {
  fs::permissions(HostPath(Path), fs::perms::owner_write, fs::perm_options::remove);
}

void TemporaryVolume::Remove(std::string_view Path) {
  fs::remove_all(HostPath(Path));
  Rescan();
}

bool TemporaryVolume::Exists(std::string_view Path) const { return fs::exists(HostPath(Path)); }

std::string TemporaryVolume::Read(std::string_view Path) const {
  // An unopened stream would otherwise read as an empty file.
  if (!fs::is_regular_file(HostPath(Path))) {
    throw std::runtime_error("the volume has no file " + std::string(Path));
  }
  std::ostringstream Contents;
  Contents << std::ifstream(HostPath(Path), std::ios::binary).rdbuf();
  return Contents.str();
}

std::vector<std::string> TemporaryVolume::List(std::string_view Path) const {
  const fs::path Top = HostPath(Path);
  std::vector<std::string> Names;
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Top)) {
    Names.push_back(Entry.path().lexically_relative(Top).string() + (Entry.is_directory() ? "/" : ""));
  }
  // Directory iteration has no fixed order.
  std::ranges::sort(Names);
  return Names;
}

std::map<std::string, std::string> TemporaryVolume::Snapshot() const {
  std::map<std::string, std::string> Files;
  for (const std::string& Name : List()) {
    Files[Name] = Name.ends_with('/') ? "" : Read(Name);
  }
  return Files;
}

std::string Ucs2File(std::string_view Text) {
  const std::u16string Characters = host::FromUtf8(Text);
  return std::string(ByteOrderMark)
      .append(reinterpret_cast<const char*>(Characters.data()), Characters.size() * sizeof(CHAR16));
}

std::string TextOfFile(std::string_view Bytes) {
  if (!Bytes.starts_with(ByteOrderMark)) {
    return std::string(Bytes);
  }
  Bytes.remove_prefix(ByteOrderMark.size());
  // An odd last byte is dropped: 5 bytes give 2 characters. The copy also avoids reading through a
  // misaligned pointer.
  std::u16string Characters(Bytes.size() / sizeof(CHAR16), 0);
  std::memcpy(Characters.data(), Bytes.data(), Characters.size() * sizeof(CHAR16));
  return host::ToUtf8(Characters);
}
