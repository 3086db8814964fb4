// Run-time class records and the common base object.
#pragma once
#include <windows.h>

class CObject;

// One record per class that declares itself dynamic: its name, size, base
// record and, for dynamically creatable classes, a factory.
struct CRuntimeClass {
    const char *m_lpszClassName;
    int m_nObjectSize;
    CObject *(*m_pfnCreateObject)();
    const CRuntimeClass *m_pBaseClass;
    const CRuntimeClass *m_pNextClass;  // chain of every registered record

    CObject *CreateObject() const;  // nullptr when the class is not creatable
    BOOL IsDerivedFrom(const CRuntimeClass *pBaseClass) const;
    // The record registered under the name, or nullptr.
    static const CRuntimeClass *FromName(const char *lpszClassName);
    static CObject *CreateObject(const char *lpszClassName);
};

// Adds a record to the chain that FromName searches; one static instance per class.
struct QfxClassInit {
    explicit QfxClassInit(CRuntimeClass *pClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass *GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass *pClass) const;
    static CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                      \
public:                                                  \
    static CRuntimeClass class##class_name;              \
    const CRuntimeClass *GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject *CreateObject();

#define QFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                         \
    CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class_name), pfnNew, \
                                                   RUNTIME_CLASS(base_class_name), nullptr};     \
    static QfxClassInit s_init_##class_name(&class_name::class##class_name);                     \
    const CRuntimeClass *class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    QFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                     \
    CObject *class_name::CreateObject() { return new class_name; }           \
    QFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, class_name::CreateObject)
