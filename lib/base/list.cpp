#include "base/list.h"

namespace {

bool InternalBaseLibIsNodeInList(const LIST_LINK* ListHead, const LIST_LINK* Node, bool Verify) {
  ASSERT(ListHead != nullptr);
  ASSERT(ListHead->ForwardLink != nullptr);
  ASSERT(ListHead->BackLink != nullptr);
  ASSERT(Node != nullptr);

  // The limit ends the walk of a ring that never comes back to its head.
  bool Found = false;
  UINTN Count = 0;
  const LIST_LINK* Current = ListHead;
  do {
    Current = Current->ForwardLink;
    Found |= Current == Node;
    ++Count;
  } while (Current != ListHead && Count < PcdMaximumLinkedListLength);
  ASSERT(Count < PcdMaximumLinkedListLength);
  return Found || !(PcdDebugListVerification && Verify);
}

}  // namespace

void detail::LinkBefore(LIST_LINK& Successor, LIST_LINK& Entry) {
  ASSERT(Successor.BackLink->ForwardLink == &Successor);
  Entry = {.ForwardLink = &Successor, .BackLink = Successor.BackLink};
  Successor.BackLink->ForwardLink = &Entry;
  Successor.BackLink = &Entry;
}

void detail::Unlink(LIST_LINK& Entry) {
  ASSERT(Entry.ForwardLink->BackLink == &Entry && Entry.BackLink->ForwardLink == &Entry);
  Entry.ForwardLink->BackLink = Entry.BackLink;
  Entry.BackLink->ForwardLink = Entry.ForwardLink;
}

LIST_LINK* InitializeEmptyList(LIST_LINK* ListHead) {
  ASSERT(ListHead != nullptr);
  *ListHead = {ListHead, ListHead};
  return ListHead;
}

LIST_LINK* InsertNodeAtHead(LIST_LINK* ListHead, LIST_LINK* Entry) {
  ASSERT(InternalBaseLibIsNodeInList(ListHead, Entry, false));
  detail::LinkBefore(*ListHead->ForwardLink, *Entry);
  return ListHead;
}

LIST_LINK* InsertNodeAtTail(LIST_LINK* ListHead, LIST_LINK* Entry) {
  ASSERT(InternalBaseLibIsNodeInList(ListHead, Entry, false));
  detail::LinkBefore(*ListHead, *Entry);
  return ListHead;
}

LIST_LINK* GetFirstNode(const LIST_LINK* ListHead) {
  ASSERT(InternalBaseLibIsNodeInList(ListHead, ListHead, false));
  return ListHead->ForwardLink;
}

LIST_LINK* GetNodeAfter(const LIST_LINK* ListHead, const LIST_LINK* Node) {
  ASSERT(InternalBaseLibIsNodeInList(ListHead, Node, true));
  return Node->ForwardLink;
}

LIST_LINK* GetNodeBefore(const LIST_LINK* ListHead, const LIST_LINK* Node) {
  ASSERT(InternalBaseLibIsNodeInList(ListHead, Node, true));
  return Node->BackLink;
}

bool IsListEmpty(const LIST_LINK* ListHead) { return GetFirstNode(ListHead) == ListHead; }

bool IsHeadNode(const LIST_LINK* ListHead, const LIST_LINK* Node) {
  ASSERT(InternalBaseLibIsNodeInList(ListHead, Node, true));
  return Node == ListHead;
}

bool IsLastNode(const LIST_LINK* ListHead, const LIST_LINK* Node) {
  return !IsHeadNode(ListHead, Node) && ListHead->BackLink == Node;
}

LIST_LINK* ExchangeListNodes(LIST_LINK* FirstEntry, LIST_LINK* SecondEntry) {
  if (FirstEntry != SecondEntry) {
    ASSERT(InternalBaseLibIsNodeInList(FirstEntry, SecondEntry, true));

    // A stand-in holds the first node's place, so that neighbours are no special case.
    LIST_LINK Place;
    detail::LinkBefore(*FirstEntry, Place);
    detail::Unlink(*FirstEntry);
    detail::LinkBefore(*SecondEntry, *FirstEntry);
    detail::Unlink(*SecondEntry);
    detail::LinkBefore(Place, *SecondEntry);
    detail::Unlink(Place);
  }
  return SecondEntry;
}

LIST_LINK* UnlinkListNode(LIST_LINK* Entry) {
  ASSERT(!IsListEmpty(Entry));
  detail::Unlink(*Entry);
  return Entry->ForwardLink;
}
