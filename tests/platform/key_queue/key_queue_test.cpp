/*
 * Checks that a bounded key queue keeps order and sacrifices ordinary keys before Ctrl-C. Keys are
 * put in with Keep after Reserve, drained by TakeAll, and losses are read from Dropped, which goes
 * on counting across drains.
 */
#include "key_queue/key_queue.h"

#include "support/machine_test.h"

namespace key_queue {
namespace {

EFI_KEY_DATA Typed(CHAR16 Character, UINT32 ShiftState = 0) {
  return {{SCAN_NULL, Character}, {ShiftState, 0}};
}

const EFI_KEY_DATA ControlC = Typed(u'c', EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED);
const EFI_KEY_DATA CharacterThree = Typed(u'\x03');

class KeyQueueTest : public MachineTest {
protected:
  static constexpr UINTN Capacity = 256;

  // Shows either form of Ctrl-C as '^' and leaves the queue empty for the next round.
  std::u16string TakeAll() {
    std::u16string Taken;
    while (!Queue.IsEmpty()) {
      const EFI_KEY_DATA Key = Queue.Take();
      Taken += IsBreak(Key) ? u'^' : Key.Key.UnicodeChar;
    }
    return Taken;
  }

  KeyQueue Queue{Capacity};
};

// 300 keys held down, then Ctrl-C, then more: the oldest ordinary keys make way, and the break waits its
// turn.
TEST_F(KeyQueueTest, AFullQueueDropsItsOldestOrdinaryKeyAndNeverTheBreak) {
  ASSERT_OK(Queue.Reserve());
  for (UINTN Index = 0; Index < 300; ++Index) {
    Queue.Keep(Typed(u'a'));
  }
  Queue.Keep(ControlC);
  for (UINTN Index = 0; Index < Capacity - 2; ++Index) {
    Queue.Keep(Typed(u'b'));
  }
  Queue.Keep(CharacterThree);
  Queue.Keep(Typed(u'z'));
  // The 300 'a' keys lose 44 at once, and the other 256 make way for the break, 254 'b' keys and
  // the second break. The 'z' then costs one 'b', leaving 253 and a total of 301 dropped.
  EXPECT_EQ(TakeAll(), u"^" + std::u16string(Capacity - 3, u'b') + u"^z");
  EXPECT_EQ(Queue.Dropped(), 301U);

  for (UINTN Index = 0; Index < Capacity; ++Index) {
    Queue.Keep(ControlC);
  }
  Queue.Keep(Typed(u'y'));
  Queue.Keep(CharacterThree);
  EXPECT_EQ(TakeAll(), std::u16string(Capacity, u'^')) << "a queue of breaks only drops the newest key";
  EXPECT_EQ(Queue.Dropped(), 303U);
}

TEST_F(KeyQueueTest, KnowsCtrlCInEitherForm) {
  EXPECT_TRUE(IsBreak(ControlC));
  EXPECT_TRUE(IsBreak(Typed(u'c', EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED)));
  EXPECT_TRUE(IsBreak(CharacterThree));
  EXPECT_FALSE(IsBreak(Typed(u'c')));
  EXPECT_FALSE(IsBreak(Typed(u's', EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED)));
}

}  // namespace
}  // namespace key_queue
