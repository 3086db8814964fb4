/*
 * Implements the string operations over one std::string, counting in bytes, so a double-byte
 * character takes two positions. Out-of-range arguments of Left, Mid and Find are clamped or give
 * an empty or -1 result. Direct writes go through GetBuffer, and ReleaseBuffer must follow to set
 * the real length.
 */
#include "QfxString.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

int CString::Compare(const char *psz) const
{
    return std::strcmp(m_str.c_str(), psz ? psz : "");
}

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    return CString(m_str.c_str(), nCount < GetLength() ? nCount : GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= GetLength())
        return CString();
    const int nRest = GetLength() - nFirst;
    // For "ABCDE", Mid(3, 10) has nRest 2 and returns "DE"; the default -1 also takes the rest.
    if (nCount < 0 || nCount > nRest)
        nCount = nRest;
    return CString(m_str.c_str() + nFirst, nCount);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const size_t n = m_str.find(ch, nStart);
    return n == std::string::npos ? -1 : (int)n;
}

int CString::ReverseFind(char ch) const
{
    const size_t n = m_str.rfind(ch);
    return n == std::string::npos ? -1 : (int)n;
}

void CString::Format(const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    va_list copy;
    // vsnprintf uses up its argument list, so the measuring pass gets a copy.
    va_copy(copy, args);
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (nLength < 0) {
        m_str.clear();
    } else {
        // One spare byte takes the terminator: "%d" with 42 gives length 2, a 3-byte buffer, then
        // a resize to 2.
        m_str.assign(nLength + 1, '\0');
        std::vsnprintf(&m_str[0], nLength + 1, pszFormat, args);
        m_str.resize(nLength);
    }
    va_end(args);
}

BOOL CString::LoadString(UINT nID)
{
    char szText[256];
    // Text beyond 255 bytes is cut to fit the buffer.
    const int nLength = ::LoadStringA(GetModuleHandleA(nullptr), nID, szText, sizeof szText);
    m_str.assign(szText, nLength > 0 ? nLength : 0);
    return nLength > 0;
}

char *CString::GetBuffer(int nMinLength)
{
    if (nMinLength > GetLength())
        m_str.resize(nMinLength);
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = (int)std::strlen(m_str.c_str());
    m_str.resize(nNewLength);
}

CString operator+(const CString &a, const CString &b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(const CString &a, const char *b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(const char *a, const CString &b)
{
    CString s(a);
    s += b;
    return s;
}
