// CPtrList: a doubly linked list of untyped pointers, walked by positions.
#pragma once
#include "QfxCore.h"

struct QfxPosition;
typedef QfxPosition *POSITION;

class CPtrList {
public:
    CPtrList() = default;
    ~CPtrList() { RemoveAll(); }
    CPtrList(const CPtrList &) = delete;
    CPtrList &operator=(const CPtrList &) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    void *&GetHead();
    void *&GetTail();
    POSITION AddHead(void *p);
    POSITION AddTail(void *p);
    void *RemoveHead();  // the list must not be empty
    void *RemoveTail();
    void RemoveAll();

    POSITION GetHeadPosition() const { return Pos(m_pHead); }
    POSITION GetTailPosition() const { return Pos(m_pTail); }
    // Returns the element at pos and moves pos to the next (previous) one, nullptr at the end.
    void *&GetNext(POSITION &pos) const;
    void *&GetPrev(POSITION &pos) const;
    void *&GetAt(POSITION pos) const;
    void SetAt(POSITION pos, void *p);
    void RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, void *p);
    POSITION InsertAfter(POSITION pos, void *p);

    POSITION Find(const void *p, POSITION startAfter = nullptr) const;
    POSITION FindIndex(int nIndex) const;

private:
    struct Node {
        Node *pNext;
        Node *pPrev;
        void *data;
    };
    static POSITION Pos(Node *p) { return reinterpret_cast<POSITION>(p); }
    static Node *NodeAt(POSITION pos) { return reinterpret_cast<Node *>(pos); }

    Node *m_pHead = nullptr;
    Node *m_pTail = nullptr;
    int m_nCount = 0;
};
