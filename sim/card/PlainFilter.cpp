// Filters whose whole work here is their pins: the video capture filter (its
// output pin reports the capture pin category), and the receiver service's
// transform and VBI filters, whose input and output pins share one name.
#include <windows.h>

#include <new>

#include "Filters.h"
#include "SimFilter.h"

namespace simcard {

namespace {

class CPlainFilter : public CSimFilter {
public:
    CPlainFilter(SimRole role, int nUnit) : CSimFilter(role, nUnit) {}
};

} // namespace

HRESULT CreateCaptureFilter(int nUnit, REFIID riid, void **ppv)
{
    return QueryNewObject(new (std::nothrow) CPlainFilter(SIM_ROLE_CAPTURE, nUnit), riid, ppv);
}

HRESULT CreateTransformFilter(int nUnit, REFIID riid, void **ppv)
{
    return QueryNewObject(new (std::nothrow) CPlainFilter(SIM_ROLE_TRANSFORM, nUnit), riid, ppv);
}

HRESULT CreateVbiFilter(int nUnit, REFIID riid, void **ppv)
{
    return QueryNewObject(new (std::nothrow) CPlainFilter(SIM_ROLE_VBI, nUnit), riid, ppv);
}

} // namespace simcard
