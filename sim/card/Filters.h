// Creation functions of the seven filters, one per file.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace simcard {

HRESULT CreateTvTunerFilter(int nUnit, REFIID riid, void **ppv);
HRESULT CreateTvAudioFilter(int nUnit, REFIID riid, void **ppv);
HRESULT CreateCrossbarFilter(int nUnit, REFIID riid, void **ppv);
HRESULT CreateCaptureFilter(int nUnit, REFIID riid, void **ppv);
HRESULT CreateTransformFilter(int nUnit, REFIID riid, void **ppv);
HRESULT CreateVbiFilter(int nUnit, REFIID riid, void **ppv);
HRESULT CreateRenderFilter(int nUnit, REFIID riid, void **ppv);

// Hands out the interface of a newly created object and drops the creation reference.
template <class T>
HRESULT QueryNewObject(T *pObject, REFIID riid, void **ppv)
{
    if (!pObject)
        return E_OUTOFMEMORY;
    HRESULT hr = pObject->QueryInterface(riid, ppv);
    pObject->Release();
    return hr;
}

} // namespace simcard
