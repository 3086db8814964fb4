/*
 * Finds the mixer line that carries the tuner's sound and records how to mute and select it. A run
 * picks a device, opens its mixer and walks the destinations with their sources; the walk sets
 * flags by destination class, and ExamineLine stores a mute switch or a source index according to
 * them. When a source was taken, its item in the recording selector is looked up and the result
 * goes to the INI file. The steps share the handle, the capabilities and the flags, so the helpers
 * work only while RunMixerDetection holds the mixer open, and two runs must not overlap.
 */
#include "MixerDetection.h"
#include "DriverSettings.h"
#include "NameRules.h"
#include <cstdlib>
#include <cstring>

DetectionResult g_DetectionResult;
const MixerApi *g_pMixerApi = &WinmmMixerApi();
DWORD g_dwRunStatus = 0;

namespace {

// Values of ClassifyLine: a destination is 1 plus its component type, a source 10 plus its offset
// from the first source type. Wave-in is type 7 and gives 8; a line source has offset 2 and gives
// 12.
enum {
    CLASS_DST_LINE = 3,
    CLASS_DST_SPEAKERS = 5,
    CLASS_DST_WAVEIN = 8,
    CLASS_SRC_LINE = 12,
};

// Sanity bound on what a driver may claim, so the sizes below cannot overflow.
const DWORD kMaxEntries = 0x10000;

// Run state; reset at the start of every run.
HMIXER g_hMixer = nullptr;
MIXERCAPSA g_caps;
// Set by a speakers destination and cleared once a mute switch is stored, so a later source of
// that destination does not replace it.
bool g_bPlayback = false;
bool g_bRecording = false;
// Decides whether a second walk is needed and whether the INI section is written.
bool g_bTaken = false;

HMIXEROBJ MixerObject()
{
    return reinterpret_cast<HMIXEROBJ>(g_hMixer);
}

bool GetDestination(DWORD d, MIXERLINEA *pLine)
{
    // The zeros keep stale stack bytes out of fields a driver leaves alone; the mixer API needs
    // cbStruct filled in before the call.
    memset(pLine, 0, sizeof *pLine);
    pLine->cbStruct = sizeof *pLine;
    pLine->dwDestination = d;
    return g_pMixerApi->pfnMixerGetLineInfoA(MixerObject(), pLine,
                                             MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) ==
           MMSYSERR_NOERROR;
}

bool GetSource(DWORD d, DWORD s, MIXERLINEA *pLine)
{
    memset(pLine, 0, sizeof *pLine);
    pLine->cbStruct = sizeof *pLine;
    pLine->dwDestination = d;
    pLine->dwSource = s;
    return g_pMixerApi->pfnMixerGetLineInfoA(MixerObject(), pLine,
                                             MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE) ==
           MMSYSERR_NOERROR;
}

// All controls of a line, zero-filled before the fetch; nullptr when the line
// has none or they cannot be fetched. Free with free().
MIXERCONTROLA *GetControls(const MIXERLINEA &line)
{
    // At the bound, 65536 controls of 148 bytes take about 9.7 MB, which fits a 32-bit size.
    if (line.cControls == 0 || line.cControls > kMaxEntries)
        return nullptr;
    auto *pControls = static_cast<MIXERCONTROLA *>(calloc(line.cControls, sizeof(MIXERCONTROLA)));
    if (pControls == nullptr)
        return nullptr;
    MIXERLINECONTROLSA request = {};
    request.cbStruct = sizeof request;
    request.dwLineID = line.dwLineID;
    // The ALL query needs the count the line reported; cbmxctrl is the size of one element, not of
    // the array.
    request.cControls = line.cControls;
    request.cbmxctrl = sizeof(MIXERCONTROLA);
    request.pamxctrl = pControls;
    if (g_pMixerApi->pfnMixerGetLineControlsA(MixerObject(), &request,
                                              MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL) !=
        MMSYSERR_NOERROR) {
        free(pControls);
        return nullptr;
    }
    return pControls;
}

// Up to three bytes of a name, stopping at its end.
void CopyPrefix(char (&szPrefix)[4], const char *pszName, size_t cbName)
{
    size_t cb = 0;
    // The length is tested before the byte is read, so a name that fills its field without a NUL
    // is not overrun. "Line In" gives "Lin".
    while (cb < 3 && cb < cbName && pszName[cb] != '\0') {
        szPrefix[cb] = pszName[cb];
        ++cb;
    }
    szPrefix[cb] = '\0';
}

// One walk over every destination and its sources; the first pass examines
// line-class sources only, the second every source.
void WalkLines(bool bEverySource)
{
    for (DWORD d = 0; d < g_caps.cDestinations; ++d) {
        MIXERLINEA dest;
        if (!GetDestination(d, &dest))
            continue;
        const int nClass = ClassifyLine(dest);
        // The flags must be set before the source loop, because ExamineLine decides by them what
        // it may store.
        if (nClass == CLASS_DST_SPEAKERS)
            g_bPlayback = true;
        if (nClass == CLASS_DST_WAVEIN)
            g_bRecording = true;
        for (DWORD s = 0; s < dest.cConnections; ++s) {
            MIXERLINEA source;
            if (!GetSource(d, s, &source))
                continue;
            const int nSourceClass = ClassifyLine(source);
            // A source reported without the source flag is classed as a destination, so both line
            // classes pass. An auxiliary source is 19 and has to wait for the second walk.
            if (!bEverySource && nSourceClass != CLASS_DST_LINE && nSourceClass != CLASS_SRC_LINE)
                continue;
            // A take ends the whole walk, including destinations not yet visited.
            if (ExamineLine(source, s, source.szName))
                return;
        }
    }
}

// Chooses the device: the first wave-out device whose capabilities can be
// read, or 0; the mixer with the same index.
UINT ChooseDevice()
{
    // The capabilities serve as a probe and are not kept. If device 0 fails and device 1 answers,
    // the result is 1; without wave-out devices it is 0, and the mixer calls of the run then
    // decide whether it fails.
    const UINT nWaveOut = g_pMixerApi->pfnWaveOutGetNumDevs();
    for (UINT i = 0; i < nWaveOut; ++i) {
        WAVEOUTCAPSA caps;
        if (g_pMixerApi->pfnWaveOutGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR)
            return i;
    }
    return 0;
}

} // namespace

// Destination types start at 0 and dwType is unsigned, so an upper bound is enough for them;
// source types start at 0x1000 and need both bounds. A type outside its range gives 0, which
// equals none of the CLASS_ values.
int ClassifyLine(const MIXERLINEA &line)
{
    const DWORD dwType = line.dwComponentType;
    if (line.fdwLine & MIXERLINE_LINEF_SOURCE) {
        if (dwType >= MIXERLINE_COMPONENTTYPE_SRC_FIRST && dwType <= MIXERLINE_COMPONENTTYPE_SRC_ANALOG)
            return 10 + static_cast<int>(dwType - MIXERLINE_COMPONENTTYPE_SRC_FIRST);
        return 0;
    }
    if (dwType <= MIXERLINE_COMPONENTTYPE_DST_VOICEIN)
        return 1 + static_cast<int>(dwType);
    return 0;
}

// One call may store both the mute switch and the source index, but the return value is 1 for the
// source index alone. A line whose controls cannot be had gives 0 whatever its name.
int ExamineLine(const MIXERLINEA &line, DWORD dwSource, const char *pszName)
{
    MIXERCONTROLA *pControls = GetControls(line);
    if (pControls == nullptr)
        return 0;
    const size_t cbName = strnlen(pszName, sizeof line.szName);
    const bool bTunerName = MatchesTunerPrefix(pszName, cbName);
    int nTaken = 0;
    if (g_bPlayback && bTunerName) {
        // The first mute control in driver order wins; a tuner line without one leaves g_bPlayback
        // set for the next source.
        for (DWORD i = 0; i < line.cControls; ++i) {
            if (pControls[i].dwControlType == MIXERCONTROL_CONTROLTYPE_MUTE) {
                g_DetectionResult.LineIn = pControls[i].dwControlID;
                CopyPrefix(g_DetectionResult.LinePrefix, pszName, cbName);
                g_bPlayback = false;
                break;
            }
        }
    }
    if (g_bRecording && line.cControls >= 1 && bTunerName) {
        g_DetectionResult.gdwMUXSwBack = static_cast<LONG>(dwSource);
        g_bRecording = false;
        g_bTaken = true;
        nTaken = 1;
    }
    free(pControls);
    return nTaken;
}

void FindSelectorItem()
{
    // The loop goes on after a hit, so with several wave-in destinations the last one with
    // readable controls determines MUX and MUXNum.
    for (DWORD d = 0; d < g_caps.cDestinations; ++d) {
        MIXERLINEA dest;
        if (!GetDestination(d, &dest) || ClassifyLine(dest) != CLASS_DST_WAVEIN)
            continue;
        MIXERCONTROLA *pControls = GetControls(dest);
        if (pControls == nullptr)
            continue;
        const MIXERCONTROLA &selector = pControls[0];
        g_DetectionResult.MUX = selector.dwControlID;
        g_DetectionResult.MUXNum = static_cast<LONG>(selector.cMultipleItems);
        // selector refers into pControls, so what is needed later is copied out before the free.
        const bool bMultiple = (selector.fdwControl & MIXERCONTROL_CONTROLF_MULTIPLE) != 0;
        const DWORD cChannels = (selector.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : dest.cChannels;
        const DWORD cItems = bMultiple ? selector.cMultipleItems : 1;
        const DWORD dwControlId = selector.dwControlID;
        free(pControls);

        // Zero is ruled out first because the last test divides by cChannels. Dividing avoids a
        // product that could wrap: with 2 channels, up to 32768 items pass.
        if (cChannels == 0 || cItems == 0 || cChannels > kMaxEntries || cItems > kMaxEntries / cChannels)
            continue;
        auto *pEntries = static_cast<MIXERCONTROLDETAILS_LISTTEXTA *>(
            calloc(static_cast<size_t>(cChannels) * cItems, sizeof(MIXERCONTROLDETAILS_LISTTEXTA)));
        if (pEntries == nullptr)
            continue;
        MIXERCONTROLDETAILS request = {};
        request.cbStruct = sizeof request;
        request.dwControlID = dwControlId;
        request.cChannels = cChannels;
        request.cMultipleItems = bMultiple ? cItems : 0;
        request.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXTA);
        request.paDetails = pEntries;
        if (g_pMixerApi->pfnMixerGetControlDetailsA(
                MixerObject(), &request, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT) !=
            MMSYSERR_NOERROR) {
            // Without item texts the source index stands in: a tuner line at source 2 gives item
            // 2.
            g_DetectionResult.MUXSw = g_DetectionResult.gdwMUXSwBack;
            free(pEntries);
            continue;
        }
        bool bFound = false;
        for (DWORD ch = 0; ch < cChannels && !bFound; ++ch) {
            for (DWORD item = 0; item < cItems && !bFound; ++item) {
                // Entries lie channel by channel: with 4 items, item 2 of channel 1 is entry 6.
                const char *pszEntry = pEntries[ch * cItems + item].szName;
                char szCopy[4];
                CopyPrefix(szCopy, pszEntry, sizeof pEntries[0].szName);
                // Both sides are cut to three bytes, so "Line In" and "Line" meet as "Lin".
                // Without a match MUXSw keeps its value.
                if (strcmp(szCopy, g_DetectionResult.LinePrefix) == 0) {
                    g_DetectionResult.MUXSw = static_cast<LONG>(item);
                    bFound = true;
                }
            }
        }
        free(pEntries);
    }
}

void RunMixerDetection()
{
    g_dwRunStatus = 0;
    g_bPlayback = false;
    g_bRecording = false;
    g_bTaken = false;
    // Cleared before anything can fail, so an earlier run's success does not outlast a failed one.
    WriteDriverDword("MixSet", 0);
    WriteDriverDword("MixSetError", 0);
    g_DetectionResult.Mixer[0] = '\0';
    g_DetectionResult.LinePrefix[0] = '\0';

    char szIniPath[64];
    ReadDeviceIni(szIniPath);

    const UINT uDevice = ChooseDevice();
    memset(&g_caps, 0, sizeof g_caps);
    if (g_pMixerApi->pfnMixerGetDevCapsA(uDevice, &g_caps, sizeof g_caps) != MMSYSERR_NOERROR) {
        g_dwRunStatus = 101;
        WriteDriverDword("MixSetError", g_dwRunStatus);
        return;
    }
    g_hMixer = nullptr;
    if (g_pMixerApi->pfnMixerOpen(&g_hMixer, uDevice, 0, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
        g_dwRunStatus = 102;
        WriteDriverDword("MixSetError", g_dwRunStatus);
        return;
    }
    // The product name need not end inside its field.
    const size_t cbName = strnlen(g_caps.szPname, sizeof g_caps.szPname);
    memcpy(g_DetectionResult.Mixer, g_caps.szPname, cbName);
    g_DetectionResult.Mixer[cbName] = '\0';

    WalkLines(false);
    if (!g_bTaken) {
        // Left set, the flag would let sources of a destination ahead of the speakers supply the
        // mute switch.
        g_bPlayback = false;
        WalkLines(true);
    }
    if (g_bTaken) {
        // This uses the prefix and source index found by the walk, and must come before the write
        // so that the section gets the selector's values.
        FindSelectorItem();
        WriteTunerSection(g_DetectionResult, szIniPath);
        g_dwRunStatus = 1;
        WriteDriverDword("MixSet", 1);
    }
    // Nothing returns between the open and this point, so the handle is closed whether or not a
    // line was found.
    g_pMixerApi->pfnMixerClose(g_hMixer);
    g_hMixer = nullptr;
}
