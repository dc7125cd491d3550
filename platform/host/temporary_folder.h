// A new, empty folder that is removed again with all that it holds.
#pragma once

#include <filesystem>

namespace host {

class TemporaryFolder {
public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& Folder() const { return mFolder; }

private:
  std::filesystem::path mFolder;
};

}  // namespace host
