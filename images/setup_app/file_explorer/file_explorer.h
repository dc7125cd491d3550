// The menu through which another asks the user for a file.
#pragma once

#include "setup_app/common/menu.h"
#include "setup_app/common/page_strings.h"
#include "setup_app/file_explorer/listing.h"

namespace setup {

struct FileRequest {
  std::optional<DevicePathView> RootDirectory;  // without one, the user begins with the volumes
  std::optional<std::u16string_view> FileType;  // the extensions to list: ".efi"
};

class FileExplorer : public Menu {
public:
  static constexpr UINT32 ExpectedSignature = Signature32("feck");

  // Is told of each pick, and says whether the explorer is to close.
  using ChosenHandler = FunctionRef<bool(DevicePathView)>;

  FileExplorer();
  EFI_STATUS FileExplorerConstructor();

  // Gives the last pick, or nothing if the user left without one. Without a handler the first pick closes.
  Result<std::optional<DevicePath>> SelectFile(const FileRequest& Request,
                                               std::optional<ChosenHandler> Handler = std::nullopt);

  EFI_STATUS Callback(const QuestionEvent& Event);

private:
  // It lasts as long as the call of SelectFile.
  struct Selection {
    std::optional<std::u16string_view> FileType;
    std::optional<ChosenHandler> Handler;
    FILE_MENU EntryMenu;
    std::optional<DevicePath> ChosenPath;
  };

  EFI_STATUS FeUpdateFileExplorePage(const FILE_MENU& Entries);
  EFI_STATUS FeEnterDirectory(const FILE_MENU_ENTRY& Directory);
  EFI_STATUS FeTakeChosenPath(const FILE_MENU_ENTRY& Entry, EFI_BROWSER_ACTION_REQUEST& Request);

  PageStrings mStrings;
  Selection* mSelection = nullptr;
};

}  // namespace setup
