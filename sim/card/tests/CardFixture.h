// Helpers for the tests of the simulated card under Wine's own DirectShow:
// COM and registration per test, lookups by friendly name through the system
// device enumerator, pins by name and direction, and the card's seven-filter graph.
#pragma once
#include <windows.h>
#include <strmif.h>
#include <control.h>
#include <vfwmsgs.h>

#include "ComRef.h"
#include <gtest/gtest.h>

#include <string>

#include "SimCardControl.h"

namespace cardtest {

// COM references released when they go out of scope, as the driver holds them.
template <class T>
using Ref = ComRef<T>;

// The names of the sample driver INI file's "DirectShow" section.
std::wstring IniName(const char *pszKey);

// Friendly name of every entry of a category, in enumeration order; reading stops at the end.
std::wstring ReadFriendlyName(IMoniker *pMoniker);
// Category identifier by friendly name (through CLSID_ActiveMovieCategories); false when absent.
bool FindCategory(const std::wstring &strName, CLSID *pCategory);
// The first entry of the category with this friendly name, bound to IBaseFilter.
HRESULT BindFilter(REFCLSID category, const std::wstring &strName, IBaseFilter **ppFilter);
// Number of category entries with this friendly name.
int CountEntries(REFCLSID category, const std::wstring &strName);

// The card's filter named by the INI key, bound from its category (null: video input devices).
Ref<IBaseFilter> BindIniFilter(const char *pszCatKey, const char *pszFilKey);

Ref<IPin> FindPin(IBaseFilter *pFilter, const std::wstring &strName, PIN_DIRECTION dir);
// The pin category a pin reports through IKsPropertySet (E_NOINTERFACE without it).
HRESULT PinCategory(IPin *pPin, GUID *pCategory, DWORD *pcbReturned = nullptr);
std::wstring PinName(IPin *pPin);

// One connection of the chain: output pin of the first filter to input pin of the second (INI keys).
struct Link {
    const char *pszFromFil, *pszFromPin, *pszToFil, *pszToPin;
};
extern const Link kChain[7];

// COM started, the card registered (default layout) and its record cleared.
class CardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static SimCardRecord GetRecord();
};

// The seven filters found by the INI names, added under them and connected in order.
class CardGraph {
public:
    CardGraph();
    ~CardGraph();
    // Adds the seven filters; false at the first that cannot be found or added.
    bool AddFilters();
    // Connection n (0 to 6) of the chain, through IGraphBuilder::Connect.
    HRESULT Connect(int nConnection);
    HRESULT Build();
    // Removes every filter after disconnecting its pins; releases the graph.
    void TearDown();

    IGraphBuilder *Graph() const { return m_graph.Get(); }
    ICaptureGraphBuilder *Builder() const { return m_builder.Get(); }
    Ref<IMediaControl> Control();
    Ref<IBaseFilter> Filter(const char *pszFilKey);

private:
    Ref<IGraphBuilder> m_graph;
    Ref<ICaptureGraphBuilder> m_builder;
};

} // namespace cardtest
