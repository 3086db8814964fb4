/*
 * Finds and replaces slots in the import address table of the running executable, so calls made
 * from other modules are not affected. FindImportEntry walks the loaded image's headers to the
 * slot, SetImportEntry overwrites it, and ImportStandIn joins the two, keeping the old pointer to
 * put back when it ends.
 */
#include "ImportEntry.h"
#include <windows.h>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testsupport {

void **FindImportEntry(const char *pszFunction)
{
    BYTE *pBase = reinterpret_cast<BYTE *>(GetModuleHandleA(nullptr));
    auto *pNt = reinterpret_cast<IMAGE_NT_HEADERS *>(pBase + reinterpret_cast<IMAGE_DOS_HEADER *>(pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *pDesc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(pBase + imports.VirtualAddress); pDesc->Name;
         ++pDesc) {
        const DWORD dwNames = pDesc->OriginalFirstThunk ? pDesc->OriginalFirstThunk : pDesc->FirstThunk;
        auto *pName = reinterpret_cast<IMAGE_THUNK_DATA *>(pBase + dwNames);
        auto *pEntry = reinterpret_cast<IMAGE_THUNK_DATA *>(pBase + pDesc->FirstThunk);
        // Both pointers advance together, because a function's address sits at the same index as
        // its name.
        for (; pName->u1.AddressOfData; ++pName, ++pEntry) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(pName->u1.Ordinal))
                continue;
            auto *pByName = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(pBase + pName->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char *>(pByName->Name), pszFunction) == 0)
                return reinterpret_cast<void **>(&pEntry->u1.Function);
        }
    }
    return nullptr;
}

void SetImportEntry(void **ppEntry, void *pTarget)
{
    DWORD dwOld = 0;
    // The table may lie in a read-only page, where a plain write would fault.
    VirtualProtect(ppEntry, sizeof *ppEntry, PAGE_READWRITE, &dwOld);
    *ppEntry = pTarget;
    // VirtualProtect fails without somewhere to store the old protection, so dwOld serves as both
    // input and output.
    VirtualProtect(ppEntry, sizeof *ppEntry, dwOld, &dwOld);
}

ImportStandIn::ImportStandIn(const char *pszFunction, void *pStandIn) : m_ppEntry(FindImportEntry(pszFunction))
{
    if (!m_ppEntry)
        throw std::invalid_argument(std::string("the program does not import ") + pszFunction);
    m_pReal = *m_ppEntry;
    SetImportEntry(m_ppEntry, pStandIn);
}

ImportStandIn::~ImportStandIn()
{
    SetImportEntry(m_ppEntry, m_pReal);
}

} // namespace testsupport
