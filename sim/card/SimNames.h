// Names and identifiers of the simulated card's filters: the friendly names
// under which they are registered, their pins, and the class identifiers.
// The sample driver INI file (SimCard.ini) names the same filters and pins.
#pragma once
#include <windows.h>
#include <strmif.h>

#include "SimCardControl.h"

namespace simcard {

struct PinDesc {
    const wchar_t *pszName;
    PIN_DIRECTION dir;
    const GUID *pMajorType;
    const GUID *pSubType;     // GUID_NULL accepts any subtype of the major type
    bool bCapturePin;         // reports PIN_CATEGORY_CAPTURE through IKsPropertySet
};

struct RoleDesc {
    const wchar_t *pszCategory;  // null: the video input device category
    const wchar_t *pszFilter;
    int nPins;
    PinDesc pins[3];
};

const RoleDesc &Describe(SimRole role);

// Unit 1 is the card's own filter, unit 2 a second device of the same name
// (registration layouts for tests), unit 3 an entry whose class is never registered.
constexpr int kBrokenUnit = 3;
CLSID FilterClsid(SimRole role, int nUnit);
// Role and unit of one of our class identifiers; false for any other.
bool ParseFilterClsid(REFCLSID clsid, SimRole *pRole, int *pnUnit);
// The filter category of a role (CLSID_VideoInputDeviceCategory for the capture filter).
CLSID CategoryClsid(SimRole role);
bool IsOwnCategory(SimRole role);

// Media subtypes of the VBI streams between the receiver service's filters.
extern const GUID MEDIASUBTYPE_SimVbiLines;
extern const GUID MEDIASUBTYPE_SimVbiData;

} // namespace simcard
