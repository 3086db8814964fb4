/*
 * Finds the simulated card's filters the way an application would, by friendly name through the
 * system device enumerator, and wires them into a filter graph. Callers pass INI keys: IniName
 * turns a key into a name, FindCategory and BindFilter turn names into a filter, and FindPin picks
 * its pins for CardGraph to connect. CardTest::SetUp must have started COM and registered the card
 * before any lookup. References and graphs must be gone before CardTest::TearDown ends COM, which
 * holds for locals of a test body.
 */
#include "CardFixture.h"

#include <control.h>
#include <uuids.h>

#include <vector>

namespace cardtest {

namespace {

struct FilterKeys {
    const char *pszCat;  // null: video input device category
    const char *pszFil;
};

// Filters are added to the graph in this order. A filter that kChain names must be listed here,
// because Connect looks it up in the graph and not in the device categories.
const FilterKeys kFilters[] = {
    {"TVTunerCat", "TVTunerFil"},     {"TVAudioCat", "TVAudioFil"}, {"CrossbarCat", "CrossbarFil"},
    {nullptr, "CaptureFil"},          {"TransformCat", "TransformFil"}, {"VBICat", "VBIFil"},
    {"RenderCat", "RenderFil"},
};

} // namespace

// Order matters to Build, which connects from the tuner down to the renderer. TransformPin0 and
// VBIPin0 each appear both as an input and as an output, so a pin name alone does not identify a
// pin; Connect adds the direction.
const Link kChain[7] = {
    {"TVTunerFil", "TVTunerPin0", "CrossbarFil", "CrossbarPin0"},
    {"TVTunerFil", "TVTunerPin1", "TVAudioFil", "TVAudioPin0"},
    {"TVAudioFil", "TVAudioPin1", "CrossbarFil", "CrossbarPin1"},
    {"CrossbarFil", "CrossbarPin2", "CaptureFil", "CapturePin0"},
    {"CaptureFil", "CapturePin1", "TransformFil", "TransformPin0"},
    {"TransformFil", "TransformPin0", "VBIFil", "VBIPin0"},
    {"VBIFil", "VBIPin0", "RenderFil", "RenderPin0"},
};

namespace {

Ref<IEnumMoniker> EnumerateCategory(REFCLSID category)
{
    // A null result means either that the device enumerator could not be created or that the
    // category is empty; callers treat both as nothing found.
    Ref<ICreateDevEnum> devEnum;
    Ref<IEnumMoniker> monikers;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devEnum.OutVoid())))
        return monikers;
    // S_FALSE (empty category) leaves the enumerator null.
    devEnum->CreateClassEnumerator(category, monikers.Out(), 0);
    return monikers;
}

std::wstring ReadBagText(IMoniker *pMoniker, const wchar_t *pszName)
{
    Ref<IPropertyBag> bag;
    if (FAILED(pMoniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.OutVoid())))
        return L"";
    VARIANT var;
    VariantInit(&var);
    // Asks the bag for text. The type is checked again after Read because bstrVal is meaningful
    // only for VT_BSTR.
    var.vt = VT_BSTR;
    std::wstring text;
    if (SUCCEEDED(bag->Read(pszName, &var, nullptr)) && var.vt == VT_BSTR)
        text = var.bstrVal;
    // Frees the string the bag allocated; text already holds its own copy.
    VariantClear(&var);
    return text;
}

} // namespace

std::wstring IniName(const char *pszKey)
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring strPath = szPath;
    // Keeps the backslash, so C:\t\a.exe gives C:\t\SimCard.ini. The full path is needed because
    // GetPrivateProfileStringW looks for a bare file name in the Windows directory.
    strPath = strPath.substr(0, strPath.find_last_of(L'\\') + 1) + L"SimCard.ini";
    // Widens byte by byte, which is correct for plain ASCII keys.
    std::wstring strKey(pszKey, pszKey + strlen(pszKey));
    wchar_t szValue[128] = {};
    // A missing key or file yields an empty string, and a value longer than 127 characters is cut.
    GetPrivateProfileStringW(L"DirectShow", strKey.c_str(), L"", szValue, 128, strPath.c_str());
    return szValue;
}

std::wstring ReadFriendlyName(IMoniker *pMoniker)
{
    return ReadBagText(pMoniker, L"FriendlyName");
}

bool FindCategory(const std::wstring &strName, CLSID *pCategory)
{
    // This category lists the categories themselves: each entry carries a friendly name and the
    // CLSID under which its devices are enumerated.
    Ref<IEnumMoniker> monikers = EnumerateCategory(CLSID_ActiveMovieCategories);
    if (!monikers)
        return false;
    Ref<IMoniker> moniker;
    while (monikers->Next(1, moniker.Out(), nullptr) == S_OK) {
        if (ReadFriendlyName(moniker.Get()) == strName) {
            std::wstring strClsid = ReadBagText(moniker.Get(), L"CLSID");
            // The first entry with the name decides. If its CLSID text is missing or malformed the
            // result is false, with no search for a second match.
            return SUCCEEDED(CLSIDFromString(strClsid.c_str(), pCategory));
        }
    }
    return false;
}

HRESULT BindFilter(REFCLSID category, const std::wstring &strName, IBaseFilter **ppFilter)
{
    *ppFilter = nullptr;
    Ref<IEnumMoniker> monikers = EnumerateCategory(category);
    if (!monikers)
        return VFW_E_NOT_FOUND;
    Ref<IMoniker> moniker;
    while (monikers->Next(1, moniker.Out(), nullptr) == S_OK) {
        // A match ends the search even if binding fails, so the caller sees the binding error and
        // not VFW_E_NOT_FOUND.
        if (ReadFriendlyName(moniker.Get()) == strName)
            return moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void **>(ppFilter));
    }
    return VFW_E_NOT_FOUND;
}

int CountEntries(REFCLSID category, const std::wstring &strName)
{
    Ref<IEnumMoniker> monikers = EnumerateCategory(category);
    int n = 0;
    if (!monikers)
        return 0;
    Ref<IMoniker> moniker;
    // The comparison adds 1 for a match and 0 otherwise, so duplicate registrations show up as 2
    // or more.
    while (monikers->Next(1, moniker.Out(), nullptr) == S_OK)
        n += ReadFriendlyName(moniker.Get()) == strName;
    return n;
}

Ref<IBaseFilter> BindIniFilter(const char *pszCatKey, const char *pszFilKey)
{
    Ref<IBaseFilter> filter;
    CLSID category = CLSID_VideoInputDeviceCategory;
    // A null key keeps the video input category set above; a named category that is not found
    // returns a null filter.
    if (pszCatKey && !FindCategory(IniName(pszCatKey), &category))
        return filter;
    // The error code is dropped, so callers test the returned reference for null.
    BindFilter(category, IniName(pszFilKey), filter.Out());
    return filter;
}

std::wstring PinName(IPin *pPin)
{
    PIN_INFO info = {};
    if (FAILED(pPin->QueryPinInfo(&info)))
        return L"";
    // QueryPinInfo adds a reference to the owning filter. Without this release the filter would
    // outlive its users.
    if (info.pFilter)
        info.pFilter->Release();
    return info.achName;
}

Ref<IPin> FindPin(IBaseFilter *pFilter, const std::wstring &strName, PIN_DIRECTION dir)
{
    Ref<IPin> found;
    Ref<IEnumPins> pins;
    if (!pFilter || FAILED(pFilter->EnumPins(pins.Out())))
        return found;
    Ref<IPin> pin;
    while (pins->Next(1, pin.Out(), nullptr) == S_OK) {
        PIN_DIRECTION pinDir;
        // The direction must match too, since an input and an output pin can share a name. The
        // first match in enumeration order wins.
        if (SUCCEEDED(pin->QueryDirection(&pinDir)) && pinDir == dir && PinName(pin.Get()) == strName)
            return pin;
    }
    return found;
}

HRESULT PinCategory(IPin *pPin, GUID *pCategory, DWORD *pcbReturned)
{
    Ref<IKsPropertySet> props;
    HRESULT hr = pPin->QueryInterface(IID_IKsPropertySet, props.OutVoid());
    if (FAILED(hr))
        return hr;
    // Stays 0 if Get fails without setting it. When the property set itself is refused, the
    // function has already returned and neither output has been touched.
    DWORD cbReturned = 0;
    hr = props->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, pCategory, sizeof(GUID), &cbReturned);
    if (pcbReturned)
        *pcbReturned = cbReturned;
    return hr;
}

void CardTest::SetUp()
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    SimCard_Reset();
    ASSERT_EQ(SimCard_Register(nullptr), S_OK);
}

void CardTest::TearDown()
{
    // Undoes SetUp in reverse, with COM closed last because unregistering may still need it.
    SimCard_Unregister();
    SimCard_Reset();
    CoUninitialize();
}

SimCardRecord CardTest::GetRecord()
{
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    return rec;
}

CardGraph::CardGraph()
{
    // Creation errors are not reported here; a missing graph shows up later as AddFilters
    // returning false.
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, m_graph.OutVoid());
    CoCreateInstance(CLSID_CaptureGraphBuilder, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder,
                     m_builder.OutVoid());
    if (m_builder && m_graph)
        m_builder->SetFiltergraph(m_graph.Get());
}

CardGraph::~CardGraph()
{
    TearDown();
}

bool CardGraph::AddFilters()
{
    if (!m_graph)
        return false;
    for (const FilterKeys &keys : kFilters) {
        Ref<IBaseFilter> filter = BindIniFilter(keys.pszCat, keys.pszFil);
        // The INI name given here is what Filter later searches for. On failure the filters
        // already added stay in the graph until TearDown.
        if (!filter || FAILED(m_graph->AddFilter(filter.Get(), IniName(keys.pszFil).c_str())))
            return false;
    }
    return true;
}

Ref<IBaseFilter> CardGraph::Filter(const char *pszFilKey)
{
    Ref<IBaseFilter> filter;
    if (m_graph)
        m_graph->FindFilterByName(IniName(pszFilKey).c_str(), filter.Out());
    return filter;
}

Ref<IMediaControl> CardGraph::Control()
{
    Ref<IMediaControl> control;
    if (m_graph)
        m_graph->QueryInterface(IID_IMediaControl, control.OutVoid());
    return control;
}

HRESULT CardGraph::Connect(int nConnection)
{
    // The index is not checked, so it must be 0 to 6.
    const Link &keys = kChain[nConnection];
    Ref<IBaseFilter> from = Filter(keys.pszFromFil);
    Ref<IBaseFilter> to = Filter(keys.pszToFil);
    Ref<IPin> out = FindPin(from.Get(), IniName(keys.pszFromPin), PINDIR_OUTPUT);
    Ref<IPin> in = FindPin(to.Get(), IniName(keys.pszToPin), PINDIR_INPUT);
    if (!out || !in)
        return VFW_E_NOT_FOUND;
    // m_graph cannot be null at this point: without a graph Filter returns null, FindPin then
    // finds nothing, and the check above returns.
    return m_graph->Connect(out.Get(), in.Get());
}

HRESULT CardGraph::Build()
{
    if (!AddFilters())
        return VFW_E_NOT_FOUND;
    for (int i = 0; i < 7; ++i) {
        // Stops at the first failed connection and leaves the earlier ones in place for TearDown
        // to undo.
        HRESULT hr = Connect(i);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void CardGraph::TearDown()
{
    if (m_graph) {
        Ref<IMediaControl> control;
        if (SUCCEEDED(m_graph->QueryInterface(IID_IMediaControl, control.OutVoid())))
            control->Stop();
        // The filters are collected first because removing one changes the graph and puts a live
        // enumerator out of step. The vector's references end with this block, before the graph is
        // released.
        std::vector<Ref<IBaseFilter>> filters;
        Ref<IEnumFilters> enumFilters;
        if (SUCCEEDED(m_graph->EnumFilters(enumFilters.Out()))) {
            Ref<IBaseFilter> filter;
            while (enumFilters->Next(1, filter.Out(), nullptr) == S_OK)
                filters.push_back(std::move(filter));
        }
        for (Ref<IBaseFilter> &filter : filters)
            m_graph->RemoveFilter(filter.Get());
    }
    // The builder was given the graph, so it goes first. With m_graph null afterwards, the
    // destructor's call finds nothing left to do if a test has already called TearDown.
    m_builder.Reset();
    m_graph.Reset();
}

} // namespace cardtest
