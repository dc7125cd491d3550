/*
 * Checks the volume that presents a host folder as a UEFI file system. Helpers wrap the file
 * protocol's calls for information, renaming, resizing and listing, and the fixtures open the root
 * directory through which tests reach the files. Tests act through the protocol and compare the
 * result with the folder behind it, or change the folder and watch the protocol. They cover names,
 * links that lead outside, space, attributes, deletion, requested faults, a read-only folder and
 * many open files.
 */
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "base/protocol.h"
#include "host/devices/utf8.h"
#include "host/temporary_folder.h"
#include "support/machine_test.h"

namespace host {
namespace {

using testing::ElementsAre;
using testing::Pair;

constexpr UINT64 Reading = EFI_FILE_MODE_READ;
constexpr UINT64 Writing = Reading | EFI_FILE_MODE_WRITE;
// UEFI accepts creation only together with reading and writing.
constexpr UINT64 Creating = Writing | EFI_FILE_MODE_CREATE;
// Small enough to fill: space goes in units of 512 bytes, so the volume has four.
constexpr UINT64 Capacity = 2048;

// Room for any record that a volume gives.
template <class Fixed>
struct InfoRecord {
  Fixed* operator->() { return reinterpret_cast<Fixed*>(Words.data()); }

  // Words rather than bytes, for the alignment of the records. The zeros also make an untouched
  // name read as empty.
  std::array<UINT64, 80> Words{};
  // Offers the whole room to a call, which replaces it with the size of the record.
  UINTN Size = sizeof(Words);
};
using FileInfo = InfoRecord<EFI_FILE_INFO>;

template <class Fixed = EFI_FILE_INFO>
InfoRecord<Fixed> InfoOf(EFI_FILE_PROTOCOL* File) {
  InfoRecord<Fixed> Info;
  EXPECT_EQ(File->GetInfo(File, &Fixed::Guid, &Info.Size, &Info.Words), EFI_SUCCESS);
  return Info;
}

// Reads the record, edits it and writes it back, so fields that Edit leaves alone keep their
// values.
EFI_STATUS Change(EFI_FILE_PROTOCOL* File, auto Edit) {
  FileInfo Info = InfoOf(File);
  Edit(Info);
  // Passes the whole buffer, as a new name may be longer than the record that was read.
  return File->SetInfo(File, &EFI_FILE_INFO::Guid, sizeof(Info.Words), &Info.Words);
}

EFI_STATUS Rename(EFI_FILE_PROTOCOL* File, std::u16string_view Path) {
  // The copy returns the place after the last character, where the terminator goes.
  return Change(File, [Path](FileInfo& Info) { *std::ranges::copy(Path, &Info->FileName[0]).out = 0; });
}

EFI_STATUS Resize(EFI_FILE_PROTOCOL* File, UINT64 Size) {
  return Change(File, [Size](FileInfo& Info) { Info->FileSize = Size; });
}

EFI_STATUS SetAttributes(EFI_FILE_PROTOCOL* File, UINT64 Attributes) {
  return Change(File, [Attributes](FileInfo& Info) { Info->Attribute = Attributes; });
}

// Returns the count beside the status because a write can succeed in part, or fail after some
// bytes.
std::pair<EFI_STATUS, UINTN> Write(EFI_FILE_PROTOCOL* File, std::string_view Bytes) {
  UINTN Size = Bytes.size();
  const EFI_STATUS Status = File->Write(File, &Size, Bytes.data());
  return {Status, Size};
}

// Empty at the end.
std::string NextName(EFI_FILE_PROTOCOL* Directory) {
  FileInfo Info;
  // At the end the read succeeds but gives no record, and the zeroed name stays empty.
  EXPECT_EQ(Directory->Read(Directory, &Info.Size, &Info.Words), EFI_SUCCESS);
  return ToUtf8(Info->FileName);
}

std::vector<std::string> Listing(EFI_FILE_PROTOCOL* Directory) {
  std::vector<std::string> Names;
  // Rewinds, so that a directory read before is listed in full.
  EXPECT_EQ(Directory->SetPosition(Directory, 0), EFI_SUCCESS);
  for (std::string Name; !(Name = NextName(Directory)).empty();) {
    Names.push_back(Name);
  }
  return Names;
}

class FolderVolumeTest : public MachineTest {
protected:
  FolderVolumeTest() {
    mVolume.Write("Dir/Note.txt", "hello");
    void* Interface = nullptr;
    EXPECT_EQ(
        Machine().Boot().HandleProtocol(mVolume.Handle(), &EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, &Interface),
        EFI_SUCCESS);
    auto* FileSystem = static_cast<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*>(Interface);
    EXPECT_EQ(FileSystem->OpenVolume(FileSystem, &mRoot), EFI_SUCCESS);
  }

  Result<EFI_FILE_PROTOCOL*> TryOpen(std::string_view Path, UINT64 Mode, UINT64 Attributes = 0) {
    EFI_FILE_PROTOCOL* File = nullptr;
    // The converted path is a temporary that lives until the call has returned.
    TRY(mRoot->Open(mRoot, &File, FromUtf8(Path).c_str(), Mode, Attributes));
    return File;
  }
  EFI_FILE_PROTOCOL* Open(std::string_view Path, UINT64 Mode = Writing) {
    return TryOpen(Path, Mode).value();
  }
  EFI_STATUS Delete(std::string_view Path, UINT64 Mode = Writing) {
    EFI_FILE_PROTOCOL* File = Open(Path, Mode);
    // Delete closes the handle whatever its outcome, so the pointer must not be used afterwards.
    return File->Delete(File);
  }

  TemporaryVolume& mVolume = AddVolume({.Label = u"DATA", .Capacity = Capacity});
  EFI_FILE_PROTOCOL* mRoot = nullptr;
};

TEST_F(FolderVolumeTest, PathsIgnoreCaseAndNamesKeepIt) {
  // Different spellings of one file: other case, a leading or doubled separator, dots as steps,
  // and a trailing dot and space, which are dropped. A step up may even follow a file.
  for (const char* Path :
       {"dir\\NOTE.TXT", "\\DIR\\.\\..\\dir\\\\note.txt. ", "dir\\note.txt\\..\\note.txt"}) {
    // Creating opens a file that exists, and the name reported is the stored one, not the one
    // asked for.
    EXPECT_EQ(ToUtf8(InfoOf(Open(Path, Creating))->FileName), "Note.txt") << Path;
  }
  ASSERT_TRUE(TryOpen("DIR\\Süb\\", Creating, EFI_FILE_DIRECTORY));
  // The folder was made as "Süb", so case is ignored beyond ASCII too.
  Open("dir\\SÜB\\New", Creating);
  EXPECT_THAT(mVolume.List(), ElementsAre("Dir/", "Dir/Note.txt", "Dir/Süb/", "Dir/Süb/New"));
  // The root has no entries for itself and its parent; a folder below it has.
  EXPECT_THAT(Listing(mRoot), ElementsAre("Dir"));
  EXPECT_THAT(Listing(Open("dir")), ElementsAre(".", "..", "Note.txt", "Süb"));

  // Creating a file does not create the folders above it.
  EXPECT_EQ(StatusOf(TryOpen("none\\a", Creating)), EFI_NOT_FOUND);
  EXPECT_EQ(StatusOf(TryOpen("dir\\note.txt\\a", Creating)), EFI_NOT_FOUND);
  EXPECT_EQ(StatusOf(TryOpen("a*", Creating)), EFI_INVALID_PARAMETER);
  // Writing without reading is no valid mode.
  EXPECT_EQ(StatusOf(TryOpen("dir", EFI_FILE_MODE_WRITE)), EFI_INVALID_PARAMETER);
}

TEST_F(FolderVolumeTest, NothingReachesOutsideTheFolder) {
  const TemporaryFolder Outside;
  std::ofstream(Outside.Folder() / "secret") << "kept";
  std::filesystem::create_symlink(Outside.Folder(), mVolume.Folder() / "out");
  std::filesystem::create_symlink(Outside.Folder() / "secret", mVolume.Folder() / "link");
  // The target does not exist, so a create that followed this link would make a file outside.
  std::filesystem::create_symlink(Outside.Folder() / "new", mVolume.Folder() / "dangling");
  EFI_FILE_PROTOCOL* Note = Open("dir\\note.txt");

  // Links are left out of the listing.
  EXPECT_THAT(Listing(mRoot), ElementsAre("Dir"));
  for (const char* Path :
       {"..", "..\\x", "dir\\..\\..\\x", "../x", "/tmp/x", "out\\secret", "link", "dangling"}) {
    EXPECT_FALSE(TryOpen(Path, Creating)) << Path;
    // Renaming has to respect the same limits as opening.
    EXPECT_TRUE(IsError(Rename(Note, u"\\" + FromUtf8(Path)))) << Path;
  }

  // The folder of the open file is swapped for a link to a place with a file of the same name. A
  // write that followed the path again would land there.
  mVolume.Remove("Dir");
  std::ofstream(Outside.Folder() / "Note.txt").flush();
  std::filesystem::create_symlink(Outside.Folder(), mVolume.Folder() / "Dir");
  EXPECT_TRUE(IsError(Write(Note, "leak").first));
  EXPECT_EQ(std::filesystem::file_size(Outside.Folder() / "Note.txt"), 0);
  EXPECT_FALSE(std::filesystem::exists(Outside.Folder() / "new"));
}

TEST_F(FolderVolumeTest, ReadsStopAtTheEndAndWritesExtendUntilTheVolumeIsFull) {
  EFI_FILE_PROTOCOL* File = Open("dir\\note.txt");
  std::string Text(9, 0);
  UINTN Size = Text.size();
  // Nine bytes are asked for and five exist: the read succeeds and sets Size to 5.
  ASSERT_EQ(File->Read(File, &Size, Text.data()), EFI_SUCCESS);
  EXPECT_EQ(Text.substr(0, Size), "hello");
  // The file ends at 5. A position beyond that is allowed, but reading there fails, while a write
  // fills the gap with a zero.
  ASSERT_EQ(File->SetPosition(File, 6), EFI_SUCCESS);
  EXPECT_EQ(File->Read(File, &Size, Text.data()), EFI_DEVICE_ERROR);
  EXPECT_THAT(Write(File, "!"), Pair(EFI_SUCCESS, 1));
  EXPECT_EQ(mVolume.Read("Dir/Note.txt"), std::string("hello\0!", 7));

  // 1537 bytes need four units of 512, but the note holds one of the four. The write fails whole,
  // with nothing stored.
  EXPECT_THAT(Write(Open("big", Creating), std::string(Capacity - 511, 'x')), Pair(EFI_VOLUME_FULL, 0));
  EXPECT_EQ(Resize(File, Capacity + 1), EFI_VOLUME_FULL);
  // 513 bytes take two units, 1024 bytes.
  EXPECT_EQ(Resize(File, 513), EFI_SUCCESS);
  EXPECT_EQ(InfoOf<EFI_FILE_SYSTEM_INFO>(mRoot)->FreeSpace, Capacity - 1024);
  EXPECT_EQ(File->Delete(File), EFI_SUCCESS);
  // The file "big" still exists but is empty, and so takes no space.
  EXPECT_EQ(InfoOf<EFI_FILE_SYSTEM_INFO>(mRoot)->FreeSpace, Capacity);
}

TEST_F(FolderVolumeTest, RenamingMovesOpenFilesAlongAndReplacesNothing) {
  mVolume.Write("taken", "other");
  EFI_FILE_PROTOCOL* File = Open("dir\\note.txt");
  // The target is relative to the file's own folder, and matches "taken" despite its case.
  EXPECT_EQ(Rename(File, u"..\\TAKEN"), EFI_ACCESS_DENIED);
  // A folder cannot move into itself.
  EXPECT_EQ(Rename(Open("dir"), u"dir\\inside"), EFI_ACCESS_DENIED);
  EXPECT_EQ(Rename(Open("dir", Reading), u"other"), EFI_ACCESS_DENIED);
  // A change of case alone meets its own name, which does not count as taken.
  EXPECT_EQ(Rename(Open("dir"), u"DIR"), EFI_SUCCESS);
  // The handle was opened under the old folder name and must still reach the file, at position 0:
  // "hello" becomes "jello".
  EXPECT_THAT(Write(File, "j"), Pair(EFI_SUCCESS, 1));
  EXPECT_EQ(Rename(File, u"\\moved"), EFI_SUCCESS);
  EXPECT_THAT(mVolume.Snapshot(),
              ElementsAre(Pair("DIR/", ""), Pair("moved", "jello"), Pair("taken", "other")));
}

TEST_F(FolderVolumeTest, AttributesTimesAndTheLabelAreKept) {
  // February has no 30th day, so the change is refused.
  EXPECT_EQ(Change(Open("dir\\note.txt"), [](FileInfo& Info) { Info->ModificationTime = {2001, 2, 30}; }),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Change(Open("dir\\note.txt"), [](FileInfo& Info) { Info->ModificationTime = {2001, 2, 3}; }),
            EFI_SUCCESS);
  // Unlike renaming, setting attributes works on a handle opened for reading.
  EXPECT_EQ(SetAttributes(Open("dir\\note.txt", Reading), EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN), EFI_SUCCESS);
  // Zero would take away the directory attribute, which cannot change.
  EXPECT_EQ(SetAttributes(Open("dir"), 0), EFI_ACCESS_DENIED);
  mVolume.Rescan();
  FileInfo Info = InfoOf(Open("dir\\note.txt", Reading));
  EXPECT_EQ(Info->Attribute, EFI_FILE_READ_ONLY | EFI_FILE_HIDDEN);
  EXPECT_EQ(Info->ModificationTime.Year, 2001);
  EXPECT_EQ(StatusOf(TryOpen("dir\\note.txt", Writing)), EFI_ACCESS_DENIED);

  // The label is three characters and a terminator of two bytes each, so 6 cuts off the terminator
  // and 8 is right.
  EXPECT_EQ(mRoot->SetInfo(mRoot, &EFI_FILE_SYSTEM_VOLUME_LABEL_ID, 6, u"NEW"), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(mRoot->SetInfo(mRoot, &EFI_FILE_SYSTEM_VOLUME_LABEL_ID, 8, u"NEW"), EFI_SUCCESS);
  EXPECT_EQ(ToUtf8(InfoOf<EFI_FILE_SYSTEM_INFO>(mRoot)->VolumeLabel), "NEW");
}

TEST_F(FolderVolumeTest, DeletingWarnsOfWhatMustStay) {
  // A refused deletion is a warning in UEFI, not an error, so a test for errors would miss it.
  // Here the causes are the root, a folder with content and a handle without write access.
  EXPECT_EQ(Delete("\\"), EFI_WARN_DELETE_FAILURE);
  EXPECT_EQ(Delete("dir"), EFI_WARN_DELETE_FAILURE);
  EXPECT_EQ(Delete("dir\\note.txt", Reading), EFI_WARN_DELETE_FAILURE);
  EFI_FILE_PROTOCOL* Other = Open("dir\\note.txt");
  EXPECT_EQ(Delete("dir\\note.txt"), EFI_SUCCESS);
  // The second handle outlives the file; writing through it must fail and not bring the file back,
  // or the folder could not be deleted next.
  EXPECT_THAT(Write(Other, "late"), Pair(EFI_DEVICE_ERROR, 0));
  EXPECT_EQ(Delete("dir"), EFI_SUCCESS);
}

TEST_F(FolderVolumeTest, MisbehavesOnRequest) {
  EFI_FILE_PROTOCOL* File = Open("dir\\note.txt");
  Machine().Faults().FailNth(Fault::FileOperation, 1);
  // The injected fault strikes halfway: two of four bytes are written, and the position moves on
  // by two.
  EXPECT_THAT(Write(File, "1234"), Pair(EFI_DEVICE_ERROR, 2));
  mVolume.Options().LongestWrite = 1;
  // A short write still reports success, so callers have to look at the count.
  EXPECT_THAT(Write(File, "ab"), Pair(EFI_SUCCESS, 1));
  mVolume.Options().Limited = true;
  EXPECT_EQ(Rename(File, u"other"), EFI_ACCESS_DENIED);
  EXPECT_EQ(Resize(File, 0), EFI_ACCESS_DENIED);
  mVolume.Options().ReadOnly = true;
  EXPECT_THAT(Write(File, "x"), Pair(EFI_WRITE_PROTECTED, 0));
  // "hello" became "12llo" through the failed write and "12alo" through the short one; the refused
  // calls changed nothing.
  EXPECT_EQ(mVolume.Read("Dir/Note.txt"), "12alo");
}

// A folder that cannot be written is a write-protected medium. Root may write any folder that it may reach,
// so for root the folder is bound read-only in a mount namespace of this process's own.
class UnwritableFolderTest : public MachineTest {
protected:
  UnwritableFolderTest() {
    // Made while the folder can still be written.
    std::filesystem::create_directory(mFolder.Folder() / "d");
    if (mIsRoot) {
      Require(unshare(CLONE_NEWNS), "no mount namespace");
      // Without this, the mounts below could spread to the namespace the process came from.
      Require(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), "mounts are shared");
      Require(mount(Path(), Path(), nullptr, MS_BIND, nullptr), "cannot bind the folder");
      // A second call is needed because Linux ignores the read-only flag when a bind mount is
      // first made.
      Require(mount(nullptr, Path(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
              "cannot make it read-only");
    } else {
      std::filesystem::permissions(mFolder.Folder(), std::filesystem::perms::all,
                                   std::filesystem::perm_options::remove);
      // Reading and entering stay possible, so that the volume can still be listed.
      std::filesystem::permissions(mFolder.Folder(),
                                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                                   std::filesystem::perm_options::add);
    }
    auto* FileSystem = Must(ProtocolOn<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(
        Machine().Attach<FolderVolume>(mFolder.Folder()).Handle()));
    EXPECT_EQ(FileSystem->OpenVolume(FileSystem, &mRoot), EFI_SUCCESS);
  }
  ~UnwritableFolderTest() override {
    // Lets go of the volume before its folder is unmounted or changed. The folder must be writable
    // again before mFolder, destroyed after this body, removes it.
    ReplaceMachine();
    if (mIsRoot) {
      umount2(Path(), MNT_DETACH);
    } else {
      std::filesystem::permissions(mFolder.Folder(), std::filesystem::perms::owner_all);
    }
  }

  const char* Path() const { return mFolder.Folder().c_str(); }
  // A function of its own because ASSERT_EQ returns from where it stands, which a constructor does
  // not allow.
  static void Require(int Outcome, const char* Otherwise) {
    ASSERT_EQ(Outcome, 0) << Otherwise << ": " << std::strerror(errno);
  }

  const bool mIsRoot = geteuid() == 0;
  TemporaryFolder mFolder;
  EFI_FILE_PROTOCOL* mRoot = nullptr;
};

TEST_F(UnwritableFolderTest, IsAWriteProtectedVolume) {
  InfoRecord<EFI_FILE_SYSTEM_INFO> Volume = InfoOf<EFI_FILE_SYSTEM_INFO>(mRoot);
  EXPECT_TRUE(Volume->ReadOnly);
  Volume->VolumeLabel[0] = u'X';
  EXPECT_EQ(mRoot->SetInfo(mRoot, &EFI_FILE_SYSTEM_INFO::Guid, Volume.Size, &Volume.Words),
            EFI_WRITE_PROTECTED);
  EFI_FILE_PROTOCOL* File = nullptr;
  EXPECT_EQ(mRoot->Open(mRoot, &File, u"new", Creating, 0), EFI_WRITE_PROTECTED);
  // Even an existing folder cannot be opened for writing.
  EXPECT_EQ(mRoot->Open(mRoot, &File, u"d", Writing, 0), EFI_WRITE_PROTECTED);
  ASSERT_EQ(mRoot->Open(mRoot, &File, u"d", Reading, 0), EFI_SUCCESS);
  // Keeps the directory attribute, so the refusal comes from the medium and not from an attempt to
  // drop it.
  EXPECT_EQ(SetAttributes(File, EFI_FILE_DIRECTORY | EFI_FILE_HIDDEN), EFI_WRITE_PROTECTED);
  EXPECT_EQ(File->Close(File), EFI_SUCCESS);
}

// A cost that grew with the square would run into the suite's time limit.
TEST_F(FolderVolumeTest, TenThousandFilesAreOpenAtOnceAndDeletedWhileListed) {
  // Numbers from 10'000 to 19'999 all have five digits, so the order of names is that of the
  // numbers.
  constexpr int First = 10'000;
  ASSERT_EQ(Delete("dir\\note.txt"), EFI_SUCCESS);
  for (int Number = First; Number < 2 * First; ++Number) {
    // The handles are left open on purpose: the volume has to cope with all of them at once.
    Open("dir\\File" + std::to_string(Number), Creating);
  }
  EFI_FILE_PROTOCOL* Directory = Open("dir");
  UINTN Size = 0;
  // A read without enough room must not move on, so the next one still gives the first entry.
  EXPECT_EQ(Directory->Read(Directory, &Size, nullptr), EFI_BUFFER_TOO_SMALL);
  ASSERT_EQ(NextName(Directory), ".");
  ASSERT_EQ(NextName(Directory), "..");
  for (int Number = First; Number < 2 * First; ++Number) {
    ASSERT_EQ(NextName(Directory), "File" + std::to_string(Number));
    // The entry just listed disappears, and the listing must neither skip the next one nor repeat
    // any.
    ASSERT_EQ(Delete("DIR\\FILE" + std::to_string(Number)), EFI_SUCCESS);
  }
  EXPECT_EQ(NextName(Directory), "");
}

}  // namespace
}  // namespace host
