// What the targets' own mutations share. A byte-wise mutation of an input whose parts carry their lengths
// and sums breaks them nearly every time, so the parser refuses the input before it reaches the parts. A
// target that knows the shape of its inputs mutates one part alone with libFuzzer's mutation and makes the
// whole agree again, and leaves some inputs as a byte-wise mutation made them, so that its checks of
// lengths and sums are searched as well. It changes only what is tried: an input runs as it is.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "base/memory.h"

// libFuzzer's own mutation of the Size bytes at Data in place, which may grow them to MaxSize bytes. It
// gives the new size.
using ByteMutation = std::function<std::size_t(UINT8* Data, std::size_t Size, std::size_t MaxSize)>;

// A target's mutation of the input that fills the first Size bytes of Room, in place; it gives the new size.
// The choices that it makes itself are drawn from Seed.
using Mutator = std::size_t(std::span<UINT8> Room, std::size_t Size, unsigned Seed,
                            const ByteMutation& Mutate);

// Adds the bytes of a value or of a view to the end of Made.
template <typename T>
void Append(std::vector<UINT8>& Made, const T& Value) {
  const ByteSpan Bytes = BytesOf(Value);
  Made.insert(Made.end(), Bytes.begin(), Bytes.end());
}

class ShapedMutation {
public:
  // One input in this many is mutated as bytes and left as it comes.
  static constexpr std::size_t UnfixedShare = 8;
  // Of the rest, one in this many is mutated as bytes and then made to agree again: that is how parts are
  // added, taken away and moved.
  static constexpr std::size_t WholeShare = 4;

  ShapedMutation(std::span<UINT8> Room, std::size_t Size, unsigned Seed, const ByteMutation& Mutate)
      : mRoom(Room), mSize(Size), mRandom(Seed), mMutate(Mutate) {}

  ByteSpan Input() const { return mRoom.first(mSize); }

  // One of Count, each as likely as the others.
  std::size_t Pick(std::size_t Count) {
    return std::uniform_int_distribution<std::size_t>(0, Count - 1)(mRandom);
  }
  bool OneIn(std::size_t Count) { return Pick(Count) == 0; }

  // The whole input, as bytes, in place.
  void MutateWhole() { mSize = mMutate(mRoom.data(), mSize, mRoom.size()); }

  // For one input in UnfixedShare, mutates it as bytes and leaves it as it comes, and says so.
  bool LeftUnfixed() {
    if (!OneIn(UnfixedShare)) {
      return false;
    }
    MutateWhole();
    return true;
  }

  // A copy of Part, mutated alone, which grows by at most Growth bytes and by no more than the rest of the
  // input leaves free. A part that may not grow keeps its size: what a mutation takes off its end stays.
  // Such a part is a number or a name, and half of its mutations flip one bit of it: those are the steps by
  // which the value profile comes closer to a value that it is compared with.
  std::vector<UINT8> Mutated(ByteSpan Part, std::size_t Growth) {
    std::vector<UINT8> Made(Part.begin(), Part.end());
    if (Growth == 0 && !Made.empty() && OneIn(2)) {
      const std::size_t Bit = Pick(Made.size() * 8);
      Made[Bit / 8] ^= static_cast<UINT8>(1 << (Bit % 8));
      return Made;
    }
    Made.resize(Part.size() + std::min(Growth, mRoom.size() - std::min(mRoom.size(), mSize)));
    if (Made.empty()) {
      return Made;
    }
    const std::size_t Size = mMutate(Made.data(), Part.size(), Made.size());
    Made.resize(Growth == 0 ? Part.size() : Size);
    return Made;
  }

  // Puts Made in place of the input, as much of it as there is room for, and gives its size.
  std::size_t Finish(ByteSpan Made) {
    mSize = CopyBytes(mRoom, Made);
    return mSize;
  }

  std::size_t Size() const { return mSize; }

private:
  std::span<UINT8> mRoom;
  std::size_t mSize;
  std::mt19937 mRandom;  // whose first numbers differ even for seeds that differ little
  const ByteMutation& mMutate;
};

// How a target's inputs are made of parts, for `MutateByParts`:
//
//   struct Shape {
//     using Parts = ...;
//     // Nothing for an input that is not whole.
//     static std::optional<Parts> Split(ByteSpan Input);
//     static void MutateOnePart(Parts& Input, ShapedMutation& Mutation);
//     static std::vector<UINT8> Join(const Parts& Input);
//     // After a mutation of the whole input as bytes: makes its lengths and sums agree again, where it can.
//     static void Agree(std::span<UINT8> Input);
//   };
template <typename Shape>
concept InputShape = requires(ByteSpan Input, typename Shape::Parts& Parts, ShapedMutation& Mutation,
                              std::span<UINT8> Mutated) {
  { Shape::Split(Input) } -> std::same_as<std::optional<typename Shape::Parts>>;
  Shape::MutateOnePart(Parts, Mutation);
  { Shape::Join(Parts) } -> std::same_as<std::vector<UINT8>>;
  Shape::Agree(Mutated);
};

// What every mutation by parts does: one input in `UnfixedShare` as bytes alone, and of the rest one in
// `WholeShare`, and every one that does not split, as bytes made to agree again; all others by one part.
template <InputShape Shape>
std::size_t MutateByParts(std::span<UINT8> Room, std::size_t Size, unsigned Seed,
                          const ByteMutation& Mutate) {
  ShapedMutation Mutation(Room, Size, Seed, Mutate);
  if (Mutation.LeftUnfixed()) {
    return Mutation.Size();
  }
  std::optional<typename Shape::Parts> Parts = Shape::Split(Mutation.Input());
  if (!Parts || Mutation.OneIn(ShapedMutation::WholeShare)) {
    Mutation.MutateWhole();
    Shape::Agree(Room.first(Mutation.Size()));
    return Mutation.Size();
  }
  Shape::MutateOnePart(*Parts, Mutation);
  return Mutation.Finish(Shape::Join(*Parts));
}
