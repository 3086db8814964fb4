// What each filter role answers, in the manner of Wine's own DirectShow
// tests: the interfaces a filter and its pins offer and refuse (asked from
// every offered interface, each leading back to one identity), the pins'
// directions, identifiers and categories, and the states a filter reports.
#include "CardFixture.h"

#include <control.h>
#include <uuids.h>

#include <string>
#include <vector>

#include "VbiDataSource.h"

using namespace cardtest;

namespace {

// Pairs an identifier with its text so that a failed check can name the interface.
struct NamedIid {
    const IID *piid;
    const char *pszName;
};
// Builds both halves from one token, so the printed name cannot drift from the identifier tested.
#define IID_ROW(name) NamedIid{&IID_##name, #name}

// Every filter offers these.
const NamedIid kFilterBase[] = {IID_ROW(IUnknown), IID_ROW(IPersist), IID_ROW(IMediaFilter), IID_ROW(IBaseFilter)};
// Interfaces some role offers, and interfaces no filter offers.
const NamedIid kRoleInterfaces[] = {IID_ROW(IAMTuner), IID_ROW(IAMTVTuner), IID_ROW(IAMTVAudio), IID_ROW(IAMCrossbar),
                                    IID_ROW(IVbiDataSource)};
const NamedIid kNoFilter[] = {IID_ROW(IPin),           IID_ROW(IKsPropertySet),      IID_ROW(IMediaSeeking),
                              IID_ROW(IReferenceClock), IID_ROW(IAMFilterMiscFlags), IID_ROW(IMediaControl),
                              IID_ROW(IPersistPropertyBag), IID_ROW(IEnumPins)};
// Every pin offers these; the capture pin also IKsPropertySet.
const NamedIid kPinBase[] = {IID_ROW(IUnknown), IID_ROW(IPin)};
// IAMCrossbar and IVbiDataSource are offered by some filters; listing them here checks that their
// pins do not pass on the filter's interfaces.
const NamedIid kNoPin[] = {IID_ROW(IBaseFilter),   IID_ROW(IMediaFilter),      IID_ROW(IMemInputPin),
                           IID_ROW(IMediaSeeking), IID_ROW(IQualityControl),   IID_ROW(IAMStreamConfig),
                           IID_ROW(IAMCrossbar),   IID_ROW(IVbiDataSource)};

struct PinRow {
    PIN_DIRECTION dir;
    bool bCapture;  // reports PIN_CATEGORY_CAPTURE
};

// One row drives three tests. To cover another role, add a row; the test code does not name roles.
struct RoleRow {
    const char *pszName;
    SimRole role;
    const char *pszCatKey;  // null: the video input device category
    const char *pszFilKey;
    std::vector<const IID *> offered;  // beyond the base four
    // In enumeration order: a pin's index here is also the identifier QueryId must return, so
    // reordering the entries changes what is expected.
    std::vector<PinRow> pins;
    HRESULT hrPaused;  // GetState while paused
};

const RoleRow kRoles[] = {
    {"Tuner", SIM_ROLE_TUNER, "TVTunerCat", "TVTunerFil", {&IID_IAMTuner, &IID_IAMTVTuner},
     {{PINDIR_OUTPUT, false}, {PINDIR_OUTPUT, false}}, S_OK},
    {"TvAudio", SIM_ROLE_TVAUDIO, "TVAudioCat", "TVAudioFil", {&IID_IAMTVAudio},
     {{PINDIR_INPUT, false}, {PINDIR_OUTPUT, false}}, S_OK},
    {"Crossbar", SIM_ROLE_CROSSBAR, "CrossbarCat", "CrossbarFil", {&IID_IAMCrossbar},
     {{PINDIR_INPUT, false}, {PINDIR_INPUT, false}, {PINDIR_OUTPUT, false}}, S_OK},
    // A live source cannot cue data while paused.
    {"Capture", SIM_ROLE_CAPTURE, nullptr, "CaptureFil", {}, {{PINDIR_INPUT, false}, {PINDIR_OUTPUT, true}},
     VFW_S_CANT_CUE},
    {"Transform", SIM_ROLE_TRANSFORM, "TransformCat", "TransformFil", {},
     {{PINDIR_INPUT, false}, {PINDIR_OUTPUT, false}}, S_OK},
    {"Vbi", SIM_ROLE_VBI, "VBICat", "VBIFil", {}, {{PINDIR_INPUT, false}, {PINDIR_OUTPUT, false}}, S_OK},
    {"Render", SIM_ROLE_RENDER, "RenderCat", "RenderFil", {&IID_IVbiDataSource}, {{PINDIR_INPUT, false}}, S_OK},
};

// COM guarantees a stable pointer only for IUnknown. Other interface pointers of one object may
// differ in value, so identity is compared through this query.
Ref<IUnknown> Identity(IUnknown *pObject)
{
    Ref<IUnknown> unknown;
    pObject->QueryInterface(IID_IUnknown, unknown.OutVoid());
    return unknown;
}

// Asks OBJECT for every interface of the list; those marked offered must be
// given, and each given one must answer the whole list the same way and lead
// back to the same identity; the others must be refused with a null pointer.
void CheckInterfaces(IUnknown *pObject, const std::vector<std::pair<NamedIid, bool>> &table)
{
    Ref<IUnknown> identity = Identity(pObject);
    ASSERT_TRUE(identity);
    for (const auto &row : table) {
        SCOPED_TRACE(row.first.pszName);
        // Starts from a non-null value, so the null check below proves that a refusal cleared the
        // pointer and did not merely leave it alone.
        void *pv = reinterpret_cast<void *>(0xDEADBEEF);
        const HRESULT hr = pObject->QueryInterface(*row.first.piid, &pv);
        if (!row.second) {
            EXPECT_EQ(hr, E_NOINTERFACE);
            EXPECT_EQ(pv, nullptr);
            continue;
        }
        // Ends just this helper on failure, not the calling test; without a granted interface the
        // checks below would use a bad pointer.
        ASSERT_EQ(hr, S_OK);
        // Takes over the reference QueryInterface gave, with no extra AddRef, and releases it at
        // the end of the iteration.
        Ref<IUnknown> itf;
        *itf.Out() = static_cast<IUnknown *>(pv);
        EXPECT_EQ(Identity(itf.Get()).Get(), identity.Get());
        // Repeats the whole list from the granted interface. For the tuner that is 6 offered
        // interfaces times 17 rows, 102 queries, which catches an interface whose QueryInterface
        // answers differently from the others.
        for (const auto &other : table) {
            Ref<IUnknown> back;
            EXPECT_EQ(itf->QueryInterface(*other.first.piid, back.OutVoid()), other.second ? S_OK : E_NOINTERFACE)
                << "from " << row.first.pszName << " to " << other.first.pszName;
        }
    }
}

std::vector<std::pair<NamedIid, bool>> FilterTable(const RoleRow &role)
{
    std::vector<std::pair<NamedIid, bool>> table;
    for (const NamedIid &iid : kFilterBase)
        table.push_back({iid, true});
    // Role interfaces missing from the role's own list go in as refused, so a crossbar that
    // answered IAMTuner would fail.
    for (const NamedIid &iid : kRoleInterfaces) {
        bool bOffered = false;
        for (const IID *piid : role.offered)
            bOffered = bOffered || IsEqualIID(*piid, *iid.piid);
        table.push_back({iid, bOffered});
    }
    for (const NamedIid &iid : kNoFilter)
        table.push_back({iid, false});
    return table;
}

std::vector<std::pair<NamedIid, bool>> PinTable(bool bCapture)
{
    std::vector<std::pair<NamedIid, bool>> table;
    for (const NamedIid &iid : kPinBase)
        table.push_back({iid, true});
    // The one row that varies between pins: just the capture pin has a property set to report its
    // category.
    table.push_back({IID_ROW(IKsPropertySet), bCapture});
    for (const NamedIid &iid : kNoPin)
        table.push_back({iid, false});
    return table;
}

void ExpectState(IBaseFilter *pFilter, FILTER_STATE expected, HRESULT hrExpected)
{
    // -1 is no valid state, so a GetState that returns the right code but writes nothing still
    // fails.
    FILTER_STATE state = static_cast<FILTER_STATE>(-1);
    // A timeout of 0 does not wait, so the transition must be complete when Pause, Run or Stop
    // returns.
    EXPECT_EQ(pFilter->GetState(0, &state), hrExpected);
    EXPECT_EQ(state, expected);
}

} // namespace

class ConformanceTest : public CardTest, public ::testing::WithParamInterface<RoleRow> {};

TEST_P(ConformanceTest, TheFilterOffersItsRoleInterfacesAndRefusesTheRest)
{
    const RoleRow &role = GetParam();
    Ref<IBaseFilter> filter = BindIniFilter(role.pszCatKey, role.pszFilKey);
    ASSERT_TRUE(filter);
    // Read while the filter is held, so the later comparison covers just the references taken
    // inside CheckInterfaces, whose temporaries are gone when it returns.
    const LONG nRefs = GetRecord().nRefs[role.role];
    CheckInterfaces(filter.Get(), FilterTable(role));
    EXPECT_EQ(GetRecord().nRefs[role.role], nRefs) << "every reference given was taken back";
}

TEST_P(ConformanceTest, PinsHaveTheirDirectionsNumbersAndCategories)
{
    const RoleRow &role = GetParam();
    Ref<IBaseFilter> filter = BindIniFilter(role.pszCatKey, role.pszFilKey);
    ASSERT_TRUE(filter);
    Ref<IUnknown> filterIdentity = Identity(filter.Get());
    Ref<IEnumPins> pins;
    ASSERT_EQ(filter->EnumPins(pins.Out()), S_OK);
    Ref<IPin> pin;
    size_t nPin = 0;
    for (; pins->Next(1, pin.Out(), nullptr) == S_OK; ++nPin) {
        SCOPED_TRACE("pin " + std::to_string(nPin));
        // Guards the index below when the filter has more pins than the table; the count check
        // after the loop catches fewer.
        ASSERT_LT(nPin, role.pins.size());
        const PinRow &row = role.pins[nPin];
        CheckInterfaces(pin.Get(), PinTable(row.bCapture));
        EXPECT_NE(Identity(pin.Get()).Get(), filterIdentity.Get()) << "a pin is an object of its own";
        PIN_DIRECTION dir;
        ASSERT_EQ(pin->QueryDirection(&dir), S_OK);
        EXPECT_EQ(dir, row.dir);
        PIN_INFO info = {};
        ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
        EXPECT_EQ(info.dir, row.dir);
        EXPECT_EQ(Identity(info.pFilter).Get(), filterIdentity.Get());
        // QueryPinInfo added a reference to the filter. The name stays usable below because it is
        // an array inside info.
        info.pFilter->Release();

        // The identifier is the pin's number, and finds the pin; its name does not.
        LPWSTR pszId = nullptr;
        ASSERT_EQ(pin->QueryId(&pszId), S_OK);
        EXPECT_EQ(std::wstring(pszId), std::to_wstring(nPin));
        Ref<IPin> found;
        EXPECT_EQ(filter->FindPin(pszId, found.Out()), S_OK);
        EXPECT_EQ(found.Get(), pin.Get());
        // QueryId allocates the string with the COM task allocator, and the caller frees it.
        CoTaskMemFree(pszId);
        EXPECT_EQ(filter->FindPin(info.achName, found.Out()), VFW_E_NOT_FOUND);
        EXPECT_EQ(found.Get(), nullptr);

        // PinCategory leaves this untouched when the pin has no property set, so GUID_NULL is the
        // expected value for the other pins.
        GUID category = GUID_NULL;
        EXPECT_EQ(PinCategory(pin.Get(), &category), row.bCapture ? S_OK : E_NOINTERFACE);
        EXPECT_TRUE(IsEqualGUID(category, row.bCapture ? PIN_CATEGORY_CAPTURE : GUID_NULL));
    }
    EXPECT_EQ(nPin, role.pins.size());
}

TEST_P(ConformanceTest, StatesAreReportedAsAFilterOfItsKindReportsThem)
{
    const RoleRow &role = GetParam();
    SimCard_SetPaced(FALSE);
    Ref<IBaseFilter> filter = BindIniFilter(role.pszCatKey, role.pszFilKey);
    ASSERT_TRUE(filter);
    // The sequence enters the paused state from both stopped and running, and hrPaused must come
    // back both times. For the capture filter that is VFW_S_CANT_CUE, a success code, so comparing
    // for exactly S_OK or using SUCCEEDED would not do.
    ExpectState(filter.Get(), State_Stopped, S_OK);
    ASSERT_EQ(filter->Pause(), S_OK);
    ExpectState(filter.Get(), State_Paused, role.hrPaused);
    ASSERT_EQ(filter->Run(0), S_OK);
    ExpectState(filter.Get(), State_Running, S_OK);
    ASSERT_EQ(filter->Pause(), S_OK);
    ExpectState(filter.Get(), State_Paused, role.hrPaused);
    ASSERT_EQ(filter->Stop(), S_OK);
    ExpectState(filter.Get(), State_Stopped, S_OK);
    EXPECT_EQ(filter->GetState(0, nullptr), E_POINTER);
}

// The row's name becomes the test's suffix, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Roles, ConformanceTest, ::testing::ValuesIn(kRoles),
                         [](const ::testing::TestParamInfo<RoleRow> &info) { return std::string(info.param.pszName); });
