// Case-insensitive comparison limited to ASCII letters, as registry names and
// driver file names are matched: a locale-aware compare would also fold
// letters outside ASCII, such as full-width ones.
#pragma once

inline char FoldAsciiCase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EqualsIgnoringAsciiCase(const char *pszA, const char *pszB)
{
    for (; *pszA != '\0' && *pszB != '\0'; ++pszA, ++pszB) {
        if (FoldAsciiCase(*pszA) != FoldAsciiCase(*pszB))
            return false;
    }
    return *pszA == *pszB;
}
