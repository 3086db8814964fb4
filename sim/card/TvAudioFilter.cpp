// The card's TV audio decoder: input and output pin, IAMTVAudio. The mode in
// effect is the card's, kept in the shared record so tests can also set it.
#include <windows.h>
#include <strmif.h>

#include <new>

#include "Filters.h"
#include "SimFilter.h"
#include "SimState.h"

namespace simcard {

namespace {

// Doubles as the filter for put_TVAudioMode: the constants combine to 0x73, so 0x13 (mono, stereo,
// language A) passes, while 0x04 leaves a bit outside the mask and is refused.
constexpr LONG kSupportedModes = AMTVAUDIO_MODE_MONO | AMTVAUDIO_MODE_STEREO |
                                 AMTVAUDIO_MODE_LANG_A | AMTVAUDIO_MODE_LANG_B |
                                 AMTVAUDIO_MODE_LANG_C;

class CTvAudioFilter : public CSimFilter, public IAMTVAudio {
public:
    explicit CTvAudioFilter(int nUnit) : CSimFilter(SIM_ROLE_TVAUDIO, nUnit) {}

    SIM_FILTER_UNKNOWN

    STDMETHODIMP GetHardwareSupportedTVAudioModes(LONG *plModes) override
    {
        if (!plModes)
            return E_POINTER;
        *plModes = kSupportedModes;
        return S_OK;
    }
    STDMETHODIMP GetAvailableTVAudioModes(LONG *plModes) override
    {
        // Nothing here depends on a signal, so the modes available now are the full supported set.
        return GetHardwareSupportedTVAudioModes(plModes);
    }
    STDMETHODIMP get_TVAudioMode(LONG *plMode) override
    {
        if (!plMode)
            return E_POINTER;
        StateLock lock;
        if (Settings().dwFailures[SIM_ROLE_TVAUDIO] & SIM_STEP_GET_AUDIO_MODE)
            return E_FAIL;
        *plMode = Record().lAudioMode;
        return S_OK;
    }
    STDMETHODIMP put_TVAudioMode(LONG lMode) override
    {
        StateLock lock;
        SimCardRecord &rec = Record();
        // The call and the mode asked for are recorded before the checks, so a refused call still
        // shows in the record. The mode in effect changes only on success.
        rec.nAudioModeCalls += 1;
        rec.lAudioModeAsked = lMode;
        if (Settings().dwFailures[SIM_ROLE_TVAUDIO] & SIM_STEP_PUT_AUDIO_MODE)
            return E_FAIL;
        // Zero needs its own test, since 0 & ~mask is 0 and would pass as supported. Several
        // supported bits at once are accepted.
        if (lMode == 0 || (lMode & ~kSupportedModes))
            return E_INVALIDARG;
        rec.lAudioMode = lMode;
        return S_OK;
    }
    STDMETHODIMP RegisterNotificationCallBack(IAMTunerNotification *, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP UnRegisterNotificationCallBack(IAMTunerNotification *) override { return E_NOTIMPL; }

protected:
    HRESULT QueryRoleInterface(REFIID riid, void **ppv) override
    {
        if (IsEqualIID(riid, IID_IAMTVAudio) && !LacksInterface(SIM_ROLE_TVAUDIO)) {
            *ppv = static_cast<IAMTVAudio *>(this);
            // The reference belongs to the caller, who must release it.
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
};

} // namespace

HRESULT CreateTvAudioFilter(int nUnit, REFIID riid, void **ppv)
{
    // With nothrow, a failed allocation reaches QueryNewObject as a null pointer and no exception
    // crosses the COM boundary.
    return QueryNewObject(new (std::nothrow) CTvAudioFilter(nUnit), riid, ppv);
}

} // namespace simcard
