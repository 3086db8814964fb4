// Registration of the card: the filter classes, the filter categories by
// friendly name and the filters in them, through IFilterMapper2.
#include <windows.h>
#include <strmif.h>
#include <olectl.h>
#include <uuids.h>

#include <string>

#include "SimCardControl.h"
#include "SimNames.h"

namespace simcard {
// Set by DllMain. With a null handle, GetModuleFileNameW would return the path of the host
// program.
extern HINSTANCE g_hModule;
}

using namespace simcard;

namespace {

// Instance key names; the device enumerator lists a category's entries in name order.
const wchar_t kBrokenInstance[] = L"SimCard 0";
const wchar_t kAheadInstance[] = L"SimCard 1";
const wchar_t kMainInstance[] = L"SimCard 2";
const wchar_t kAfterInstance[] = L"SimCard 3";

std::wstring GuidText(REFGUID guid)
{
    // The braced text form takes 38 characters and a terminator, so 40 is enough.
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

// Removes the key with everything below it. The results are ignored, so a key that does not exist
// is no error and cleaning up can be repeated.
void DeleteClassesTree(const std::wstring &strPath)
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, strPath.c_str());
    RegDeleteKeyW(HKEY_CLASSES_ROOT, strPath.c_str());
}

// Creates the key if needed and writes one string value; a null pszName writes the key's default
// value.
bool SetText(const std::wstring &strPath, const wchar_t *pszName, const std::wstring &strValue)
{
    HKEY hKey;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, strPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminator: "Both" gives (4 + 1) * 2 = 10.
    LONG lResult = RegSetValueExW(hKey, pszName, 0, REG_SZ,
                                  reinterpret_cast<const BYTE *>(strValue.c_str()),
                                  static_cast<DWORD>((strValue.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

bool RegisterClass(REFCLSID clsid, const wchar_t *pszName, const std::wstring &strModule)
{
    const std::wstring strKey = L"CLSID\\" + GuidText(clsid);
    return SetText(strKey, nullptr, pszName) &&
           SetText(strKey + L"\\InprocServer32", nullptr, strModule) &&
           SetText(strKey + L"\\InprocServer32", L"ThreadingModel", L"Both");
}

// Entries of one role share the friendly name, so pszInstance is what keeps them apart in the
// category and sets their place in the listing.
HRESULT RegisterDevice(IFilterMapper2 *pMapper, SimRole role, int nUnit, const wchar_t *pszInstance)
{
    REGFILTER2 rf2 = {};
    rf2.dwVersion = 2;
    // Capture devices and the receiver's filters are never picked by intelligent connect.
    rf2.dwMerit = MERIT_DO_NOT_USE;
    rf2.cPins2 = 0;
    rf2.rgPins2 = nullptr;
    const CLSID category = CategoryClsid(role);
    return pMapper->RegisterFilter(FilterClsid(role, nUnit), Describe(role).pszFilter, nullptr, &category,
                                   pszInstance, &rf2);
}

// Registers up to four entries for a role. With both the dwBrokenAhead and dwDuplicateAhead bits
// set, the category lists "SimCard 0", "SimCard 1" and then the main "SimCard 2". The first
// failure skips the remaining steps.
HRESULT RegisterRole(IFilterMapper2 *pMapper, SimRole role, const SimCardLayout &layout)
{
    const DWORD bit = SIM_ROLE_BIT(role);
    if (layout.dwOmitCategory & bit)
        return S_OK;
    HRESULT hr = S_OK;
    // Categories that are not the card's own are used as they are and not created here.
    if (IsOwnCategory(role))
        hr = pMapper->CreateCategory(CategoryClsid(role), MERIT_NORMAL, Describe(role).pszCategory);
    if (SUCCEEDED(hr) && (layout.dwBrokenAhead & bit))
        hr = RegisterDevice(pMapper, role, kBrokenUnit, kBrokenInstance);
    if (SUCCEEDED(hr) && (layout.dwDuplicateAhead & bit))
        hr = RegisterDevice(pMapper, role, 2, kAheadInstance);
    // Omitting the device drops just the main entry: the category stays, and so do any duplicate
    // or broken entries asked for.
    if (SUCCEEDED(hr) && !(layout.dwOmitDevice & bit))
        hr = RegisterDevice(pMapper, role, 1, kMainInstance);
    if (SUCCEEDED(hr) && (layout.dwDuplicateAfter & bit))
        hr = RegisterDevice(pMapper, role, 2, kAfterInstance);
    return hr;
}

HRESULT RegisterAll(const SimCardLayout &layout)
{
    wchar_t szModule[MAX_PATH];
    DWORD cch = GetModuleFileNameW(g_hModule, szModule, MAX_PATH);
    // A return value equal to the buffer size means the path was cut off, and a truncated path
    // must not be registered.
    if (cch == 0 || cch >= MAX_PATH)
        return E_FAIL;
    for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
        // Both units get a class whatever the layout says; the layout decides which of them are
        // listed as devices. kBrokenUnit gets no class here, which is what makes its entry fail on
        // creation.
        for (int unit = 1; unit <= 2; ++unit) {
            if (!RegisterClass(FilterClsid(static_cast<SimRole>(role), unit),
                               Describe(static_cast<SimRole>(role)).pszFilter, szModule))
                return SELFREG_E_CLASS;
        }
    }
    IFilterMapper2 *pMapper = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  reinterpret_cast<void **>(&pMapper));
    if (FAILED(hr))
        return hr;
    for (int role = 0; role < SIM_ROLE_COUNT && SUCCEEDED(hr); ++role)
        hr = RegisterRole(pMapper, static_cast<SimRole>(role), layout);
    pMapper->Release();
    return hr;
}

void UnregisterAll()
{
    for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
        const SimRole r = static_cast<SimRole>(role);
        // Runs up to kBrokenUnit, beyond the two units registered, and does not depend on the
        // layout used earlier.
        for (int unit = 1; unit <= kBrokenUnit; ++unit)
            DeleteClassesTree(L"CLSID\\" + GuidText(FilterClsid(r, unit)));
        // An own category is removed whole, along with its entry in the list of categories. In a
        // shared category just the card's four instance names go, so other devices stay
        // registered.
        if (IsOwnCategory(r)) {
            DeleteClassesTree(L"CLSID\\" + GuidText(CategoryClsid(r)));
            DeleteClassesTree(L"CLSID\\" + GuidText(CLSID_ActiveMovieCategories) + L"\\Instance\\" +
                              GuidText(CategoryClsid(r)));
        } else {
            const std::wstring strInstances = L"CLSID\\" + GuidText(CategoryClsid(r)) + L"\\Instance\\";
            for (const wchar_t *pszInstance : {kBrokenInstance, kAheadInstance, kMainInstance, kAfterInstance})
                DeleteClassesTree(strInstances + pszInstance);
        }
    }
}

// Registration may come from regsvr32 or a test, with or without COM started.
class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        // S_FALSE, for a thread already initialized, also needs its matching CoUninitialize. If
        // the thread uses another threading model the call fails, and COM must be left as the
        // caller set it up.
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }

private:
    HRESULT m_hr;
};

} // namespace

extern "C" {

HRESULT SimCard_Register(const SimCardLayout *pLayout)
{
    ComScope com;
    // A null layout becomes all zero masks: every role gets one device, unit 1.
    const SimCardLayout layout = pLayout ? *pLayout : SimCardLayout{};
    UnregisterAll();
    HRESULT hr = RegisterAll(layout);
    // A failure part way leaves some classes or entries behind, so they are all removed again.
    if (FAILED(hr))
        UnregisterAll();
    return hr;
}

HRESULT SimCard_Unregister(void)
{
    UnregisterAll();
    return S_OK;
}

HRESULT WINAPI DllRegisterServer(void)
{
    return SimCard_Register(nullptr);
}

HRESULT WINAPI DllUnregisterServer(void)
{
    return SimCard_Unregister();
}

} // extern "C"
