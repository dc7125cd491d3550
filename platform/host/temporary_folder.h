// A new, empty folder that is removed again with all that it holds.
#pragma once

#include <filesystem>
#include <set>

namespace host {

class TemporaryFolder {
public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& Folder() const { return mFolder; }

  // Those that this process has made and not yet removed.
  static const std::set<const TemporaryFolder*>& Existing();

private:
  std::filesystem::path mFolder;
};

}  // namespace host
