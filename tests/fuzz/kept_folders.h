// Folders kept as they were, down to the times and the permissions of their entries, so that a volume over
// them looks the same each time, and put back as they were after anything has changed them.
#pragma once

#include <filesystem>
#include <vector>

class KeptFolders {
public:
  explicit KeptFolders(const std::vector<std::filesystem::path>& Folders);
  KeptFolders(const KeptFolders&) = delete;
  KeptFolders& operator=(const KeptFolders&) = delete;
  ~KeptFolders();

  // Removes what is new, writes again what has changed, and gives every entry that was touched its times
  // and permissions. An inotify watch tells whether anything has happened in them since the last look, and
  // most of the time nothing has: then the folders are not even looked at.
  void PutBack();

  struct Entry;
  struct Folder;

private:
  void Watch();
  bool HaveChanged();

  std::vector<Folder> mFolders;
  int mWatch = -1;  // over every directory of the folders
};
