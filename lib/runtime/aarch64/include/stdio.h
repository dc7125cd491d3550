// Just what libc++'s headers name; there is no C input or output.
#pragma once

#define EOF (-1)

// <cstdio> imports this name, which would otherwise clash with the algorithm std::remove.
extern "C" int remove(const char* Path);
