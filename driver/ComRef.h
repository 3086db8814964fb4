// A COM reference released when it goes out of scope.
#pragma once
#include <unknwn.h>

// Holds one COM reference and releases it once. Copying is disabled because a copy would call
// Release twice for a single reference; a move empties the source instead.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef &) = delete;
    ComRef &operator=(const ComRef &) = delete;
    ComRef(ComRef &&o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ComRef &operator=(ComRef &&o) noexcept
    {
        if (this != &o) {
            Reset();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T *Get() const { return m_p; }
    T *operator->() const { return m_p; }
    // Drops the old reference first, since the callee overwrites the pointer without releasing it.
    T **Out()
    {
        Reset();
        return &m_p;
    }
    void **OutVoid() { return reinterpret_cast<void **>(Out()); }
    // Gives up the reference without Release; the caller now owes it.
    T *Detach()
    {
        T *p = m_p;
        m_p = nullptr;
        return p;
    }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};
