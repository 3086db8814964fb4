// CString: a byte string (ANSI code page text, Shift-JIS under Japanese Windows)
// with value semantics.
#pragma once
#include <windows.h>
#include <string>

class CString {
public:
    CString() = default;
    CString(const char *psz) : m_str(psz ? psz : "") {}
    CString(const char *pch, int nLength) : m_str(pch, nLength > 0 ? nLength : 0) {}
    CString(const CString &) = default;
    CString &operator=(const CString &) = default;
    CString &operator=(const char *psz)
    {
        m_str = psz ? psz : "";
        return *this;
    }

    int GetLength() const { return (int)m_str.size(); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    operator const char *() const { return m_str.c_str(); }
    char GetAt(int nIndex) const { return m_str[nIndex]; }

    CString &operator+=(const CString &str)
    {
        m_str += str.m_str;
        return *this;
    }
    CString &operator+=(const char *psz)
    {
        m_str += psz ? psz : "";
        return *this;
    }
    CString &operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }

    // Byte comparison: tower names are compared byte for byte, never by locale.
    int Compare(const char *psz) const;

    CString Left(int nCount) const;
    CString Mid(int nFirst, int nCount = -1) const;
    int Find(char ch, int nStart = 0) const;
    int ReverseFind(char ch) const;

    void Format(const char *pszFormat, ...);
    BOOL LoadString(UINT nID);

    // Direct writing, as Windows functions that fill a buffer need it: room for
    // nMinLength bytes plus the terminator; ReleaseBuffer takes the length up to
    // the first NUL (or nNewLength when given).
    char *GetBuffer(int nMinLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    std::string m_str;
};

inline bool operator==(const CString &a, const CString &b) { return a.Compare(b) == 0; }
inline bool operator==(const CString &a, const char *b) { return a.Compare(b) == 0; }
inline bool operator==(const char *a, const CString &b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString &a, const CString &b) { return !(a == b); }
inline bool operator!=(const CString &a, const char *b) { return !(a == b); }
inline bool operator!=(const char *a, const CString &b) { return !(a == b); }
CString operator+(const CString &a, const CString &b);
CString operator+(const CString &a, const char *b);
CString operator+(const char *a, const CString &b);
