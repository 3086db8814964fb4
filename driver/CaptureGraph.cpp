// The capture graph: the seven filters found by their friendly names, added
// under them and connected in order; its teardown; the lookups on it.
#include "ComRef.h"
#include "Driver.h"

#include <control.h>
#include <cwchar>
#include <uuids.h>
#include <vfwmsgs.h>

#include <utility>

namespace pexdrv {

namespace {

// A failed step leaves one line for a debugger, naming the step, the filter,
// category or pin it was about and the HRESULT, because the callers see only
// their failure code. Returns hr unchanged.
HRESULT Checked(HRESULT hr, const char *pszStep, const wchar_t *pszName = nullptr)
{
    // S_FALSE counts as success here and leaves no line; a caller that minds the difference
    // compares with S_OK.
    if (SUCCEEDED(hr))
        return hr;
    char szName[2 * kNameLength] = "";
    if (pszName)
        WideCharToMultiByte(CP_ACP, 0, pszName, -1, szName, sizeof szName, nullptr, nullptr);
    // wsprintfA takes no buffer size, so the 64 bytes must hold everything but the name. The fixed
    // text with quotes, eight digits, newline and NUL needs 35, which leaves 29 for a step shown
    // with a name; "read the CLSID of category" has 26.
    char szLine[64 + sizeof szName];
    wsprintfA(szLine, "pexdrv: %s%s%s%s failed, hr 0x%08lX\n", pszStep, pszName ? " \"" : "", szName,
              pszName ? "\"" : "", static_cast<unsigned long>(hr));
    OutputDebugStringA(szLine);
    return hr;
}

// Wide texts go through the C runtime: Windows 98 has lstrcpynW and lstrcmpW
// only as stubs that fail. Copies at most cchText - 1 characters and the end.
void CopyText(wchar_t *pszText, const wchar_t *pszFrom, int cchText)
{
    // wcsncpy writes no end when the source fills the count, so the next line sets it: with
    // cchText 4, "abcdef" becomes "abc".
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
    // pszText is written only where this turns true, so callers test the result before they read
    // the text.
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
    // Case counts here. The name is compared as cut to kNameLength - 1 characters, and only after
    // a successful read, since szName starts uninitialised.
    return ReadBagText(pMoniker, L"FriendlyName", szName, kNameLength) && wcscmp(szName, pszWanted) == 0;
}

// False for an empty category as well as for a failure; the empty one leaves no line, so the
// callers report what they did not find.
bool EnumerateCategory(REFCLSID category, ComRef<IEnumMoniker> &monikers)
{
    ComRef<ICreateDevEnum> devEnum;
    if (FAILED(Checked(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                        devEnum.OutVoid()),
                       "create the system device enumerator")))
        return false;
    // An empty category gives S_FALSE and no enumeration.
    return Checked(devEnum->CreateClassEnumerator(category, monikers.Out(), 0), "enumerate a category") == S_OK &&
           monikers;
}

// Categories are themselves entries of a category, with their CLSID stored as text. The first one
// of the name decides: if its CLSID cannot be read, no later one is tried.
bool FindCategory(const wchar_t *pszName, CLSID *pCategory)
{
    ComRef<IEnumMoniker> monikers;
    if (EnumerateCategory(CLSID_ActiveMovieCategories, monikers)) {
        ComRef<IMoniker> moniker;
        while (monikers->Next(1, moniker.Out(), nullptr) == S_OK) {
            if (!NameIs(moniker.Get(), pszName))
                continue;
            wchar_t szClsid[64];
            return ReadBagText(moniker.Get(), L"CLSID", szClsid, 64) &&
                   SUCCEEDED(Checked(CLSIDFromString(szClsid, pCategory), "read the CLSID of category", pszName));
        }
    }
    Checked(VFW_E_NOT_FOUND, "find category", pszName);
    return false;
}

// The first entry of this name bound to a filter; with bSkipBroken an entry
// that cannot be bound gives way to the next of the same name.
bool FindFilter(REFCLSID category, const wchar_t *pszName, bool bSkipBroken, ComRef<IBaseFilter> &filter)
{
    ComRef<IEnumMoniker> monikers;
    if (EnumerateCategory(category, monikers)) {
        ComRef<IMoniker> moniker;
        while (monikers->Next(1, moniker.Out(), nullptr) == S_OK) {
            if (!NameIs(moniker.Get(), pszName))
                continue;
            if (SUCCEEDED(Checked(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.OutVoid()),
                                  "create filter", pszName)) &&
                filter)
                return true;
            // Checked has already reported the broken entry, so this return skips the "find
            // filter" line. With bSkipBroken that line still comes when every entry of the name
            // was broken.
            if (!bSkipBroken)
                return false;
        }
    }
    Checked(VFW_E_NOT_FOUND, "find filter", pszName);
    return false;
}

bool PinName(IPin *pPin, wchar_t (&szName)[MAX_PIN_NAME])
{
    PIN_INFO info = {};
    if (FAILED(pPin->QueryPinInfo(&info)))
        return false;
    // QueryPinInfo hands out a reference to the owning filter; kept, it would hold the filter
    // alive after the graph is gone.
    if (info.pFilter)
        info.pFilter->Release();
    CopyText(szName, info.achName, MAX_PIN_NAME);
    return true;
}

// The name alone is not enough: the tables use TransformPin0 and VBIPin0 for both an input and an
// output of the same filter. The caller owns the pin found.
bool FindPin(IBaseFilter *pFilter, const wchar_t *pszName, PIN_DIRECTION dir, ComRef<IPin> &found)
{
    ComRef<IEnumPins> pins;
    if (!pFilter || FAILED(Checked(pFilter->EnumPins(pins.Out()), "enumerate the pins for", pszName)) || !pins)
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
    Checked(VFW_E_NOT_FOUND, dir == PINDIR_INPUT ? "find input pin" : "find output pin", pszName);
    return false;
}

// A filter of the graph by the name it was added under.
bool FindInGraph(IFilterGraph *pGraph, const wchar_t *pszName, ComRef<IBaseFilter> &filter)
{
    return SUCCEEDED(Checked(pGraph->FindFilterByName(pszName, filter.Out()), "find in the graph filter", pszName)) &&
           filter;
}

// Both fields are indexes into the names of CaptureContext, so -1 cannot be mistaken for one.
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
// From the tuner downstream: each filter has its inputs connected before its outputs, as a
// transform filter usually has no output type to offer before its input is connected.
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
    // nPins tells how many are filled; the rest are zero and must not be used as indexes into
    // names.
    TeardownPin pins[3];
    int nPins;
};
// Each connection appears twice, once per end, because Disconnect frees only the pin it is given:
// the seven connections give 14 pins. TVTunerPin1 is freed under the tuner and its partner
// TVAudioPin0 under the audio filter.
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
        // Only the video input row, with nCategory -1, may pass over an entry that fails to bind.
        if (!FindFilter(category, p->names[row.nFilter], row.nCategory < 0, filter))
            return false;
        // The graph keeps its own reference, and Connect finds the filter again by this name, so
        // the seven names have to differ.
        if (FAILED(Checked(pGraph->AddFilter(filter.Get(), p->names[row.nFilter]), "AddFilter", p->names[row.nFilter])))
            return false;
    }
    return true;
}

bool Connect(CaptureContext *p, IGraphBuilder *pGraph, const ConnectionRow &row)
{
    ComRef<IBaseFilter> from, to;
    ComRef<IPin> out, in;
    if (!FindInGraph(pGraph, p->names[row.nFromFilter], from) ||
        !FindPin(from.Get(), p->names[row.nFromPin], PINDIR_OUTPUT, out))
        return false;
    if (!FindInGraph(pGraph, p->names[row.nToFilter], to) || !FindPin(to.Get(), p->names[row.nToPin], PINDIR_INPUT, in))
        return false;
    return SUCCEEDED(Checked(pGraph->Connect(out.Get(), in.Get()), "connect output pin", p->names[row.nFromPin]));
}

} // namespace

bool BuildGraph(CaptureContext *p)
{
    // A build that fails leaves pBuilder empty, and TearDownGraph then returns at once.
    p->pBuilder.Reset();
    // Every failure returns at once: releasing the graph and the builder
    // discards a partial graph with its filters.
    ComRef<IGraphBuilder> graph;
    ComRef<ICaptureGraphBuilder> builder;
    if (FAILED(Checked(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                        graph.OutVoid()),
                       "create the filter graph")) ||
        FAILED(Checked(CoCreateInstance(CLSID_CaptureGraphBuilder, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_ICaptureGraphBuilder, builder.OutVoid()),
                       "create the capture graph builder")) ||
        FAILED(Checked(builder->SetFiltergraph(graph.Get()), "SetFiltergraph")))
        return false;
    if (!AddFilters(p, graph.Get()))
        return false;
    for (const ConnectionRow &row : kConnections) {
        if (!Connect(p, graph.Get(), row))
            return false;
    }
    // A render filter without the data interface still gives a graph, one without data.
    ComRef<IBaseFilter> render;
    ComRef<IVbiDataSource> source;
    if (FindInGraph(graph.Get(), p->names[RenderFil], render) &&
        SUCCEEDED(Checked(render->QueryInterface(IID_IVbiDataSource, source.OutVoid()), "IVbiDataSource of",
                          p->names[RenderFil])) &&
        source) {
        // Without its event the worker would never fetch a batch: an open
        // that could never deliver fails instead.
        if (FAILED(Checked(source->SetNotifyEvent(p->hWake), "SetNotifyEvent of", p->names[RenderFil])))
            return false;
        // Handed over with its reference, after the event is set; TearDownGraph releases it.
        p->pSource = source.Detach();
    }
    // The builder holds the graph, so the local reference may go; later calls get it back through
    // GetFiltergraph.
    p->pBuilder = std::move(builder);
    p->bGraphReady = 1;
    return true;
}

void TearDownGraph(CaptureContext *p)
{
    ComRef<IGraphBuilder> graph;
    if (!p->pBuilder || FAILED(Checked(p->pBuilder->GetFiltergraph(graph.Out()), "teardown: GetFiltergraph")) ||
        !graph)
        return;
    ComRef<IMediaControl> control;
    // The graph has to be stopped first: pins of a running filter refuse to disconnect.
    if (SUCCEEDED(Checked(graph->QueryInterface(IID_IMediaControl, control.OutVoid()), "teardown: IMediaControl")))
        Checked(control->Stop(), "teardown: Stop");
    // The exchange takes the pointer out in one step, so a second teardown finds null and cannot
    // release it twice.
    if (IVbiDataSource *pSource = p->pSource.exchange(nullptr))
        pSource->Release();
    for (const TeardownRow &row : kTeardown) {
        ComRef<IBaseFilter> filter;
        // Nothing from here on ends the teardown early; a filter or pin that is missing is passed
        // over and the rest still goes.
        if (!FindInGraph(graph.Get(), p->names[row.nFilter], filter))
            continue;
        for (int i = 0; i < row.nPins; ++i) {
            ComRef<IPin> pin;
            if (FindPin(filter.Get(), p->names[row.pins[i].nPin], row.pins[i].dir, pin))
                Checked(graph->Disconnect(pin.Get()), "teardown: Disconnect", p->names[row.pins[i].nPin]);
        }
        Checked(graph->RemoveFilter(filter.Get()), "teardown: RemoveFilter", p->names[row.nFilter]);
    }
    // pBuilder is left set with an emptied graph, so it is this flag that turns
    // FindCaptureInterface away.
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
    if (FAILED(Checked(p->pBuilder->GetFiltergraph(graph.Out()), "GetFiltergraph")) || !graph ||
        !FindInGraph(graph.Get(), p->names[CaptureFil], capture))
        return nullptr;
    // The reference goes to the caller, who has to release it.
    void *pInterface = nullptr;
    // The search starts at the capture filter and goes on through the filters connected to it, so
    // a tuner or crossbar can answer for riid.
    if (FAILED(Checked(p->pBuilder->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), riid, &pInterface),
                       "FindInterface upstream of", p->names[CaptureFil])))
        return nullptr;
    return pInterface;
}

// Takes no lock and no reference on pBuilder: the caller must keep it alive during the call.
HRESULT ControlGraph(ICaptureGraphBuilder *pBuilder, GraphAction action)
{
    if (!pBuilder)
        return E_FAIL;
    ComRef<IGraphBuilder> graph;
    ComRef<IMediaControl> control;
    if (FAILED(Checked(pBuilder->GetFiltergraph(graph.Out()), "GetFiltergraph")) || !graph ||
        FAILED(Checked(graph->QueryInterface(IID_IMediaControl, control.OutVoid()), "IMediaControl")))
        return E_FAIL;
    // Run and Pause may give S_FALSE while the filters are still changing state; it is passed on
    // and counts as success.
    switch (action) {
    case GraphAction::Run:
        return Checked(control->Run(), "Run the graph");
    case GraphAction::Pause:
        return Checked(control->Pause(), "Pause the graph");
    default:
        return Checked(control->Stop(), "Stop the graph");
    }
}

} // namespace pexdrv
