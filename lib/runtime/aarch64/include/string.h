// The part of the C library that the compiler and libc++'s headers call on their own.
#pragma once

#include <stddef.h>

extern "C" {
void* memcpy(void* Destination, const void* Source, size_t Length);
void* memmove(void* Destination, const void* Source, size_t Length);
void* memset(void* Destination, int Value, size_t Length);
int memcmp(const void* Left, const void* Right, size_t Length);
void* memchr(const void* Memory, int Value, size_t Length);
size_t strlen(const char* Text);
}
