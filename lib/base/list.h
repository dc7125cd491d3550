// Intrusive lists: rings of `LIST_LINK` through a head that is no member. A list owns nothing.
#pragma once

#include <iterator>

#include "base/record.h"
#include "base/scope.h"
#include "uefi/list_link.h"

// The untyped operations. Each checks the whole ring first, so it costs as much as the list is long.

inline constexpr UINTN PcdMaximumLinkedListLength = 1'000'000;
inline constexpr bool PcdDebugListVerification = false;

LIST_LINK* InitializeEmptyList(LIST_LINK* ListHead);
LIST_LINK* InsertNodeAtHead(LIST_LINK* ListHead, LIST_LINK* Entry);
LIST_LINK* InsertNodeAtTail(LIST_LINK* ListHead, LIST_LINK* Entry);
LIST_LINK* GetFirstNode(const LIST_LINK* ListHead);
LIST_LINK* GetNodeAfter(const LIST_LINK* ListHead, const LIST_LINK* Node);
LIST_LINK* GetNodeBefore(const LIST_LINK* ListHead, const LIST_LINK* Node);
bool IsListEmpty(const LIST_LINK* ListHead);
bool IsHeadNode(const LIST_LINK* ListHead, const LIST_LINK* Node);
bool IsLastNode(const LIST_LINK* ListHead, const LIST_LINK* Node);

// Gives SecondEntry.
LIST_LINK* ExchangeListNodes(LIST_LINK* FirstEntry, LIST_LINK* SecondEntry);

// Gives the node that followed. Entry keeps its stale links.
LIST_LINK* UnlinkListNode(LIST_LINK* Entry);

// The typed list. Its steps check only their neighbours, so they take constant time.

namespace detail {

void LinkBefore(LIST_LINK& Successor, LIST_LINK& Entry);
void Unlink(LIST_LINK& Entry);

}  // namespace detail

// The records linked through the member Link to a head that lives elsewhere, as in a protocol's record:
// `for (EFI_SHELL_FILE_INFO& Entry : ListView<&EFI_SHELL_FILE_INFO::Link>(Files->Link))`.
template <auto Link>
class ListView {
public:
  using Record = RecordWith<Link>;

  // It looks one step ahead, so the current record (but no other) may be removed during a walk.
  class Iterator {
  public:
    using value_type = Record;
    using difference_type = INTN;

    Iterator() = default;
    explicit Iterator(const LIST_LINK* Node) : mNode(Node), mNext(Node->ForwardLink) {}

    Record& operator*() const { return ContainingRecord<Link>(mNode); }
    Record* operator->() const { return &**this; }
    Iterator& operator++() { return *this = Iterator(mNext); }
    Iterator operator++(int) { return std::exchange(*this, Iterator(mNext)); }
    bool operator==(const Iterator& Other) const { return mNode == Other.mNode; }

  private:
    const LIST_LINK* mNode = nullptr;
    const LIST_LINK* mNext = nullptr;
  };

  constexpr explicit ListView(LIST_LINK& Head) : mHead(&Head) {}

  Iterator begin() const { return Iterator(mHead->ForwardLink); }
  Iterator end() const { return Iterator(mHead); }
  bool empty() const { return mHead->ForwardLink == mHead; }
  UINTN Count() const { return std::ranges::distance(begin(), end()); }

  // Null beyond either end.
  Record* First() const { return RecordAt(mHead->ForwardLink); }
  Record* Last() const { return RecordAt(mHead->BackLink); }
  Record* After(const Record& Entry) const { return RecordAt((Entry.*Link).ForwardLink); }
  Record* Before(const Record& Entry) const { return RecordAt((Entry.*Link).BackLink); }

  void Prepend(Record& Entry) { detail::LinkBefore(*mHead->ForwardLink, Entry.*Link); }
  void Append(Record& Entry) { detail::LinkBefore(*mHead, Entry.*Link); }
  static void InsertBefore(Record& Successor, Record& Entry) {
    detail::LinkBefore(Successor.*Link, Entry.*Link);
  }
  static void Remove(Record& Entry) { detail::Unlink(Entry.*Link); }

  // Removes the first record and gives it, or null.
  Record* TakeFirst() {
    Record* Entry = First();
    if (Entry != nullptr) {
      Remove(*Entry);
    }
    return Entry;
  }

private:
  Record* RecordAt(const LIST_LINK* Node) const {
    return Node == mHead ? nullptr : &ContainingRecord<Link>(Node);
  }

  LIST_LINK* mHead;
};

// A list with a head of its own: `List<&Route::Link> mRoutes;`.
template <auto Link>
class List : public ListView<Link>, Pinned {
public:
  constexpr List() : ListView<Link>(mOwnHead) {}

private:
  LIST_LINK mOwnHead{&mOwnHead, &mOwnHead};
};
