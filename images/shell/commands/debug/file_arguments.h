// The files that comp and the compression commands are given. Each routine reports its own failure.
#pragma once

#include "shell/framework/command.h"
#include "shell/framework/file.h"

namespace shell::debug {

// The full name of a file that is looked for along the search path.
Result<String> FindInputFile(const Invocation& Call, ZStringView Typed);

Result<ShellFile> OpenFileArgument(const Invocation& Call, ZStringView Name, ZStringView Typed,
                                   OpenMode Mode);

// For "COMMAND infile outfile": the full name of the input. Neither may be a directory.
Result<String> CheckInputAndOutput(const Invocation& Call);

// Leaves exactly these bytes in the file, and closes it.
SHELL_STATUS WriteOutputFile(const Invocation& Call, ShellFile Output, ZStringView Name, ByteSpan Contents);

// Prints a message whose one argument is the status of a compression or decompression.
SHELL_STATUS ReportCodingFailure(const Invocation& Call, StringId Message, EFI_STATUS Status);

}  // namespace shell::debug
