// Writes a set of keys of one section of an INI file as one change: when a
// write fails, the keys written before it get back what they held (or are
// removed again), so the section reads as it did. Only the profile functions
// are used, which Windows 98 has as well; other sections and keys stay as
// they are.
#pragma once
#include "Qfx.h"
#include <string>
#include <vector>

class CIniSectionUpdate {
public:
    enum Result {
        WRITTEN,        // every key holds its new value
        FAILED_KEPT,    // a write failed; the section reads as before
        FAILED_MIXED,   // a write failed and so did putting an old value back
    };

    CIniSectionUpdate(const char *pszFile, const char *pszSection);
    void Add(const char *pszKey, const char *pszValue);
    Result Write();

private:
    struct CEntry {
        std::string m_strKey;
        std::string m_strValue;
        bool m_bWasPresent;
        std::string m_strOldValue;
    };
    void ReadOldValues();
    bool PutBack(const CEntry &entry) const;
    Result Undo(size_t nFailed) const;

    std::string m_strFile;
    std::string m_strSection;
    bool m_bSectionExisted;
    std::vector<CEntry> m_entries;
};
