/*
 * Answers wave-out and mixer calls from an in-memory World, so that callers of the function table
 * meet a described mixer instead of real hardware. Install sets the world and starts a fresh log;
 * each scripted call then goes through Fails, which logs it and may make it fail, before its
 * arguments are checked. Mixer queries resolve the device first, then find a line or control by
 * index, identifier or type, and copy its description into the caller's structure. Control values
 * written through the table are kept in the world and returned by later reads. The globals are
 * shared without a lock, so calls must not overlap between threads.
 */
#include "ScriptedMixer.h"
#include <algorithm>
#include <cstring>
#include <set>

namespace simmixer {

namespace {

World g_world;
std::vector<Call> g_log;
std::set<UINT_PTR> g_openHandles;  // handle value = 0x4D00 + device index + 0x10000 × serial
// Install does not reset this, so a handle from before an Install does not match one opened soon
// after it, even for the same device index.
UINT_PTR g_nextSerial = 1;
int g_nFailIndex = -1;

// Logs the call; true when it is the one set up to fail.
bool Fails(Call call)
{
    // Logging comes before the comparison, so the call's own index is the new size minus one. The
    // first call after Install has index 0, and -1 matches no call. Calls that are later refused
    // for bad arguments count too.
    g_log.push_back(call);
    return static_cast<int>(g_log.size()) - 1 == g_nFailIndex;
}

const UINT_PTR kHandleBase = 0x4D00;
const DWORD kObjectTypeMask = 0xF0000000;  // the MIXER_OBJECTF_ kind bits

// The device a mixer object names, through the object kind in FLAGS.
Device *ResolveDevice(HMIXEROBJ hmxobj, DWORD fdwFlags, MMRESULT *pResult)
{
    // The same parameter carries either a device index or an open handle; the kind bits in the
    // flags decide which. MIXER_OBJECTF_MIXER is 0, so flags without kind bits mean an index.
    const UINT_PTR value = reinterpret_cast<UINT_PTR>(hmxobj);
    switch (fdwFlags & kObjectTypeMask) {
    case MIXER_OBJECTF_MIXER:
        if (value < g_world.mixers.size())
            return &g_world.mixers[value];
        *pResult = MMSYSERR_BADDEVICEID;
        return nullptr;
    case MIXER_OBJECTF_HMIXER:
        // Membership in the open set is checked before the value is decoded, so a closed or
        // invented handle never becomes an index. For an open 0x24D01, the low 16 bits are 0x4D01,
        // and taking off 0x4D00 gives device 1. The mixer list must not shrink while handles are
        // open, as the index is not checked again.
        if (g_openHandles.count(value) != 0)
            return &g_world.mixers[(value & 0xFFFF) - kHandleBase];
        *pResult = MMSYSERR_INVALHANDLE;
        return nullptr;
    default:
        *pResult = MMSYSERR_INVALFLAG;
        return nullptr;
    }
}

void CopyName(char *pszDest, size_t cbDest, const std::string &strName)
{
    // Keeps one byte for the terminator: a 16-byte short name holds at most 15 bytes of text, and
    // longer names are cut. cbDest must be at least 1, because the unsigned subtraction would wrap
    // at 0.
    const size_t cb = std::min(cbDest - 1, strName.size());
    memcpy(pszDest, strName.data(), cb);
    pszDest[cb] = '\0';
}

// A lookup result that points into the installed world, so it must not be kept across an Install.
// A null pLine means nothing was found, and s has a meaning only when bSource is set.
struct FoundLine {
    Line *pLine = nullptr;
    DWORD d = 0;
    DWORD s = 0;
    bool bSource = false;
};

FoundLine FindLineById(Device &device, DWORD dwLineId)
{
    for (DWORD d = 0; d < device.destinations.size(); ++d) {
        Destination &dest = device.destinations[d];
        // Identifiers are compared by rebuilding them from the indexes. Destination 1 has 0x00001
        // and its first source 0x10001; the s + 1 in the high word keeps a source from sharing its
        // destination's identifier.
        if (DestinationLineId(d) == dwLineId)
            return {&dest.line, d, 0, false};
        for (DWORD s = 0; s < dest.sources.size(); ++s) {
            if (SourceLineId(d, s) == dwLineId)
                return {&dest.sources[s], d, s, true};
        }
    }
    return {};
}

struct FoundControl {
    Control *pControl = nullptr;
    Line *pLine = nullptr;
};

// Searches destination lines and their sources in order and returns the first match together with
// the owning line, whose channel count the details check needs. Control identifiers must therefore
// be unique within a device, or the later control cannot be reached.
FoundControl FindControlById(Device &device, DWORD dwId)
{
    for (Destination &dest : device.destinations) {
        for (Control &control : dest.line.controls)
            if (control.dwId == dwId)
                return {&control, &dest.line};
        for (Line &source : dest.sources)
            for (Control &control : source.controls)
                if (control.dwId == dwId)
                    return {&control, &source};
    }
    return {};
}

void FillLine(MIXERLINEA *pmxl, const Device &device, const FoundLine &found)
{
    // The caller must pass a found line, since pLine is dereferenced unchecked.
    const Line &line = *found.pLine;
    pmxl->dwDestination = found.d;
    pmxl->dwSource = found.bSource ? found.s : 0;
    // Both indexes and the identifier are written back whichever way the line was looked up, so a
    // caller that searched by component type can go on with dwLineID.
    pmxl->dwLineID = found.bSource ? SourceLineId(found.d, found.s) : DestinationLineId(found.d);
    pmxl->fdwLine = MIXERLINE_LINEF_ACTIVE | (found.bSource ? MIXERLINE_LINEF_SOURCE : 0);
    pmxl->dwUser = 0;
    pmxl->dwComponentType = line.dwComponentType;
    pmxl->cChannels = line.cChannels;
    // For a destination this is the number of sources, which a caller can use as the limit for
    // dwSource in later queries.
    pmxl->cConnections =
        found.bSource ? 0 : static_cast<DWORD>(device.destinations[found.d].sources.size());
    pmxl->cControls = static_cast<DWORD>(line.controls.size());
    CopyName(pmxl->szShortName, sizeof pmxl->szShortName, line.strName);
    CopyName(pmxl->szName, sizeof pmxl->szName, line.strName);
    // Clearing the target leaves its type at 0, MIXERLINE_TARGETTYPE_UNDEFINED; only the product
    // name is filled in.
    pmxl->Target = {};
    CopyName(pmxl->Target.szPname, sizeof pmxl->Target.szPname, device.strProduct);
}

void FillControl(MIXERCONTROLA *pmxc, const Control &control)
{
    // The clearing also provides the lower bound of 0 for both kinds of range below.
    memset(pmxc, 0, sizeof *pmxc);
    pmxc->cbStruct = sizeof *pmxc;
    pmxc->dwControlID = control.dwId;
    pmxc->dwControlType = control.dwType;
    pmxc->fdwControl = control.fdwControl;
    pmxc->cMultipleItems = control.cMultipleItems;
    CopyName(pmxc->szShortName, sizeof pmxc->szShortName, control.strName);
    CopyName(pmxc->szName, sizeof pmxc->szName, control.strName);
    // The units bits of the control type choose the range: boolean controls such as mute run from
    // 0 to 1, others from 0 to 65535 in 65536 steps.
    if ((control.dwType & MIXERCONTROL_CT_UNITS_MASK) == MIXERCONTROL_CT_UNITS_BOOLEAN) {
        pmxc->Bounds.dwMaximum = 1;
    } else {
        pmxc->Bounds.dwMaximum = 0xFFFF;
        pmxc->Metrics.cSteps = 0x10000;
    }
}

UINT WINAPI ScriptedWaveOutGetNumDevs()
{
    if (Fails(Call::WaveOutGetNumDevs))
        return 0;
    return static_cast<UINT>(g_world.waveOut.size());
}

MMRESULT WINAPI ScriptedWaveOutGetDevCapsA(UINT_PTR uDeviceID, LPWAVEOUTCAPSA pwoc, UINT cbwoc)
{
    if (Fails(Call::WaveOutGetDevCaps))
        return MMSYSERR_ERROR;
    if (pwoc == nullptr || cbwoc != sizeof(WAVEOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    if (uDeviceID >= g_world.waveOut.size())
        return MMSYSERR_BADDEVICEID;
    // A false entry still counts as a device and keeps its index, so the caller sees a gap in the
    // readable devices, not a shorter list.
    if (!g_world.waveOut[uDeviceID])
        return MMSYSERR_NODRIVER;
    memset(pwoc, 0, sizeof *pwoc);
    CopyName(pwoc->szPname, sizeof pwoc->szPname, "Scripted Wave Out");
    pwoc->wChannels = 2;
    return MMSYSERR_NOERROR;
}

UINT WINAPI ScriptedMixerGetNumDevs()
{
    if (Fails(Call::MixerGetNumDevs))
        return 0;
    return static_cast<UINT>(g_world.mixers.size());
}

MMRESULT WINAPI ScriptedMixerGetDevCapsA(UINT_PTR uMxId, LPMIXERCAPSA pmxcaps, UINT cbmxcaps)
{
    if (Fails(Call::MixerGetDevCaps))
        return MMSYSERR_ERROR;
    if (pmxcaps == nullptr || cbmxcaps != sizeof(MIXERCAPSA))
        return MMSYSERR_INVALPARAM;
    if (uMxId >= g_world.mixers.size())
        return MMSYSERR_BADDEVICEID;
    const Device &device = g_world.mixers[uMxId];
    // The device stays in the count and can still be opened; only its capabilities are unreadable.
    if (device.bCapsFail)
        return MMSYSERR_NODRIVER;
    memset(pmxcaps, 0, sizeof *pmxcaps);
    CopyName(pmxcaps->szPname, sizeof pmxcaps->szPname, device.strProduct);
    pmxcaps->cDestinations = static_cast<DWORD>(device.destinations.size());
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI ScriptedMixerOpen(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR,
                                  DWORD fdwOpen)
{
    if (Fails(Call::MixerOpen))
        return MMSYSERR_ERROR;
    if (phmx == nullptr)
        return MMSYSERR_INVALPARAM;
    // A window callback must name an existing window, but a null window is let through. This is
    // checked before the device index, so a bad window on a bad index gives MMSYSERR_INVALPARAM.
    if ((fdwOpen & CALLBACK_TYPEMASK) == CALLBACK_WINDOW && dwCallback != 0 &&
        !IsWindow(reinterpret_cast<HWND>(dwCallback)))
        return MMSYSERR_INVALPARAM;
    if (uMxId >= g_world.mixers.size())
        return MMSYSERR_BADDEVICEID;
    if (g_world.mixers[uMxId].bOpenFail)
        return MMSYSERR_ALLOCATED;
    // The serial in the upper bits makes each opening distinct, even of the same device: with
    // serials 1 and 2, two openings of device 0 give 0x14D00 and 0x24D00, and each must be closed
    // by itself.
    const UINT_PTR value = kHandleBase + uMxId + (g_nextSerial++ << 16);
    g_openHandles.insert(value);
    *phmx = reinterpret_cast<HMIXER>(value);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI ScriptedMixerClose(HMIXER hmx)
{
    // A scripted failure returns before the erase, so the handle stays open and is still counted
    // by OpenHandleCount.
    if (Fails(Call::MixerClose))
        return MMSYSERR_ERROR;
    // Erasing doubles as the validity check: closing the same handle twice gives
    // MMSYSERR_INVALHANDLE the second time.
    if (g_openHandles.erase(reinterpret_cast<UINT_PTR>(hmx)) == 0)
        return MMSYSERR_INVALHANDLE;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI ScriptedMixerGetLineInfoA(HMIXEROBJ hmxobj, LPMIXERLINEA pmxl, DWORD fdwInfo)
{
    if (Fails(Call::GetLineInfo))
        return MMSYSERR_ERROR;
    if (pmxl == nullptr || pmxl->cbStruct != sizeof(MIXERLINEA))
        return MMSYSERR_INVALPARAM;
    MMRESULT result = MMSYSERR_NOERROR;
    Device *pDevice = ResolveDevice(hmxobj, fdwInfo, &result);
    if (pDevice == nullptr)
        return result;
    FoundLine found;
    switch (fdwInfo & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION:
        // An index out of range leaves found empty, which becomes MIXERR_INVALLINE after the
        // switch.
        if (pmxl->dwDestination < pDevice->destinations.size())
            found = {&pDevice->destinations[pmxl->dwDestination].line, pmxl->dwDestination, 0, false};
        break;
    case MIXER_GETLINEINFOF_SOURCE:
        if (pmxl->dwDestination < pDevice->destinations.size() &&
            pmxl->dwSource < pDevice->destinations[pmxl->dwDestination].sources.size())
            found = {&pDevice->destinations[pmxl->dwDestination].sources[pmxl->dwSource],
                     pmxl->dwDestination, pmxl->dwSource, true};
        break;
    case MIXER_GETLINEINFOF_LINEID:
        found = FindLineById(*pDevice, pmxl->dwLineID);
        break;
    case MIXER_GETLINEINFOF_COMPONENTTYPE:
        // The first match wins, with each destination tried before its own sources and those
        // before the next destination. A source of destination 0 is thus found ahead of
        // destination 1 of the same type. The loop conditions end both searches once pLine is set.
        for (DWORD d = 0; d < pDevice->destinations.size() && found.pLine == nullptr; ++d) {
            if (pDevice->destinations[d].line.dwComponentType == pmxl->dwComponentType)
                found = {&pDevice->destinations[d].line, d, 0, false};
            for (DWORD s = 0; s < pDevice->destinations[d].sources.size() && found.pLine == nullptr; ++s)
                if (pDevice->destinations[d].sources[s].dwComponentType == pmxl->dwComponentType)
                    found = {&pDevice->destinations[d].sources[s], d, s, true};
        }
        break;
    default:
        return MMSYSERR_INVALFLAG;
    }
    if (found.pLine == nullptr)
        return MIXERR_INVALLINE;
    // Tested after the lookup, so a line that exists but is set to fail gives MMSYSERR_ERROR,
    // while an absent one gives MIXERR_INVALLINE.
    if (found.pLine->bInfoFails)
        return MMSYSERR_ERROR;
    FillLine(pmxl, *pDevice, found);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI ScriptedMixerGetLineControlsA(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSA pmxlc,
                                              DWORD fdwControls)
{
    if (Fails(Call::GetLineControls))
        return MMSYSERR_ERROR;
    if (pmxlc == nullptr || pmxlc->cbStruct != sizeof(MIXERLINECONTROLSA) ||
        pmxlc->cbmxctrl != sizeof(MIXERCONTROLA) || pmxlc->pamxctrl == nullptr)
        return MMSYSERR_INVALPARAM;
    MMRESULT result = MMSYSERR_NOERROR;
    Device *pDevice = ResolveDevice(hmxobj, fdwControls, &result);
    if (pDevice == nullptr)
        return result;
    switch (fdwControls & MIXER_GETLINECONTROLSF_QUERYMASK) {
    case MIXER_GETLINECONTROLSF_ALL: {
        FoundLine found = FindLineById(*pDevice, pmxlc->dwLineID);
        if (found.pLine == nullptr)
            return MIXERR_INVALLINE;
        if (found.pLine->bControlsFail)
            return MMSYSERR_ERROR;
        const std::vector<Control> &controls = found.pLine->controls;
        // The count must equal the line's own, as reported in cControls by the line query. This
        // keeps the loop within the array the caller has announced; a line without controls is
        // refused rather than answered with nothing.
        if (controls.empty() || pmxlc->cControls != controls.size())
            return MMSYSERR_INVALPARAM;
        for (size_t i = 0; i < controls.size(); ++i)
            FillControl(&pmxlc->pamxctrl[i], controls[i]);
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYID: {
        // Looks through the whole device, so dwLineID is not used and the line's bControlsFail has
        // no effect here.
        FoundControl found = FindControlById(*pDevice, pmxlc->dwControlID);
        if (found.pControl == nullptr)
            return MIXERR_INVALCONTROL;
        FillControl(pmxlc->pamxctrl, *found.pControl);
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETLINECONTROLSF_ONEBYTYPE: {
        FoundLine found = FindLineById(*pDevice, pmxlc->dwLineID);
        if (found.pLine == nullptr)
            return MIXERR_INVALLINE;
        if (found.pLine->bControlsFail)
            return MMSYSERR_ERROR;
        // With several controls of the same type on a line, the first in the list is returned.
        for (const Control &control : found.pLine->controls) {
            if (control.dwType == pmxlc->dwControlType) {
                FillControl(pmxlc->pamxctrl, control);
                return MMSYSERR_NOERROR;
            }
        }
        return MIXERR_INVALCONTROL;
    }
    default:
        return MMSYSERR_INVALFLAG;
    }
}

// Checks a details request against its control; the number of entries on success.
MMRESULT CheckDetailsRequest(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails,
                             FoundControl *pFound, size_t *pnEntries)
{
    // Shared by the read and write calls, so both refuse the same requests; cbDetails is left to
    // them, as its size depends on the query.
    if (pmxcd == nullptr || pmxcd->cbStruct != sizeof(MIXERCONTROLDETAILS) ||
        pmxcd->paDetails == nullptr)
        return MMSYSERR_INVALPARAM;
    MMRESULT result = MMSYSERR_NOERROR;
    Device *pDevice = ResolveDevice(hmxobj, fdwDetails, &result);
    if (pDevice == nullptr)
        return result;
    *pFound = FindControlById(*pDevice, pmxcd->dwControlID);
    if (pFound->pControl == nullptr)
        return MIXERR_INVALCONTROL;
    const Control &control = *pFound->pControl;
    const bool bUniform = (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) != 0;
    if (pmxcd->cChannels == 0)
        return MMSYSERR_INVALPARAM;
    // One channel is accepted for any control. Otherwise the count must match the line, and a
    // uniform control takes nothing but 1: on a stereo line, a non-uniform control accepts 1 or 2.
    if (pmxcd->cChannels != 1 && (bUniform || pmxcd->cChannels != pFound->pLine->cChannels))
        return MMSYSERR_INVALPARAM;
    const bool bMultiple = (control.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) != 0;
    // A control without the MULTIPLE flag requires 0 items here, yet counts as one entry per
    // channel below. A three-item control asked for two channels has 2 × 3 = 6 entries.
    if (pmxcd->cMultipleItems != (bMultiple ? control.cMultipleItems : 0))
        return MMSYSERR_INVALPARAM;
    *pnEntries = static_cast<size_t>(pmxcd->cChannels) * (bMultiple ? control.cMultipleItems : 1);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI ScriptedMixerGetControlDetailsA(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd,
                                                DWORD fdwDetails)
{
    if (Fails(Call::GetControlDetails))
        return MMSYSERR_ERROR;
    FoundControl found;
    size_t nEntries = 0;
    MMRESULT result = CheckDetailsRequest(hmxobj, pmxcd, fdwDetails, &found, &nEntries);
    if (result != MMSYSERR_NOERROR)
        return result;
    Control &control = *found.pControl;
    // The division is possible because the check above refuses zero channels.
    const size_t nItems = nEntries / pmxcd->cChannels;
    switch (fdwDetails & MIXER_GETCONTROLDETAILSF_QUERYMASK) {
    case MIXER_GETCONTROLDETAILSF_LISTTEXT: {
        if (pmxcd->cbDetails != sizeof(MIXERCONTROLDETAILS_LISTTEXTA))
            return MMSYSERR_INVALPARAM;
        // The shared list decides whether texts can be read at all, even when channels have lists
        // of their own.
        if (control.listTexts.empty())
            return MMSYSERR_INVALPARAM;
        if (control.bListTextFails)
            return MMSYSERR_ERROR;
        auto *pEntries = static_cast<MIXERCONTROLDETAILS_LISTTEXTA *>(pmxcd->paDetails);
        for (size_t i = 0; i < nEntries; ++i) {
            // Entries run through the items of one channel before the next channel begins. With
            // three items, entry 4 is item 1 of channel 1.
            const size_t item = i % nItems;
            const size_t channel = i / nItems;
            const std::vector<std::string> &texts =
                channel < control.channelListTexts.size() ? control.channelListTexts[channel] : control.listTexts;
            pEntries[i] = {};
            pEntries[i].dwParam1 = static_cast<DWORD>(item);
            // An item beyond the end of its list keeps the empty name from the clearing above, but
            // still carries its item number.
            if (item < texts.size())
                CopyName(pEntries[i].szName, sizeof pEntries[i].szName, texts[item]);
        }
        return MMSYSERR_NOERROR;
    }
    case MIXER_GETCONTROLDETAILSF_VALUE: {
        // BOOL and DWORD details have the same size as LONG, so the boolean and unsigned
        // structures pass as well.
        if (pmxcd->cbDetails != sizeof(LONG))
            return MMSYSERR_INVALPARAM;
        auto *pValues = static_cast<LONG *>(pmxcd->paDetails);
        // Values that were never set read as 0, so a control can be described without listing
        // them.
        for (size_t i = 0; i < nEntries; ++i)
            pValues[i] = i < control.values.size() ? control.values[i] : 0;
        return MMSYSERR_NOERROR;
    }
    default:
        return MMSYSERR_INVALFLAG;
    }
}

MMRESULT WINAPI ScriptedMixerSetControlDetails(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd,
                                               DWORD fdwDetails)
{
    if (Fails(Call::SetControlDetails))
        return MMSYSERR_ERROR;
    FoundControl found;
    size_t nEntries = 0;
    MMRESULT result = CheckDetailsRequest(hmxobj, pmxcd, fdwDetails, &found, &nEntries);
    if (result != MMSYSERR_NOERROR)
        return result;
    if ((fdwDetails & MIXER_SETCONTROLDETAILSF_QUERYMASK) != MIXER_SETCONTROLDETAILSF_VALUE)
        return MMSYSERR_INVALFLAG;
    if (pmxcd->cbDetails != sizeof(LONG))
        return MMSYSERR_INVALPARAM;
    const auto *pValues = static_cast<const LONG *>(pmxcd->paDetails);
    // Stores the entries in the order the value query returns them, channel by channel. Two
    // channels with one item each take two LONGs from the caller's buffer.
    found.pControl->values.assign(pValues, pValues + nEntries);
    return MMSYSERR_NOERROR;
}

// The entries are matched to the fields of MixerApi by position. The two device counts share a
// signature, as do the get and set details calls, so the compiler would not notice if such a pair
// were swapped.
const MixerApi kScripted = {
    ScriptedWaveOutGetNumDevs,     ScriptedWaveOutGetDevCapsA,    ScriptedMixerGetNumDevs,
    ScriptedMixerGetDevCapsA,      ScriptedMixerOpen,             ScriptedMixerClose,
    ScriptedMixerGetLineInfoA,     ScriptedMixerGetLineControlsA, ScriptedMixerGetControlDetailsA,
    ScriptedMixerSetControlDetails,
};

} // namespace

void Install(World world)
{
    // Replaces the devices outright, so references obtained from the previous world's contents
    // must not be used afterwards.
    g_world = std::move(world);
    g_log.clear();
    g_openHandles.clear();
    g_nFailIndex = -1;
}

World &Installed()
{
    // The reference is writable, and a change such as setting bOpenFail shows in the next scripted
    // call without clearing the log or the handles.
    return g_world;
}

void FailCall(int nIndex)
{
    // The index counts from the last Install, not from this call. After five logged calls, 5 hits
    // the next one, while 0 to 4 have passed and will not fire. Set it after Install, which puts
    // it back to -1.
    g_nFailIndex = nIndex;
}

const std::vector<Call> &CallLog()
{
    // This is the live log, not a copy: it grows with later calls and is emptied by Install.
    return g_log;
}

int OpenHandleCount()
{
    // Above 0 after the code under test has finished, it shows an opening without a successful
    // close.
    return static_cast<int>(g_openHandles.size());
}

const MixerApi &ScriptedMixerApi()
{
    return kScripted;
}

} // namespace simmixer
