// The messages of the level 2 set: those that its commands share, then each command's own.
#pragma once

#include "hii/message.h"
#include "shell/framework/help_page.h"

namespace shell::file::Msg {

MESSAGE_TABLE;

MESSAGE(NoMemory, 2, u"%H%s%N: Memory is not available.\r\n");
MESSAGE(TooManyArguments, 3, u"%H%s%N: Too many arguments.\r\n");
MESSAGE(TooFewArguments, 4, u"%H%s%N: Too few arguments.\r\n");
MESSAGE(InvalidArgument, 5, u"%H%s%N: Invalid argument - '%H%s%N'\r\n");
MESSAGE(UnknownFlag, 6, u"%H%s%N: Unknown flag - '%H%s%N'\r\n");
MESSAGE(BadFlagValue, 7, u"%H%s%N: Bad value - '%H%s%N' for flag - '%H%s%N'\r\n");
MESSAGE(MissingFlagValue, 9, u"%H%s%N: Missing argument for flag - '%H%s%N'\r\n");
MESSAGE(AccessDenied, 10, u"%H%s%N: Access denied.\r\n");
MESSAGE(FileError, 11, u"%H%s%N: File '%H%s%N' error - %r\r\n");
MESSAGE(Status, 12, u"%H%s%N: Status: %r\r\n");
MESSAGE(ParametersConflict, 13, u"%H%s%N: Parameters conflict.\r\n");
MESSAGE(FlagsConflict, 14, u"%H%s%N: Flags conflict with - '%H%s%N' and '%H%s%N'\r\n");
MESSAGE(CannotOpenFile, 15, u"%H%s%N: Cannot open file - '%H%s%N'\r\n");
MESSAGE(CannotCloseFile, 16, u"%H%s%N: Cannot close file - '%H%s%N'\r\n");
MESSAGE(FileAccessError, 17, u"%H%s%N: File access error - '%H%s%N'\r\n");
MESSAGE(FileNotFound, 18, u"%H%s%N: File not found - '%H%s%N'\r\n");
MESSAGE(LineEnd, 19, u"\r\n");
MESSAGE(NoCurrentDirectory, 20, u"%H%s%N: Current directory not specified.\r\n");
MESSAGE(DirectoryNotFound, 21, u"%H%s%N: Directory not found - '%H%s%N'\r\n");
MESSAGE(NotADirectory, 23, u"%H%s%N: '%H%s%N' is not a directory.\r\n");
MESSAGE(NotAFile, 24, u"%H%s%N: '%H%s%N' is not a file.\r\n");
MESSAGE(SfoHeader, 25, u"ShellCommand,\"%s\"\r\n");
MESSAGE(FirmwareCallFailed, 29, u"%H%s%N: UEFI function '%H%s%N' returned: %r\r\n");
MESSAGE(AllocationFailed, 34, u"%H%s%N: Memory allocation was not successful.\r\n");

// cp and mv
MESSAGE(Ok, 22, u"- [ok]\r\n");
MESSAGE(AmbiguousDestination, 26, u"%H%s%N: The destination '%H%s%N' is ambiguous.\r\n");
MESSAGE(DestinationIsFile, 27, u"%H%s%N: The destination is an existing file '%H%s%N'.\r\n");
MESSAGE(AskOverwrite, 30,
        u"Destination file already exists.  Overwrite? %BY%Nes, %BN%No, %BA%Nll, %BC%Nancel ");
MESSAGE(NoRoomForCopy, 31, u"%H%s%N: Copy failure: insufficient capacity on destination media.\r\n");
MESSAGE(ReadError, 32, u"%H%s%N: reading '%B%s%N': IO Error \r\n");
MESSAGE(WriteError, 33, u"%H%s%N: writing '%B%s%N': IO Error \r\n");
MESSAGE(Moving, 122, u"Moving %s -> %s\r\n");
MESSAGE(MoveIntoItself, 123, u"Cannot move a directory into itself or its subdirectory.\r\n");
MESSAGE(MoveReadOnly, 124, u"Cannot move to or from a read-only file or directory '%B%s%N'\r\n");
MESSAGE(MoveCurrentDirectory, 125, u"Cannot move current working directory or its subdirectory.\r\n");
MESSAGE(Copying, 126, u"Copying %s -> %s\r\n");
MESSAGE(DirectoryNeedsRecursion, 127, u"%H%s%N: Copying a directory requires -r.\r\n");
MESSAGE(PathMissing, 128, u"%H%s%N: The specified path does not exist - '%H%s%N'\r\n");
MESSAGE(CopyOntoItself, 129, u"%H%s%N: The source and destination are the same.\r\n");
MESSAGE(CopyOntoParent, 130, u"%H%s%N: The destination is a parent of the source.\r\n");
MESSAGE(DestinationReadOnly, 131, u"%H%s%N: The destination is read-only.\r\n");
MESSAGE(CannotCreateFile, 132, u"%H%s%N: The destination file '%B%s%N' failed to open with create.\r\n");
MESSAGE(CannotCreateDirectory, 133, u"%H%s%N: The destination directory '%B%s%N' could not be created.\r\n");
MESSAGE(CannotReadSource, 134, u"%H%s%N: The source file '%B%s%N' failed to open with read.\r\n");

// set
MESSAGE(Variable, 35, u"%V%8s %N= %H%s%N\r\n");
MESSAGE(VariableUndefined, 36, u"%H%s%N: Environment Variable '%H%s%N' not defined.\r\n");
MESSAGE(VariableNotDeleted, 37, u"%H%s%N: Environment Variable '%H%s%N' could not be deleted.\r\n");
MESSAGE(VariableNotSet, 38, u"%H%s%N: Unable to set %H%s%N\r\n");

// cd
MESSAGE(CurrentDirectory, 39, u"%s\r\n");

// map
MESSAGE(NoMapping, 40, u"%H%s%N: No mapping found.\r\n");
MESSAGE(NoSuchMapping, 41, u"%H%s%N: Cannot find mapped device - '%H%s%N'\r\n");
MESSAGE(NotMappable, 42, u"%H%s%N: No mappable target found - '%H%s%N'\r\n");
MESSAGE(MappingRecord, 43, u"Mappings,\"%s\",\"%s\",\"%s\"\r\n");
MESSAGE(MappingTable, 44, u"%EMapping table%N\r\n");
MESSAGE(Mapping, 45, u"%E%10s%N %HAlias(s):%N%s\r\n          %s\r\n");
MESSAGE(MappingDetails, 46,
        u"         Handle:      [%H%02x%N]\r\n"
        u"         Media Type:  %s\r\n"
        u"         Removable:   %s\r\n"
        u"         Current Dir: %s\r\n");
MESSAGE(Floppy, 48, u"Floppy");
MESSAGE(UnknownMedium, 49, u"Unknown");
MESSAGE(HardDisk, 50, u"HardDisk");
MESSAGE(CdRom, 51, u"CD-Rom");

// attrib
MESSAGE(Attributes, 47, u"Attrib: %1c%1c%1c%1c%1c %s\r\n");

// mkdir
MESSAGE(DirectoryExists, 52, u"Directory '%B%s%N' already exists.\r\n");
MESSAGE(DirectoryNotMade, 53, u"Directory '%B%s%N' unable to create.\r\n");

// load
MESSAGE(NotAnImage, 101, u"Image '%s' is not an image.\r\n");
MESSAGE(NotADriver, 102, u"Image '%s' is not a driver.\r\n");
MESSAGE(ImageLoaded, 103, u"Image '%s' loaded at %Lx - %r\r\n");
MESSAGE(ImageNotStarted, 104, u"Image '%s' error in StartImage: %r\r\n");

// ls
MESSAGE(InvalidAttributes, 8, u"%H%s%N: Invalid argument - '%H-a%s%N'\r\n");
MESSAGE(ListedFacts, 105, u"%t %5s %1c % ,L11d  ");
MESSAGE(ListedFile, 106, u"%s\r\n");
MESSAGE(ListedProgram, 107, u"%V%s%N\r\n");
MESSAGE(ListedDirectory, 108, u"%B%s%N\r\n");
MESSAGE(ListingFooter, 109, u"% ,L11d File(s) % ,L11d bytes\r\n% ,L11d Dir(s)\r\n");
MESSAGE(ListingHeader, 110, u"Directory of: %H%s%N\r\n");
MESSAGE(NothingListed, 111, u"%H%s%N: File Not Found - '%H%s%N'\r\n");
MESSAGE(VolumeRecord, 112, u"VolumeInfo,\"%s\",\"%Ld\",\"%5s\",\"%Ld\",\"%Ld\"\r\n");
MESSAGE(FileRecord, 113,
        u"FileInfo,\"%s\",\"%Ld\",\"%Ld\",\"%s%s%s%s%s\",\"%02d:%02d:%02d\",\"%02d.%02d.%04d\","
        u"\"%02d:%02d:%02d\",\"%02d.%02d.%04d\",\"%02d:%02d:%02d\",\"%02d.%02d.%04d\"\r\n");

// vol
MESSAGE(Volume, 114,
        u"Volume %s (%s)\r\n"
        u"%Ld bytes total disk space\r\n"
        u"%Ld bytes available on disk\r\n"
        u"%d bytes in each allocation unit\r\n");

// rm
MESSAGE(AskRemoveTree, 115, u"Remove Subtree '%B%s%N' [y/n]?");
MESSAGE(Deleting, 116, u"Deleting '%B%s%N'\r\n");
MESSAGE(DeleteFailed, 117, u"Delete error: %r\r\n");
MESSAGE(DeleteCannotOpen, 118, u"Delete error.  Couldn't open file: %r\r\n");
MESSAGE(DeleteInvalidTarget, 119, u"Delete error.  Invalid target '%B%s%N'\r\n");
MESSAGE(Deleted, 120, u"Delete successful.\r\n");
MESSAGE(IsReadOnly, 121, u"%H%s%N: '%H%s%N' is read-only\r\n");

// Help pages, after every message.
HELP_PAGE(AttribPage, 135);
HELP_PAGE(CdPage, 136);
HELP_PAGE(CpPage, 137);
HELP_PAGE(MapPage, 138);
HELP_PAGE(MkDirPage, 139);
HELP_PAGE(MvPage, 140);
HELP_PAGE(ParsePage, 141);
HELP_PAGE(ResetPage, 142);
HELP_PAGE(RmPage, 143);
HELP_PAGE(SetPage, 144);
HELP_PAGE(DatePage, 145);
HELP_PAGE(TimePage, 146);
HELP_PAGE(TimeZonePage, 147);
HELP_PAGE(LsPage, 148);
HELP_PAGE(LoadPage, 149);
HELP_PAGE(VolPage, 150);

}  // namespace shell::file::Msg
