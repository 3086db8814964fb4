#include "IniSectionUpdate.h"

namespace {

// The whole value (or, with no key, the list of names), however long; the
// profile reader cuts at the buffer and says so only through the length.
std::string ReadProfileString(const char *pszSection, const char *pszKey, const char *pszDefault,
                              const char *pszFile)
{
    for (DWORD nSize = 256;; nSize *= 2) {
        std::vector<char> buffer(nSize);
        const DWORD nRead = GetPrivateProfileStringA(pszSection, pszKey, pszDefault, buffer.data(), nSize, pszFile);
        if (nRead + 2 < nSize || nSize >= 0x100000)
            return std::string(buffer.data(), nRead);
    }
}

// Names compare without regard to ASCII case, as the profile functions do.
bool SameName(const char *pszA, const char *pszB)
{
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    for (; *pszA && *pszB; ++pszA, ++pszB)
        if (fold(*pszA) != fold(*pszB))
            return false;
    return *pszA == *pszB;
}

// Whether a list of names, each ended by a NUL, holds the name.
bool ListHolds(const std::string &strNames, const std::string &strName)
{
    for (const char *pszName = strNames.c_str(); *pszName; pszName += lstrlenA(pszName) + 1)
        if (SameName(pszName, strName.c_str()))
            return true;
    return false;
}

} // namespace

CIniSectionUpdate::CIniSectionUpdate(const char *pszFile, const char *pszSection)
    : m_strFile(pszFile), m_strSection(pszSection), m_bSectionExisted(false)
{
}

void CIniSectionUpdate::Add(const char *pszKey, const char *pszValue)
{
    m_entries.push_back(CEntry{pszKey, pszValue, false, std::string()});
}

void CIniSectionUpdate::ReadOldValues()
{
    // With no section the reader lists the section names, with no key the
    // section's key names: one read each tells what is there.
    const char *pszFile = m_strFile.c_str(), *pszSection = m_strSection.c_str();
    m_bSectionExisted = ListHolds(ReadProfileString(nullptr, nullptr, "", pszFile), m_strSection);
    const std::string strKeys = m_bSectionExisted ? ReadProfileString(pszSection, nullptr, "", pszFile) : "";
    for (CEntry &entry : m_entries) {
        entry.m_bWasPresent = ListHolds(strKeys, entry.m_strKey);
        entry.m_strOldValue =
            entry.m_bWasPresent ? ReadProfileString(pszSection, entry.m_strKey.c_str(), "", pszFile) : "";
    }
}

bool CIniSectionUpdate::PutBack(const CEntry &entry) const
{
    if (!entry.m_bWasPresent)
        return WritePrivateProfileStringA(m_strSection.c_str(), entry.m_strKey.c_str(), nullptr,
                                          m_strFile.c_str()) != FALSE;
    // The reader drops blanks at either end unless the value is quoted, and
    // takes the quotes off again.
    const std::string &strOld = entry.m_strOldValue;
    const bool bQuote = !strOld.empty() && (strOld.front() == ' ' || strOld.back() == ' ' ||
                                            (strOld.size() > 1 && strOld.front() == '"' && strOld.back() == '"'));
    const std::string strWritten = bQuote ? '"' + strOld + '"' : strOld;
    return WritePrivateProfileStringA(m_strSection.c_str(), entry.m_strKey.c_str(), strWritten.c_str(),
                                      m_strFile.c_str()) != FALSE;
}

CIniSectionUpdate::Result CIniSectionUpdate::Undo(size_t nFailed) const
{
    bool bKept = true;
    // The failed key too: a write that failed may still have reached the file.
    for (size_t i = 0; i <= nFailed; ++i)
        if (!PutBack(m_entries[i]) && i < nFailed)
            bKept = false;
    if (!m_bSectionExisted && nFailed > 0 &&
        !WritePrivateProfileStringA(m_strSection.c_str(), nullptr, nullptr, m_strFile.c_str()))
        bKept = false;
    return bKept ? FAILED_KEPT : FAILED_MIXED;
}

CIniSectionUpdate::Result CIniSectionUpdate::Write()
{
    ReadOldValues();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!WritePrivateProfileStringA(m_strSection.c_str(), m_entries[i].m_strKey.c_str(),
                                        m_entries[i].m_strValue.c_str(), m_strFile.c_str()))
            return Undo(i);
    }
    return WRITTEN;
}
