// Moving bytes where memory may be mapped so that a misaligned access faults: every load and store is
// aligned to its own size. When the two addresses cannot be aligned together, aligned words of the source
// are shifted and merged into aligned words of the destination; a word is read only if it holds a byte of
// the source. The images' memmove is this routine; it lives in a header so that the host can test it.
#pragma once

#include "uefi/types.h"

namespace memory_move {

using Word = UINT64;
inline constexpr UINTN WordBits = 8 * sizeof(Word);

inline UINTN AddressOf(const void* Memory) { return reinterpret_cast<UINTN>(Memory); }

inline UINTN Misalignment(const void* Memory) { return AddressOf(Memory) % sizeof(Word); }

inline Word LoadWord(const UINT8* Aligned) { return *reinterpret_cast<const Word*>(Aligned); }

inline void StoreWord(UINT8* Aligned, Word Value) { *reinterpret_cast<Word*>(Aligned) = Value; }

// Copies one piece of T's size, read whole before it is written, between places aligned for it; it moves
// both on.
template <typename T>
inline void CopyPiece(UINT8*& To, const UINT8*& From) {
  *reinterpret_cast<T*>(To) = *reinterpret_cast<const T*>(From);
  To += sizeof(T);
  From += sizeof(T);
}

// The eight bytes that start Shift bytes into Low and run on into High, for a little-endian processor.
inline Word Merge(Word Low, Word High, UINTN Shift) {
  return (Low >> (8 * Shift)) | (High << (WordBits - 8 * Shift));
}

// Copies four words, all read before any is written, so that the processor may load and store them in
// pairs. Both places move on.
inline void CopyFourWords(UINT8*& To, const UINT8*& From) {
  const Word First = LoadWord(From);
  const Word Second = LoadWord(From + sizeof(Word));
  const Word Third = LoadWord(From + 2 * sizeof(Word));
  const Word Fourth = LoadWord(From + 3 * sizeof(Word));
  StoreWord(To, First);
  StoreWord(To + sizeof(Word), Second);
  StoreWord(To + 2 * sizeof(Word), Third);
  StoreWord(To + 3 * sizeof(Word), Fourth);
  To += 4 * sizeof(Word);
  From += 4 * sizeof(Word);
}

// Copies Length bytes, any number, between places aligned to a word. This and the next are routines of their
// own, each its caller's last step, so that they need none of its registers and short copies stay short.
// Eight words a pass: the pass's own count, test and branch then fall on eight words rather than one. This
// is how packets are copied, and they are seldom short; a tftp download runs 5 to 8 % fewer instructions
// for passes of four words than for single words, and a block of 512 bytes 40 fewer again at eight. The
// rest of a pass goes four words at once, then a word at a time.
[[gnu::noinline]] inline void CopyWordsUpwards(UINT8* To, const UINT8* From, UINTN Length) {
  constexpr UINTN PassBytes = 8 * sizeof(Word);
  for (; Length >= PassBytes; Length -= PassBytes) {
    CopyFourWords(To, From);
    CopyFourWords(To, From);
  }
  if (Length >= PassBytes / 2) {
    CopyFourWords(To, From);
    Length -= PassBytes / 2;
  }
  for (; Length >= sizeof(Word); Length -= sizeof(Word), To += sizeof(Word), From += sizeof(Word)) {
    StoreWord(To, LoadWord(From));
  }
  // The rest in at most three aligned pieces, largest first, rather than byte by byte.
  if (Length != 0) {
    if ((Length & sizeof(UINT32)) != 0) {
      CopyPiece<UINT32>(To, From);
    }
    if ((Length & sizeof(UINT16)) != 0) {
      CopyPiece<UINT16>(To, From);
    }
    if ((Length & 1) != 0) {
      *To = *From;
    }
  }
}

// Copies Length bytes, at least a word, to an aligned destination from a source that is not aligned.
// Each step reads the aligned word that holds From[8 - Shift] .. From[15 - Shift]: the last of the
// destination word's bytes, From[7], lies in it, so it holds a byte of the source. Four words a pass, as
// for aligned copies below: every other block of 1428 bytes lands in the file at a place that is not a
// multiple of eight. A routine of its own, so that short copies keep their few registers.
[[gnu::noinline]] inline void MergeUpwards(UINT8* To, const UINT8* From, UINTN Length) {
  const UINTN Shift = Misalignment(From);
  const UINT8* Next = From - Shift;
  Word Low = LoadWord(Next);
  constexpr UINTN PassBytes = 4 * sizeof(Word);
  for (; Length >= PassBytes; Length -= PassBytes, To += PassBytes, From += PassBytes, Next += PassBytes) {
    const Word First = LoadWord(Next + sizeof(Word));
    const Word Second = LoadWord(Next + 2 * sizeof(Word));
    const Word Third = LoadWord(Next + 3 * sizeof(Word));
    const Word Fourth = LoadWord(Next + 4 * sizeof(Word));
    StoreWord(To, Merge(Low, First, Shift));
    StoreWord(To + sizeof(Word), Merge(First, Second, Shift));
    StoreWord(To + 2 * sizeof(Word), Merge(Second, Third, Shift));
    StoreWord(To + 3 * sizeof(Word), Merge(Third, Fourth, Shift));
    Low = Fourth;
  }
  for (; Length >= sizeof(Word); Length -= sizeof(Word), To += sizeof(Word), From += sizeof(Word)) {
    Next += sizeof(Word);
    const Word High = LoadWord(Next);
    StoreWord(To, Merge(Low, High, Shift));
    Low = High;
  }
  for (; Length > 0; --Length) {
    *To++ = *From++;
  }
}

// Copies from the first byte to the last, so that a destination below an overlapping source comes out right.
// Two places that lie alike against a word, as a frame does in a device's buffer and in its copy, reach the
// next word in at most three aligned pieces, smallest first. Two that lie otherwise are brought to words
// only for two words or more: below that a byte at a time costs less than reaching a word and merging, and
// the pieces that a frame is gathered from are mostly that short.
inline void CopyUpwards(UINT8* To, const UINT8* From, UINTN Length) {
  if (const UINTN Shift = Misalignment(To); Shift == Misalignment(From) && Length >= sizeof(Word)) {
    if (Shift != 0) {
      const UINTN Head = sizeof(Word) - Shift;
      if ((Head & 1) != 0) {
        CopyPiece<UINT8>(To, From);
      }
      if ((Head & sizeof(UINT16)) != 0) {
        CopyPiece<UINT16>(To, From);
      }
      if ((Head & sizeof(UINT32)) != 0) {
        CopyPiece<UINT32>(To, From);
      }
      Length -= Head;
    }
    CopyWordsUpwards(To, From, Length);
    return;
  }
  if (Length >= 2 * sizeof(Word)) {
    for (; Misalignment(To) != 0; --Length) {
      *To++ = *From++;
    }
    MergeUpwards(To, From, Length);
    return;
  }
  for (; Length > 0; --Length) {
    *To++ = *From++;
  }
}

// Copies from the last byte to the first, so that a destination above an overlapping source comes out right.
inline void CopyDownwards(UINT8* To, const UINT8* From, UINTN Length) {
  for (; Length > 0 && Misalignment(To + Length) != 0; --Length) {
    To[Length - 1] = From[Length - 1];
  }
  if (Length >= sizeof(Word)) {
    if (const UINTN Shift = Misalignment(From + Length); Shift == 0) {
      while (Length >= sizeof(Word)) {
        Length -= sizeof(Word);
        StoreWord(To + Length, LoadWord(From + Length));
      }
    } else {
      // Each pass reads the aligned word that holds From[Length - 8 - Shift] .. From[Length - 1 - Shift]:
      // the first of the destination word's bytes, From[Length - 8], lies in it.
      const UINT8* Next = From + Length - Shift;
      Word High = LoadWord(Next);
      while (Length >= sizeof(Word)) {
        Length -= sizeof(Word);
        Next -= sizeof(Word);
        const Word Low = LoadWord(Next);
        StoreWord(To + Length, Merge(Low, High, Shift));
        High = Low;
      }
    }
  }
  for (; Length > 0; --Length) {
    To[Length - 1] = From[Length - 1];
  }
}

// Copies Length bytes as memmove does: the destination ends as the source was, however the two overlap.
// A routine of its own, so that memmove stays a short step into it.
[[gnu::noinline]] inline void Move(void* Destination, const void* Source, UINTN Length) {
  auto* To = static_cast<UINT8*>(Destination);
  const auto* From = static_cast<const UINT8*>(Source);
  if (AddressOf(To) - AddressOf(From) < Length) {
    CopyDownwards(To, From, Length);
  } else {
    CopyUpwards(To, From, Length);
  }
}

}  // namespace memory_move
