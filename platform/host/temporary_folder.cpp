#include "host/temporary_folder.h"

#include <cstdlib>

namespace host {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  std::string Name = fs::temp_directory_path() / "kestrane-XXXXXX";
  if (mkdtemp(Name.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), Name);
  }
  mFolder = Name;
}

TemporaryFolder::~TemporaryFolder() { fs::remove_all(mFolder); }

}  // namespace host
