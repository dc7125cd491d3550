/*
 * Ties a folder on disk to the lifetime of an object, and records which of these objects exist.
 */
#include "host/temporary_folder.h"

#include <cstdlib>

namespace host {

namespace fs = std::filesystem;

namespace {

std::set<const TemporaryFolder*> gExisting;

}  // namespace

TemporaryFolder::TemporaryFolder() {
  std::string Name = fs::temp_directory_path() / "kestrane-XXXXXX";
  // mkdtemp replaces the X's in place, so Name holds the real path afterwards.
  if (mkdtemp(Name.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), Name);
  }
  mFolder = Name;
  gExisting.insert(this);
}

TemporaryFolder::~TemporaryFolder() {
  gExisting.erase(this);
  fs::remove_all(mFolder);
}

const std::set<const TemporaryFolder*>& TemporaryFolder::Existing() { return gExisting; }

}  // namespace host
