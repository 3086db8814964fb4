// The capture graph: the seven filters found by their friendly names, added
// under them and connected in order; its teardown; the lookups on it.
#include "ComRef.h"
#include "Driver.h"

#include <control.h>
#include <cwchar>
#include <uuids.h>

namespace pexdrv {

namespace {

// Wide texts go through the C runtime: Windows 98 has lstrcpynW and lstrcmpW
// only as stubs that fail. Copies at most cchText - 1 characters and the end.
void CopyText(wchar_t *pszText, const wchar_t *pszFrom, int cchText)
{
    wcsncpy(pszText, pszFrom, cchText - 1);
    pszText[cchText - 1] = L'\0';
}

// Friendly name (or another text) of a device entry; empty when unreadable.
bool ReadBagText(IMoniker *pMoniker, const wchar_t *pszName, wchar_t *pszText, int cchText)
{
    ComRef<IPropertyBag> bag;
    if (FAILED(pMoniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.OutVoid())))
        return false;
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_BSTR;
    bool bOk = false;
    if (SUCCEEDED(bag->Read(pszName, &var, nullptr)) && var.vt == VT_BSTR && var.bstrVal) {
        CopyText(pszText, var.bstrVal, cchText);
        bOk = true;
    }
    VariantClear(&var);
    return bOk;
}

bool NameIs(IMoniker *pMoniker, const wchar_t *pszWanted)
{
    wchar_t szName[kNameLength];
    return ReadBagText(pMoniker, L"FriendlyName", szName, kNameLength) && wcscmp(szName, pszWanted) == 0;
}

bool EnumerateCategory(REFCLSID category, ComRef<IEnumMoniker> &monikers)
{
    ComRef<ICreateDevEnum> devEnum;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devEnum.OutVoid())))
        return false;
    // An empty category gives S_FALSE and no enumeration.
    return devEnum->CreateClassEnumerator(category, monikers.Out(), 0) == S_OK && monikers;
}

bool FindCategory(const wchar_t *pszName, CLSID *pCategory)
{
    ComRef<IEnumMoniker> monikers;
    if (!EnumerateCategory(CLSID_ActiveMovieCategories, monikers))
        return false;
    ComRef<IMoniker> moniker;
    while (monikers->Next(1, moniker.Out(), nullptr) == S_OK) {
        if (!NameIs(moniker.Get(), pszName))
            continue;
        wchar_t szClsid[64];
        return ReadBagText(moniker.Get(), L"CLSID", szClsid, 64) && SUCCEEDED(CLSIDFromString(szClsid, pCategory));
    }
    return false;
}

// The first entry of this name bound to a filter; with bSkipBroken an entry
// that cannot be bound gives way to the next of the same name.
bool FindFilter(REFCLSID category, const wchar_t *pszName, bool bSkipBroken, ComRef<IBaseFilter> &filter)
{
    ComRef<IEnumMoniker> monikers;
    if (!EnumerateCategory(category, monikers))
        return false;
    ComRef<IMoniker> moniker;
    while (monikers->Next(1, moniker.Out(), nullptr) == S_OK) {
        if (!NameIs(moniker.Get(), pszName))
            continue;
        if (SUCCEEDED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.OutVoid())) && filter)
            return true;
        if (!bSkipBroken)
            return false;
    }
    return false;
}

bool PinName(IPin *pPin, wchar_t (&szName)[MAX_PIN_NAME])
{
    PIN_INFO info = {};
    if (FAILED(pPin->QueryPinInfo(&info)))
        return false;
    if (info.pFilter)
        info.pFilter->Release();
    CopyText(szName, info.achName, MAX_PIN_NAME);
    return true;
}

bool FindPin(IBaseFilter *pFilter, const wchar_t *pszName, PIN_DIRECTION dir, ComRef<IPin> &found)
{
    ComRef<IEnumPins> pins;
    if (!pFilter || FAILED(pFilter->EnumPins(pins.Out())) || !pins)
        return false;
    ComRef<IPin> pin;
    while (pins->Next(1, pin.Out(), nullptr) == S_OK) {
        PIN_DIRECTION pinDir;
        wchar_t szName[MAX_PIN_NAME];
        if (SUCCEEDED(pin->QueryDirection(&pinDir)) && pinDir == dir && PinName(pin.Get(), szName) &&
            wcscmp(szName, pszName) == 0) {
            *found.Out() = pin.Detach();
            return true;
        }
    }
    return false;
}

struct FilterRow {
    int nCategory;  // -1: the video input device category
    int nFilter;
};
const FilterRow kFilters[] = {
    {TVTunerCat, TVTunerFil}, {TVAudioCat, TVAudioFil}, {CrossbarCat, CrossbarFil}, {-1, CaptureFil},
    {TransformCat, TransformFil}, {VBICat, VBIFil}, {RenderCat, RenderFil},
};

struct ConnectionRow {
    int nFromFilter, nFromPin, nToFilter, nToPin;
};
const ConnectionRow kConnections[] = {
    {TVTunerFil, TVTunerPin0, CrossbarFil, CrossbarPin0},
    {TVTunerFil, TVTunerPin1, TVAudioFil, TVAudioPin0},
    {TVAudioFil, TVAudioPin1, CrossbarFil, CrossbarPin1},
    {CrossbarFil, CrossbarPin2, CaptureFil, CapturePin0},
    {CaptureFil, CapturePin1, TransformFil, TransformPin0},
    {TransformFil, TransformPin0, VBIFil, VBIPin0},
    {VBIFil, VBIPin0, RenderFil, RenderPin0},
};

// Teardown order: each filter with the pins to disconnect.
struct TeardownPin {
    int nPin;
    PIN_DIRECTION dir;
};
struct TeardownRow {
    int nFilter;
    TeardownPin pins[3];
    int nPins;
};
const TeardownRow kTeardown[] = {
    {RenderFil, {{RenderPin0, PINDIR_INPUT}}, 1},
    {VBIFil, {{VBIPin0, PINDIR_OUTPUT}, {VBIPin0, PINDIR_INPUT}}, 2},
    {TransformFil, {{TransformPin0, PINDIR_OUTPUT}, {TransformPin0, PINDIR_INPUT}}, 2},
    {CaptureFil, {{CapturePin1, PINDIR_OUTPUT}, {CapturePin0, PINDIR_INPUT}}, 2},
    {CrossbarFil, {{CrossbarPin2, PINDIR_OUTPUT}, {CrossbarPin0, PINDIR_INPUT}, {CrossbarPin1, PINDIR_INPUT}}, 3},
    {TVTunerFil, {{TVTunerPin0, PINDIR_OUTPUT}, {TVTunerPin1, PINDIR_OUTPUT}}, 2},
    {TVAudioFil, {{TVAudioPin0, PINDIR_INPUT}, {TVAudioPin1, PINDIR_OUTPUT}}, 2},
};

bool AddFilters(CaptureContext *p, IGraphBuilder *pGraph)
{
    for (const FilterRow &row : kFilters) {
        CLSID category = CLSID_VideoInputDeviceCategory;
        if (row.nCategory >= 0 && !FindCategory(p->names[row.nCategory], &category))
            return false;
        ComRef<IBaseFilter> filter;
        if (!FindFilter(category, p->names[row.nFilter], row.nCategory < 0, filter))
            return false;
        if (FAILED(pGraph->AddFilter(filter.Get(), p->names[row.nFilter])))
            return false;
    }
    return true;
}

bool Connect(CaptureContext *p, IGraphBuilder *pGraph, const ConnectionRow &row)
{
    ComRef<IBaseFilter> from, to;
    ComRef<IPin> out, in;
    if (FAILED(pGraph->FindFilterByName(p->names[row.nFromFilter], from.Out())) ||
        !FindPin(from.Get(), p->names[row.nFromPin], PINDIR_OUTPUT, out))
        return false;
    if (FAILED(pGraph->FindFilterByName(p->names[row.nToFilter], to.Out())) ||
        !FindPin(to.Get(), p->names[row.nToPin], PINDIR_INPUT, in))
        return false;
    return SUCCEEDED(pGraph->Connect(out.Get(), in.Get()));
}

} // namespace

bool BuildGraph(CaptureContext *p)
{
    p->pBuilder = nullptr;
    ComRef<IGraphBuilder> graph;
    ComRef<ICaptureGraphBuilder> builder;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                graph.OutVoid())) ||
        FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICaptureGraphBuilder, builder.OutVoid())) ||
        FAILED(builder->SetFiltergraph(graph.Get())))
        return false;
    bool bBuilt = AddFilters(p, graph.Get());
    for (const ConnectionRow &row : kConnections) {
        if (!bBuilt)
            break;
        bBuilt = Connect(p, graph.Get(), row);
    }
    // Releasing the graph and the builder discards a partial graph with its filters.
    if (!bBuilt)
        return false;
    graph.Reset();
    p->pBuilder = builder.Detach();
    if (FAILED(p->pBuilder->GetFiltergraph(graph.Out())) || !graph) {
        p->pBuilder->Release();
        p->pBuilder = nullptr;
        return false;
    }
    ComRef<IBaseFilter> render;
    IVbiDataSource *pSource = nullptr;
    if (SUCCEEDED(graph->FindFilterByName(p->names[RenderFil], render.Out())) && render &&
        SUCCEEDED(render->QueryInterface(IID_IVbiDataSource, reinterpret_cast<void **>(&pSource))) && pSource) {
        p->pSource = pSource;
        pSource->SetNotifyEvent(p->hWake);
    }
    p->bGraphReady = 1;
    return true;
}

void TearDownGraph(CaptureContext *p)
{
    ComRef<IGraphBuilder> graph;
    if (!p->pBuilder || FAILED(p->pBuilder->GetFiltergraph(graph.Out())) || !graph)
        return;
    ComRef<IMediaControl> control;
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaControl, control.OutVoid())))
        control->Stop();
    if (IVbiDataSource *pSource = p->pSource.exchange(nullptr))
        pSource->Release();
    for (const TeardownRow &row : kTeardown) {
        ComRef<IBaseFilter> filter;
        if (FAILED(graph->FindFilterByName(p->names[row.nFilter], filter.Out())) || !filter)
            continue;
        for (int i = 0; i < row.nPins; ++i) {
            ComRef<IPin> pin;
            if (FindPin(filter.Get(), p->names[row.pins[i].nPin], row.pins[i].dir, pin))
                graph->Disconnect(pin.Get());
        }
        graph->RemoveFilter(filter.Get());
    }
    p->bGraphReady = 0;
}

void *FindCaptureInterface(REFIID riid)
{
    LibraryLock lock;
    CaptureContext *p = g_lib.pCapture;
    if (!p || !p->bGraphReady || !p->pBuilder)
        return nullptr;
    ComRef<IGraphBuilder> graph;
    ComRef<IBaseFilter> capture;
    if (FAILED(p->pBuilder->GetFiltergraph(graph.Out())) || !graph ||
        FAILED(graph->FindFilterByName(p->names[CaptureFil], capture.Out())) || !capture)
        return nullptr;
    void *pInterface = nullptr;
    if (FAILED(p->pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), riid, &pInterface)))
        return nullptr;
    return pInterface;
}

HRESULT ControlGraph(ICaptureGraphBuilder *pBuilder, GraphAction action)
{
    if (!pBuilder)
        return E_FAIL;
    ComRef<IGraphBuilder> graph;
    ComRef<IMediaControl> control;
    if (FAILED(pBuilder->GetFiltergraph(graph.Out())) || !graph ||
        FAILED(graph->QueryInterface(IID_IMediaControl, control.OutVoid())))
        return E_FAIL;
    switch (action) {
    case GraphAction::Run:
        return control->Run();
    case GraphAction::Pause:
        return control->Pause();
    default:
        return control->Stop();
    }
}

} // namespace pexdrv
