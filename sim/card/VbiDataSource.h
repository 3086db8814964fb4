// IVbiDataSource, the render filter's VBI data interface: the filter signals
// the event given to SetNotifyEvent whenever a batch waits, GetDataSize tells
// how many bytes wait, GetData copies one batch out.
#pragma once
#include <windows.h>
#include <unknwn.h>

// {BE16044F-8EE3-11D2-903C-00A0C92A3924}
inline const IID IID_IVbiDataSource = {0xBE16044F, 0x8EE3, 0x11D2, {0x90, 0x3C, 0x00, 0xA0, 0xC9, 0x2A, 0x39, 0x24}};

struct IVbiDataSource : public IUnknown {
    // Discards every waiting batch.
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetNotifyEvent(HANDLE hEvent) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDataSize(DWORD *pcbData) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetData(BYTE *pbData) = 0;
};
