// Finding the form sets that drivers publish, and the gotos that lead to them.
#pragma once

#include "base/function_ref.h"
#include "device_path/view.h"
#include "hii/opcode_buffer.h"
#include "setup_app/common/page_strings.h"

namespace setup {

// A form set, with its texts in the package list that it belongs to.
struct FORM_SET_LINK {
  EFI_HII_HANDLE PackageList;
  EFI_GUID FormSetGuid;
  StringId TitleId;
  StringId HelpId;
};

// Those of one package list that have this class.
Result<Vector<FORM_SET_LINK>> FindFormSetsOfClass(EFI_HII_HANDLE PackageList, const EFI_GUID& ClassGuid);

// The path of the handle that published the list.
Result<DevicePathView> PublisherPathOf(EFI_HII_HANDLE PackageList);

// The page that gotos are added to.
struct LinkPage {
  HII_OPCODE_BUFFER& Body;
  PageStrings& Strings;
  StringId Missing;  // stands in for a text that cannot be had
  StringId Blank;
};

struct SpecialEntry {
  String NewName;
  bool BlankLineAfter = false;
};

// Is given a form set's title, and may have the entry shown differently.
using SpecialHandler = std::optional<FunctionRef<std::optional<SpecialEntry>(ZStringView Name)>>;

EFI_STATUS AppendFormSetGoto(const LinkPage& Page, const FORM_SET_LINK& Link, EFI_QUESTION_ID Question,
                             SpecialHandler Handler = std::nullopt);

// One goto for each package list with a form set of the class. Their questions count up from FirstQuestion;
// without one, they all have id 0.
EFI_STATUS AddFormSetsOfClass(const LinkPage& Page, const EFI_GUID& ClassGuid,
                              std::optional<EFI_QUESTION_ID> FirstQuestion,
                              SpecialHandler Handler = std::nullopt);

}  // namespace setup
