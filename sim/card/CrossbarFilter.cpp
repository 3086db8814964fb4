// The card's crossbar: video and audio tuner input pins, one output pin to the
// capture filter, IAMCrossbar. Its routing numbers are the card's own:
// inputs 0 S-Video, 1 tuner video, 2 composite, 3 tuner audio; outputs 0 video
// decoder, 1 audio decoder. Output 1 also takes the card's commands as negative
// input numbers: -2 picture muted, -3 picture on, -4 sound on, -5 sound muted.
#include <windows.h>
#include <strmif.h>

#include <new>

#include "Filters.h"
#include "SimFilter.h"
#include "SimState.h"

namespace simcard {

namespace {

constexpr LONG kInputs = 4;
constexpr LONG kOutputs = 2;
constexpr LONG kTunerAudioInput = 3;

// Indexed by the card's input number, so the order must match the routing numbers that Routable
// and get_CrossbarPinInfo use.
const LONG kInputTypes[kInputs] = {PhysConn_Video_SVideo, PhysConn_Video_Tuner,
                                   PhysConn_Video_Composite, PhysConn_Audio_Tuner};
const LONG kOutputTypes[kOutputs] = {PhysConn_Video_VideoDecoder, PhysConn_Audio_AudioDecoder};

// The command values run downward, so the lowest one, SIM_XBAR_SOUND_MUTED (-5), is the lower
// bound. -3 is a command; -1 and -6 are not.
bool IsCommand(LONG lInput)
{
    return lInput >= SIM_XBAR_SOUND_MUTED && lInput <= SIM_XBAR_PICTURE_MUTED;
}

// Keeps no routing of its own: the video input, the mute flags and the call log live in the record
// behind Record(), which is read and written under the state lock.
class CCrossbarFilter : public CSimFilter, public IAMCrossbar {
public:
    explicit CCrossbarFilter(int nUnit) : CSimFilter(SIM_ROLE_CROSSBAR, nUnit) {}

    SIM_FILTER_UNKNOWN

    STDMETHODIMP get_PinCounts(LONG *plOutputs, LONG *plInputs) override
    {
        if (!plOutputs || !plInputs)
            return E_POINTER;
        *plOutputs = kOutputs;
        *plInputs = kInputs;
        return S_OK;
    }
    // An impossible pair, including an index out of range, answers S_FALSE and not an error code.
    // Commands count as routable on output 1.
    STDMETHODIMP CanRoute(LONG lOutput, LONG lInput) override
    {
        return Routable(lOutput, lInput) ? S_OK : S_FALSE;
    }
    // Refused and invalid calls are logged with their result too, but they leave the routing and
    // mute state as it was. A configured failure wins over the argument check.
    STDMETHODIMP Route(LONG lOutput, LONG lInput) override
    {
        StateLock lock;
        SimCardRecord &rec = Record();
        HRESULT hr = S_OK;
        if (Settings().dwFailures[SIM_ROLE_CROSSBAR] & SIM_STEP_ROUTE)
            hr = E_FAIL;
        else if (!Routable(lOutput, lInput))
            hr = E_INVALIDARG;
        if (rec.nRouteCalls < SIM_MAX_ROUTES)
            rec.routes[rec.nRouteCalls] = SimRouteCall{lOutput, lInput, hr};
        // The counter goes on after the log is full: after 300 calls it reads 300, while routes
        // holds the first 256.
        rec.nRouteCalls += 1;
        if (FAILED(hr))
            return hr;
        // On output 1, input 3 passes the check but matches no branch, so it is logged and changes
        // nothing. Route(1, -5) sets bSoundMuted and leaves bPictureMuted alone.
        if (lOutput == 0)
            rec.lVideoInput = lInput;
        else if (lInput == SIM_XBAR_SOUND_ON || lInput == SIM_XBAR_SOUND_MUTED)
            rec.bSoundMuted = lInput == SIM_XBAR_SOUND_MUTED;
        else if (lInput == SIM_XBAR_PICTURE_ON || lInput == SIM_XBAR_PICTURE_MUTED)
            rec.bPictureMuted = lInput == SIM_XBAR_PICTURE_MUTED;
        return S_OK;
    }
    STDMETHODIMP get_IsRoutedTo(LONG lOutput, LONG *plInput) override
    {
        if (!plInput)
            return E_POINTER;
        // Output 1 reports the tuner audio input whatever commands it has received, since a
        // command changes a mute flag and not the route.
        if (lOutput < 0 || lOutput >= kOutputs)
            return E_INVALIDARG;
        StateLock lock;
        *plInput = lOutput == 0 ? Record().lVideoInput : kTunerAudioInput;
        return S_OK;
    }
    STDMETHODIMP get_CrossbarPinInfo(BOOL bIsInput, LONG lIndex, LONG *plRelated, LONG *plType) override
    {
        if (!plRelated || !plType)
            return E_POINTER;
        if (bIsInput) {
            if (lIndex < 0 || lIndex >= kInputs)
                return E_INVALIDARG;
            // The tuner's video and audio inputs belong together.
            *plRelated = lIndex == 1 ? 3 : lIndex == 3 ? 1 : -1;
            *plType = kInputTypes[lIndex];
        } else {
            // The two outputs are each other's partner: 1 - 0 gives 1 and 1 - 1 gives 0.
            if (lIndex < 0 || lIndex >= kOutputs)
                return E_INVALIDARG;
            *plRelated = 1 - lIndex;
            *plType = kOutputTypes[lIndex];
        }
        return S_OK;
    }

protected:
    HRESULT QueryRoleInterface(REFIID riid, void **ppv) override
    {
        if (IsEqualIID(riid, IID_IAMCrossbar) && !LacksInterface(SIM_ROLE_CROSSBAR)) {
            *ppv = static_cast<IAMCrossbar *>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }

private:
    // Output 0 takes inputs 0 to 2, which works because the one audio input has the highest
    // number. A video input added after it would be refused here.
    static bool Routable(LONG lOutput, LONG lInput)
    {
        if (lOutput == 0)
            return lInput >= 0 && lInput < kTunerAudioInput;
        if (lOutput == 1)
            return lInput == kTunerAudioInput || IsCommand(lInput);
        return false;
    }
};

} // namespace

HRESULT CreateCrossbarFilter(int nUnit, REFIID riid, void **ppv)
{
    return QueryNewObject(new (std::nothrow) CCrossbarFilter(nUnit), riid, ppv);
}

} // namespace simcard
