// The shipped map, dictionaries and place file beside a test's program, and
// the places read back as the program reads them. QUORLIN_DATA_DIR is the
// repository's data folder as the test's target defines it (a Windows path).
#pragma once
#include "PlaceFile.h"
#include <windows.h>
#include <string>

namespace testfiles {

// Copies the four files into strDir (ending in a backslash) and reads the
// place file into *pBook; false when a file is missing.
inline bool CopyShippedPlaceData(const std::string &strDir, PlaceBook *pBook)
{
    for (const char *pszFile : {"TVMAP.JPN", "VMAP2CH.DIC", "UMAP2CH.DIC", "TVPLACE.DIC"})
        if (!CopyFileA((std::string(QUORLIN_DATA_DIR "/") + pszFile).c_str(), (strDir + pszFile).c_str(), FALSE))
            return false;
    FILE *pFile = std::fopen((strDir + "TVPLACE.DIC").c_str(), "rb");
    if (!pFile)
        return false;
    ReadPlaceFile(pFile, pBook);
    std::fclose(pFile);
    return !pBook->places.empty();
}

} // namespace testfiles
