/*
 * Implements a doubly linked list of untyped pointers, where a POSITION stands for a node and
 * nullptr for none. Adding at either end goes through InsertBefore or InsertAfter and single
 * removals through RemoveAt, which keep head, tail and count in step. The list owns its nodes but
 * not what the pointers refer to. Calls that read or remove the head or tail need a non-empty
 * list.
 */
#include "QfxColl.h"

void *&CPtrList::GetHead() { return m_pHead->data; }
void *&CPtrList::GetTail() { return m_pTail->data; }

POSITION CPtrList::AddHead(void *p)
{
    return m_pHead ? InsertBefore(Pos(m_pHead), p) : InsertAfter(nullptr, p);
}

POSITION CPtrList::AddTail(void *p)
{
    return InsertAfter(Pos(m_pTail), p);
}

void *CPtrList::RemoveHead()
{
    void *p = m_pHead->data;
    RemoveAt(Pos(m_pHead));
    return p;
}

void *CPtrList::RemoveTail()
{
    void *p = m_pTail->data;
    RemoveAt(Pos(m_pTail));
    return p;
}

void CPtrList::RemoveAll()
{
    while (m_pHead) {
        Node *pNext = m_pHead->pNext;
        delete m_pHead;
        m_pHead = pNext;
    }
    m_pTail = nullptr;
    m_nCount = 0;
}

void *&CPtrList::GetNext(POSITION &pos) const
{
    Node *pNode = NodeAt(pos);
    // pos moves on before the value is returned; after the last node it becomes nullptr, which
    // ends a walk.
    pos = Pos(pNode->pNext);
    return pNode->data;
}

void *&CPtrList::GetPrev(POSITION &pos) const
{
    Node *pNode = NodeAt(pos);
    pos = Pos(pNode->pPrev);
    return pNode->data;
}

void *&CPtrList::GetAt(POSITION pos) const { return NodeAt(pos)->data; }

void CPtrList::SetAt(POSITION pos, void *p) { NodeAt(pos)->data = p; }

void CPtrList::RemoveAt(POSITION pos)
{
    // A missing neighbour means the node was an end of the list, so the assignment goes to m_pHead
    // or m_pTail instead.
    Node *pNode = NodeAt(pos);
    (pNode->pPrev ? pNode->pPrev->pNext : m_pHead) = pNode->pNext;
    (pNode->pNext ? pNode->pNext->pPrev : m_pTail) = pNode->pPrev;
    delete pNode;
    --m_nCount;
}

POSITION CPtrList::InsertBefore(POSITION pos, void *p)
{
    Node *pAt = NodeAt(pos);
    if (!pAt)
        return AddHead(p);
    Node *pNode = new Node{pAt, pAt->pPrev, p};
    (pAt->pPrev ? pAt->pPrev->pNext : m_pHead) = pNode;
    pAt->pPrev = pNode;
    ++m_nCount;
    return Pos(pNode);
}

// With pos nullptr on an empty list this starts the list.
POSITION CPtrList::InsertAfter(POSITION pos, void *p)
{
    Node *pAt = NodeAt(pos);
    // Without a position the pointer is appended at the tail.
    if (!pAt && m_pTail)
        pAt = m_pTail;
    Node *pNode = new Node{pAt ? pAt->pNext : nullptr, pAt, p};
    if (pAt) {
        (pAt->pNext ? pAt->pNext->pPrev : m_pTail) = pNode;
        pAt->pNext = pNode;
    } else {
        m_pHead = m_pTail = pNode;
    }
    ++m_nCount;
    return Pos(pNode);
}

POSITION CPtrList::Find(const void *p, POSITION startAfter) const
{
    Node *pNode = startAfter ? NodeAt(startAfter)->pNext : m_pHead;
    for (; pNode; pNode = pNode->pNext)
        if (pNode->data == p)
            return Pos(pNode);
    return nullptr;
}

POSITION CPtrList::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    Node *pNode = m_pHead;
    while (nIndex-- > 0)
        pNode = pNode->pNext;
    return Pos(pNode);
}
