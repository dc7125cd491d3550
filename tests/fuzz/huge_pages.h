// fork() copies the page table entry by entry, and the sanitizer's memory makes that the larger part of a
// copied run. A huge page is one entry for 512 pages.
#pragma once

// Asks for huge pages for this process's private memory, where at least half of each huge page's span is
// in use. Memory that is reserved rather than used is left alone, or it would be filled.
void UseHugePages();
