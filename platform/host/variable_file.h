// Keeps a machine's non-volatile variables in a folder, from one run to the next.
#pragma once

#include <filesystem>
#include <fstream>

#include "host/machine.h"

namespace host {

// The file is a journal: each change is appended before it takes effect, so a run that is killed loses
// nothing. It is compacted when it is opened. Throws if the folder cannot be used.
class VariableFile : public Device {
public:
  VariableFile(Machine& Owner, const std::filesystem::path& Folder);
  ~VariableFile() override;

private:
  Machine& mMachine;
  std::ofstream mJournal;
};

}  // namespace host
