// The card's TV tuner: video and audio output pins, IAMTVTuner. Channel
// numbers are kept as asked; the frequency plan belongs to the hardware.
#include <windows.h>
#include <strmif.h>

#include <new>

#include "Filters.h"
#include "SimFilter.h"
#include "SimState.h"

namespace simcard {

namespace {

// State lives in two places. Channel, country and input type are in the shared record, so they are
// read and written under StateLock and outlast the filter object. Tuning space, mode and connected
// input are members of the one instance and are used without the lock.
class CTvTunerFilter : public CSimFilter, public IAMTVTuner {
public:
    explicit CTvTunerFilter(int nUnit)
        : CSimFilter(SIM_ROLE_TUNER, nUnit), m_lTuningSpace(0), m_lMode(AMTUNER_MODE_TV),
          m_lConnectInput(0)
    {
    }

    SIM_FILTER_UNKNOWN

    // IAMTuner
    STDMETHODIMP put_Channel(LONG lChannel, LONG lVideoSubChannel, LONG lAudioSubChannel) override
    {
        StateLock lock;
        SimCardRecord &rec = Record();
        // Counted ahead of the configured failure and the range check, so refused calls count too.
        // SignalPresent relies on this counter.
        rec.nChannelCalls += 1;
        if (Settings().dwFailures[SIM_ROLE_TUNER] & SIM_STEP_PUT_CHANNEL)
            return E_FAIL;
        // Just negative channels are refused. Channel 63 is stored even though ChannelMinMax
        // reports at most 62, and the sub-channels are stored unchecked, which lets negative
        // values such as AMTUNER_SUBCHAN_DEFAULT through.
        if (lChannel < 0)
            return E_INVALIDARG;
        rec.lChannel = lChannel;
        rec.lVideoSubChannel = lVideoSubChannel;
        rec.lAudioSubChannel = lAudioSubChannel;
        return S_OK;
    }
    STDMETHODIMP get_Channel(LONG *plChannel, LONG *plVideoSubChannel, LONG *plAudioSubChannel) override
    {
        // A null pointer is rejected before the lock and the counter, so such a call leaves no
        // trace in the record. On the configured failure below, the outputs stay unwritten.
        if (!plChannel || !plVideoSubChannel || !plAudioSubChannel)
            return E_POINTER;
        StateLock lock;
        SimCardRecord &rec = Record();
        rec.nGetChannelCalls += 1;
        if (Settings().dwFailures[SIM_ROLE_TUNER] & SIM_STEP_GET_CHANNEL)
            return E_FAIL;
        *plChannel = rec.lChannel;
        *plVideoSubChannel = rec.lVideoSubChannel;
        *plAudioSubChannel = rec.lAudioSubChannel;
        return S_OK;
    }
    STDMETHODIMP ChannelMinMax(LONG *plMin, LONG *plMax) override
    {
        if (!plMin || !plMax)
            return E_POINTER;
        // The range follows the input type last stored by put_InputType. Any value other than
        // TunerInputCable selects the terrestrial range, so a caller should set the input type
        // before asking.
        StateLock lock;
        // The Japanese plan: terrestrial 1 to 62, cable 13 to 38.
        const bool bCable = Record().lInputType == TunerInputCable;
        *plMin = bCable ? 13 : 1;
        *plMax = bCable ? 38 : 62;
        return S_OK;
    }
    STDMETHODIMP put_CountryCode(LONG lCountryCode) override
    {
        StateLock lock;
        // The attempt is counted even when the configured failure refuses it. The code itself is
        // stored without a range check, and get_CountryCode returns it unchanged.
        Record().nCountryCodeCalls += 1;
        if (Settings().dwFailures[SIM_ROLE_TUNER] & SIM_STEP_PUT_COUNTRY)
            return E_FAIL;
        Record().lCountryCode = lCountryCode;
        return S_OK;
    }
    STDMETHODIMP get_CountryCode(LONG *plCountryCode) override
    {
        if (!plCountryCode)
            return E_POINTER;
        StateLock lock;
        *plCountryCode = Record().lCountryCode;
        return S_OK;
    }
    STDMETHODIMP put_TuningSpace(LONG lTuningSpace) override
    {
        // Kept per instance with no effect on the channel range or the record; get_TuningSpace
        // simply returns it.
        m_lTuningSpace = lTuningSpace;
        return S_OK;
    }
    STDMETHODIMP get_TuningSpace(LONG *plTuningSpace) override
    {
        if (!plTuningSpace)
            return E_POINTER;
        *plTuningSpace = m_lTuningSpace;
        return S_OK;
    }
    STDMETHODIMP Logon(HANDLE) override { return S_OK; }
    STDMETHODIMP Logout() override { return S_OK; }
    STDMETHODIMP SignalPresent(LONG *plSignalStrength) override
    {
        if (!plSignalStrength)
            return E_POINTER;
        // The signal is derived from the number of put_Channel calls and not from the channel:
        // none yet gives AMTUNER_NOSIGNAL, one or more gives AMTUNER_SIGNALPRESENT.
        StateLock lock;
        *plSignalStrength = Record().nChannelCalls > 0 ? AMTUNER_SIGNALPRESENT : AMTUNER_NOSIGNAL;
        return S_OK;
    }
    STDMETHODIMP put_Mode(AMTunerModeType lMode) override
    {
        // TV is the single mode GetAvailableModes reports, so m_lMode keeps the value the
        // constructor gave it.
        if (lMode != AMTUNER_MODE_TV)
            return E_INVALIDARG;
        m_lMode = lMode;
        return S_OK;
    }
    STDMETHODIMP get_Mode(AMTunerModeType *plMode) override
    {
        if (!plMode)
            return E_POINTER;
        *plMode = m_lMode;
        return S_OK;
    }
    STDMETHODIMP GetAvailableModes(LONG *plModes) override
    {
        if (!plModes)
            return E_POINTER;
        *plModes = AMTUNER_MODE_TV;
        return S_OK;
    }
    STDMETHODIMP RegisterNotificationCallBack(IAMTunerNotification *, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP UnRegisterNotificationCallBack(IAMTunerNotification *) override { return E_NOTIMPL; }

    // IAMTVTuner
    STDMETHODIMP get_AvailableTVFormats(LONG *plAnalogVideoStandard) override
    {
        if (!plAnalogVideoStandard)
            return E_POINTER;
        *plAnalogVideoStandard = AnalogVideo_NTSC_M_J;
        return S_OK;
    }
    STDMETHODIMP get_TVFormat(LONG *plAnalogVideoStandard) override
    {
        // One standard is offered, so the current format and the available formats are the same
        // value.
        return get_AvailableTVFormats(plAnalogVideoStandard);
    }
    STDMETHODIMP AutoTune(LONG lChannel, LONG *plFoundSignal) override
    {
        // The answer comes from the channel number alone: 5 reports a signal found, 0 or a
        // negative number reports none. The stored channel is not changed, so get_Channel still
        // returns what put_Channel last set.
        if (!plFoundSignal)
            return E_POINTER;
        *plFoundSignal = lChannel > 0 ? 1 : 0;
        return S_OK;
    }
    STDMETHODIMP StoreAutoTune() override { return S_OK; }
    STDMETHODIMP get_NumInputConnections(LONG *plNumInputConnections) override
    {
        if (!plNumInputConnections)
            return E_POINTER;
        *plNumInputConnections = 1;
        return S_OK;
    }
    STDMETHODIMP put_InputType(LONG lIndex, TunerInputType inputType) override
    {
        StateLock lock;
        SimCardRecord &rec = Record();
        // Counting and the configured failure come before the index check, so a call with a bad
        // index is counted and a configured failure hides E_INVALIDARG.
        rec.nInputTypeCalls += 1;
        if (Settings().dwFailures[SIM_ROLE_TUNER] & SIM_STEP_PUT_INPUT_TYPE)
            return E_FAIL;
        // get_NumInputConnections reports one input, so 0 is the sole valid index here, in
        // get_InputType and in put_ConnectInput. A refused call leaves the previous type, and with
        // it the ChannelMinMax range, in place.
        if (lIndex != 0)
            return E_INVALIDARG;
        rec.lInputTypeIndex = lIndex;
        rec.lInputType = inputType;
        return S_OK;
    }
    STDMETHODIMP get_InputType(LONG lIndex, TunerInputType *pInputType) override
    {
        if (!pInputType)
            return E_POINTER;
        if (lIndex != 0)
            return E_INVALIDARG;
        StateLock lock;
        *pInputType = static_cast<TunerInputType>(Record().lInputType);
        return S_OK;
    }
    STDMETHODIMP put_ConnectInput(LONG lIndex) override
    {
        // Nothing is switched: with index 0 the only one accepted, m_lConnectInput stays 0.
        if (lIndex != 0)
            return E_INVALIDARG;
        m_lConnectInput = lIndex;
        return S_OK;
    }
    STDMETHODIMP get_ConnectInput(LONG *plIndex) override
    {
        if (!plIndex)
            return E_POINTER;
        *plIndex = m_lConnectInput;
        return S_OK;
    }
    STDMETHODIMP get_VideoFrequency(LONG *) override { return E_NOTIMPL; }
    STDMETHODIMP get_AudioFrequency(LONG *) override { return E_NOTIMPL; }

protected:
    HRESULT QueryRoleInterface(REFIID riid, void **ppv) override
    {
        // IAMTVTuner derives from IAMTuner, so one pointer answers both identifiers. The
        // configured lack of the interface hides both together.
        if ((IsEqualIID(riid, IID_IAMTuner) || IsEqualIID(riid, IID_IAMTVTuner)) &&
            !LacksInterface(SIM_ROLE_TUNER)) {
            *ppv = static_cast<IAMTVTuner *>(this);
            // The new pointer carries its own reference, which the caller releases.
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }

private:
    // These three are not guarded by StateLock, unlike the values kept in the record.
    LONG m_lTuningSpace;
    AMTunerModeType m_lMode;
    LONG m_lConnectInput;
};

} // namespace

HRESULT CreateTvTunerFilter(int nUnit, REFIID riid, void **ppv)
{
    // A failed allocation is handed on as null; nothrow keeps bad_alloc from leaving a COM entry
    // point.
    return QueryNewObject(new (std::nothrow) CTvTunerFilter(nUnit), riid, ppv);
}

} // namespace simcard
