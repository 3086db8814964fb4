/*
 * Holds one table row per role and computes the class identifiers of filters and categories.
 * kRoles is indexed directly by SimRole, so its rows must stay in the order of that enumeration.
 * Identifiers made by MakeGuid differ only in their first field, which carries the unit and role.
 * ParseFilterClsid reverses FilterClsid by computing candidates and comparing them.
 */
#include "SimNames.h"

#include <uuids.h>

namespace simcard {

// {8A3C5F10-4E2B-4C7A-9F1D-6B0E2A7C3D00} and {8A3C5F11-...}
const GUID MEDIASUBTYPE_SimVbiLines = {0x8A3C5F10, 0x4E2B, 0x4C7A, {0x9F, 0x1D, 0x6B, 0x0E, 0x2A, 0x7C, 0x3D, 0x00}};
const GUID MEDIASUBTYPE_SimVbiData = {0x8A3C5F11, 0x4E2B, 0x4C7A, {0x9F, 0x1D, 0x6B, 0x0E, 0x2A, 0x7C, 0x3D, 0x00}};

namespace {

const GUID kRaw8 = {0xca20d9a0, 0x3e3e, 0x11d1, {0x9b, 0xf9, 0x00, 0xc0, 0x4f, 0xbb, 0xde, 0xbf}};

// An input pin takes an output's type if the major types match and its own subtype is GUID_NULL or
// equal. The VBI rows therefore chain from capture through transform and decoder to render. nPins
// must match the filled entries, as the unused ones hold null pointers.
const RoleDesc kRoles[SIM_ROLE_COUNT] = {
    {L"SimCard TV Tuner Devices", L"SimCard Bt848 TV Tuner", 2,
     {{L"Analog Video", PINDIR_OUTPUT, &MEDIATYPE_AnalogVideo, &GUID_NULL, false},
      {L"Analog Audio", PINDIR_OUTPUT, &MEDIATYPE_AnalogAudio, &GUID_NULL, false}}},
    {L"SimCard TV Audio Devices", L"SimCard Bt848 TV Audio", 2,
     {{L"TVAudio In", PINDIR_INPUT, &MEDIATYPE_AnalogAudio, &GUID_NULL, false},
      {L"TVAudio Out", PINDIR_OUTPUT, &MEDIATYPE_AnalogAudio, &GUID_NULL, false}}},
    {L"SimCard Crossbar Devices", L"SimCard Bt848 Crossbar", 3,
     {{L"Video Tuner In", PINDIR_INPUT, &MEDIATYPE_AnalogVideo, &GUID_NULL, false},
      {L"Audio Tuner In", PINDIR_INPUT, &MEDIATYPE_AnalogAudio, &GUID_NULL, false},
      {L"Video Decoder Out", PINDIR_OUTPUT, &MEDIATYPE_AnalogVideo, &GUID_NULL, false}}},
    {nullptr, L"SimCard Bt848 Video Capture", 2,
     {{L"Analog Video In", PINDIR_INPUT, &MEDIATYPE_AnalogVideo, &GUID_NULL, false},
      {L"Capture", PINDIR_OUTPUT, &MEDIATYPE_VBI, &kRaw8, true}}},
    {L"SimCard VBI Transform Filters", L"SimCard VBI Transform", 2,
     {{L"VBI Lines", PINDIR_INPUT, &MEDIATYPE_VBI, &kRaw8, false},
      {L"VBI Lines", PINDIR_OUTPUT, &MEDIATYPE_VBI, &MEDIASUBTYPE_SimVbiLines, false}}},
    {L"SimCard VBI Decoder Filters", L"SimCard VBI Decoder", 2,
     {{L"VBI Data", PINDIR_INPUT, &MEDIATYPE_VBI, &MEDIASUBTYPE_SimVbiLines, false},
      {L"VBI Data", PINDIR_OUTPUT, &MEDIATYPE_VBI, &MEDIASUBTYPE_SimVbiData, false}}},
    {L"SimCard VBI Render Filters", L"SimCard VBI Render", 1,
     {{L"VBI In", PINDIR_INPUT, &MEDIATYPE_VBI, &MEDIASUBTYPE_SimVbiData, false}}},
};

// Filters: {8A3C5D00 + 0x10 * unit + role, ...}; categories: {8A3C5E00 + role, ...}.
constexpr unsigned long kFilterBase = 0x8A3C5D00;
// Unit 3 with role 6 gives the highest filter value, 0x8A3C5D36, which stays below this base, so
// the two ranges do not meet.
constexpr unsigned long kCategoryBase = 0x8A3C5E00;

GUID MakeGuid(unsigned long data1)
{
    return GUID{data1, 0x4E2B, 0x4C7A, {0x9F, 0x1D, 0x6B, 0x0E, 0x2A, 0x7C, 0x3D, 0x00}};
}

} // namespace

const RoleDesc &Describe(SimRole role)
{
    // There is no range check: role must lie between 0 and SIM_ROLE_COUNT - 1.
    return kRoles[role];
}

CLSID FilterClsid(SimRole role, int nUnit)
{
    // Role 3 of unit 2 gives 0x8A3C5D00 + 0x20 + 3 = 0x8A3C5D23. The step of 0x10 leaves room for
    // 16 roles before units would overlap.
    return MakeGuid(kFilterBase + 0x10 * static_cast<unsigned long>(nUnit) + role);
}

bool ParseFilterClsid(REFCLSID clsid, SimRole *pRole, int *pnUnit)
{
    // Unit 3 is not tried, so its identifiers yield false like foreign ones, and the outputs are
    // then left untouched.
    for (int unit = 1; unit <= 2; ++unit) {
        for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
            if (IsEqualGUID(clsid, FilterClsid(static_cast<SimRole>(role), unit))) {
                *pRole = static_cast<SimRole>(role);
                *pnUnit = unit;
                return true;
            }
        }
    }
    return false;
}

bool IsOwnCategory(SimRole role)
{
    return kRoles[role].pszCategory != nullptr;
}

CLSID CategoryClsid(SimRole role)
{
    return IsOwnCategory(role) ? MakeGuid(kCategoryBase + role) : CLSID_VideoInputDeviceCategory;
}

} // namespace simcard
