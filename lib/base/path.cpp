#include "base/path.h"

#include "base/text.h"

namespace {

constexpr CHAR16 Separator = u'\\';

// The length of the mapping name with its ':', or 0.
UINTN MappingLength(std::u16string_view Path) {
  const UINTN End = Path.find_first_of(u":\\");
  return End != Path.npos && Path[End] == u':' ? End + 1 : 0;
}

// Rewrites a path over itself, which is safe because what is written never outruns what was read.
class PathRewriter {
public:
  PathRewriter(String& Path, UINTN RootLength) : mPath(Path), mRootLength(RootLength), mLength(RootLength) {}

  UINTN Length() const { return mLength; }

  void Keep(std::u16string_view Element) {
    CopyMem(mPath.data() + mLength, Element.data(), BytesOf(Element).size());
    mLength += Element.size();
  }

  // Every name written so far is followed by a separator.
  void DropLastName() {
    do {
      --mLength;
    } while (mLength > mRootLength && mPath[mLength - 1] != Separator);
  }

private:
  String& mPath;
  UINTN mRootLength;
  UINTN mLength;
};

}  // namespace

bool RemoveLastPathElement(String& Path) {
  for (UINTN Cut = Path.size(); Cut-- > 1;) {
    if (Path[Cut - 1] == Separator || (Path[Cut - 1] == u':' && Path[Cut] != Separator)) {
      Path.Truncate(Cut);
      return true;
    }
  }
  return false;
}

void NormalizePath(String& Path) {
  std::ranges::replace(Path, u'/', Separator);
  const UINTN Mapping = MappingLength(Path);
  const bool Absolute = Path.View().substr(Mapping).starts_with(Separator);
  const UINTN RootLength = Mapping + (Absolute ? 1 : 0);

  PathRewriter Rewriter(Path, RootLength);
  UINTN Names = 0;
  for (std::u16string_view Rest = Path.View().substr(RootLength); !Rest.empty();) {
    const std::u16string_view Element = Rest;
    const std::u16string_view Name = TakeUntil(Rest, Separator);
    const bool Parent = Name == u"..";
    if (Parent && Names > 0) {
      Rewriter.DropLastName();
      --Names;
    } else if (!Name.empty() && Name != u"." && !(Parent && Absolute)) {
      Rewriter.Keep(Element.substr(0, Name.size() + 1));
      Names += Parent ? 0 : 1;
    }
  }

  if (!Absolute && Rewriter.Length() == RootLength && Path.size() > RootLength) {
    Rewriter.Keep(u".");
  }
  Path.Truncate(Rewriter.Length());
}
