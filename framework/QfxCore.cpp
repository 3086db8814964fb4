/*
 * Keeps run-time class records in two linked structures: a chain of registered records for lookup
 * by name, and base links for ancestry tests. QfxClassInit objects push records onto the chain
 * during static initialisation, FromName walks it, and creation by name passes the record found to
 * its factory.
 */
#include "QfxCore.h"
#include <cstring>

namespace {
// Head of the registered records; static initialisation order does not matter
// because the chain starts from a constant-initialised pointer.
const CRuntimeClass *g_pFirstClass = nullptr;
}

CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), nullptr, nullptr, nullptr};

const CRuntimeClass *CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass *pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

QfxClassInit::QfxClassInit(CRuntimeClass *pClass)
{
    pClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pClass;
}

CObject *CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass *pBaseClass) const
{
    // The walk starts at this record, so a class counts as derived from itself.
    for (const CRuntimeClass *p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

const CRuntimeClass *CRuntimeClass::FromName(const char *lpszClassName)
{
    // CObject's own record has no QfxClassInit and so is not in the chain.
    if (std::strcmp(lpszClassName, CObject::classCObject.m_lpszClassName) == 0)
        return &CObject::classCObject;
    for (const CRuntimeClass *p = g_pFirstClass; p; p = p->m_pNextClass)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return nullptr;
}

CObject *CRuntimeClass::CreateObject(const char *lpszClassName)
{
    const CRuntimeClass *pClass = FromName(lpszClassName);
    return pClass ? pClass->CreateObject() : nullptr;
}
