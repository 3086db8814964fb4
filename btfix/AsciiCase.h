// Case-insensitive comparison limited to ASCII letters. Registry names and
// driver file names are matched this way: a locale-aware compare would fold
// bytes of Shift-JIS characters too.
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
