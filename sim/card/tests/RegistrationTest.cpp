// Registration: the system device enumerator finds the card's categories and
// filters by friendly name, in the layouts the driver's tests need.
#include "CardFixture.h"

#include <uuids.h>

#include "ChildProcess.h"

using namespace cardtest;

namespace {

// Both tables are indexed by SimRole and must keep its order. The capture role has no category key
// because its filter is listed in the system's video input category.
const char *const kCatKeys[SIM_ROLE_COUNT] = {"TVTunerCat", "TVAudioCat", "CrossbarCat", nullptr,
                                              "TransformCat", "VBICat", "RenderCat"};
const char *const kFilKeys[SIM_ROLE_COUNT] = {"TVTunerFil", "TVAudioFil", "CrossbarFil", "CaptureFil",
                                              "TransformFil", "VBIFil", "RenderFil"};

// Sets the system category first, which is the final answer for a role without a key. For the
// others FindCategory decides, and false means that the category is not registered.
bool CategoryOf(SimRole role, CLSID *pCategory)
{
    *pCategory = CLSID_VideoInputDeviceCategory;
    return !kCatKeys[role] || FindCategory(IniName(kCatKeys[role]), pCategory);
}

// The unit (1 or 2) of the filter that the first entry of the role's name binds to; 0 when none.
LONG UnitOfFirstEntry(SimRole role)
{
    CLSID category;
    if (!CategoryOf(role, &category))
        return 0;
    Ref<IBaseFilter> filter;
    if (FAILED(BindFilter(category, IniName(kFilKeys[role]), filter.Out())))
        return 0;
    // The record names a unit only for a filter that is in a graph, so the filter is put into a
    // temporary one.
    Ref<IGraphBuilder> graph;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                graph.OutVoid())) ||
        FAILED(graph->AddFilter(filter.Get(), L"probe")))
        return 0;
    // Must be read before RemoveFilter, while the filter is still in the graph.
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    graph->RemoveFilter(filter.Get());
    return rec.unitInGraph[role];
}

typedef HRESULT(WINAPI *SelfRegFn)(void);

SelfRegFn SelfReg(const char *pszName)
{
    // GetModuleHandleA does not load anything, so this relies on SimCard.dll being in the process
    // already. An export that is not found gives null, which the tests assert on.
    return reinterpret_cast<SelfRegFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("SimCard.dll"), pszName)));
}

} // namespace

class RegistrationTest : public CardTest {};

TEST_F(RegistrationTest, DllRegisterServerMakesEveryCategoryAndFilterFindableByName)
{
    // Clears the registration first, so the entries found later can only come from the call under
    // test.
    SimCard_Unregister();
    SelfRegFn regFn = SelfReg("DllRegisterServer");
    ASSERT_NE(regFn, nullptr);
    ASSERT_EQ(regFn(), S_OK);
    for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
        SCOPED_TRACE(kFilKeys[role]);
        CLSID category;
        ASSERT_TRUE(CategoryOf(static_cast<SimRole>(role), &category));
        EXPECT_EQ(CountEntries(category, IniName(kFilKeys[role])), 1);
        EXPECT_EQ(UnitOfFirstEntry(static_cast<SimRole>(role)), 1);
    }
    // The probes above must not leave a filter behind.
    EXPECT_EQ(GetRecord().nLiveObjects, 0);
}

TEST_F(RegistrationTest, Regsvr32RegistersTheCard)
{
    SimCard_Unregister();
    // The directory is joined to the file name directly, so it has to end in a separator; the
    // quotes keep a path with blanks in one piece.
    std::string strCommand = "regsvr32.exe /s \"" + testsupport::TestProgramDir() + "SimCard.dll\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessA needs a command line it may write to, hence the string's own buffer.
    ASSERT_TRUE(CreateProcessA(nullptr, &strCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // A timeout does not leave the test here, so the handles below are closed in any case.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    // Starts as a failure, so an exit code that could not be read is not taken for success.
    DWORD dwExit = 1;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(dwExit, 0u);
    for (int role = 0; role < SIM_ROLE_COUNT; ++role)
        EXPECT_EQ(UnitOfFirstEntry(static_cast<SimRole>(role)), 1) << kFilKeys[role];
}

TEST_F(RegistrationTest, FriendlyNamesAreMatchedExactly)
{
    CLSID category;
    // Differs from the real name in case only; the filter name tried below differs by a trailing
    // blank.
    EXPECT_FALSE(FindCategory(L"simcard TV Tuner Devices", &category));
    ASSERT_TRUE(FindCategory(IniName("TVTunerCat"), &category));
    Ref<IBaseFilter> filter;
    EXPECT_EQ(BindFilter(category, L"SimCard Bt848 TV Tuner ", filter.Out()), VFW_E_NOT_FOUND);
    EXPECT_EQ(BindFilter(category, IniName("TVTunerFil"), filter.Out()), S_OK);
}

TEST_F(RegistrationTest, DllUnregisterServerRemovesCategoriesAndDevices)
{
    SelfRegFn unregFn = SelfReg("DllUnregisterServer");
    ASSERT_NE(unregFn, nullptr);
    ASSERT_EQ(unregFn(), S_OK);
    CLSID category;
    for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
        // The capture role is passed over because the system's category outlives the card; its
        // entry is counted instead.
        if (kCatKeys[role]) {
            EXPECT_FALSE(FindCategory(IniName(kCatKeys[role]), &category)) << kCatKeys[role];
        }
    }
    EXPECT_EQ(CountEntries(CLSID_VideoInputDeviceCategory, IniName("CaptureFil")), 0);
}

// When bCategoryFound is false the test returns early, and the last two fields are not used.
struct LayoutCase {
    const char *pszName;
    SimCardLayout layout;
    SimRole role;
    bool bCategoryFound;
    int nEntries;
    LONG lFirstUnit;  // 0: the first entry of the name does not bind (or there is none)
};

class LayoutTest : public CardTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, EnumeratorSeesTheLayout)
{
    const LayoutCase &c = GetParam();
    ASSERT_EQ(SimCard_Register(&c.layout), S_OK);
    CLSID category;
    ASSERT_EQ(CategoryOf(c.role, &category), c.bCategoryFound);
    if (!c.bCategoryFound)
        return;
    EXPECT_EQ(CountEntries(category, IniName(kFilKeys[c.role])), c.nEntries);
    EXPECT_EQ(UnitOfFirstEntry(c.role), c.lFirstUnit);
    // The other roles keep their normal registration.
    const SimRole other = c.role == SIM_ROLE_TUNER ? SIM_ROLE_RENDER : SIM_ROLE_TUNER;
    EXPECT_EQ(UnitOfFirstEntry(other), 1);
}

const DWORD kTuner = SIM_ROLE_BIT(SIM_ROLE_TUNER);
const DWORD kRender = SIM_ROLE_BIT(SIM_ROLE_RENDER);
const DWORD kCapture = SIM_ROLE_BIT(SIM_ROLE_CAPTURE);

// With a duplicate behind, the first entry still binds to unit 1; with one ahead, to unit 2. A
// broken entry ahead also makes two entries, but the first does not bind, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        LayoutCase{"CategoryWithoutDevice", {kRender, 0, 0, 0, 0}, SIM_ROLE_RENDER, true, 0, 0},
        LayoutCase{"NoCategory", {0, kTuner, 0, 0, 0}, SIM_ROLE_TUNER, false, 0, 0},
        LayoutCase{"DuplicateAfter", {0, 0, kTuner, 0, 0}, SIM_ROLE_TUNER, true, 2, 1},
        LayoutCase{"DuplicateAhead", {0, 0, 0, kTuner, 0}, SIM_ROLE_TUNER, true, 2, 2},
        LayoutCase{"DuplicateCapture", {0, 0, 0, kCapture, 0}, SIM_ROLE_CAPTURE, true, 2, 2},
        LayoutCase{"BrokenCaptureAhead", {0, 0, 0, 0, kCapture}, SIM_ROLE_CAPTURE, true, 2, 0}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.pszName); });
