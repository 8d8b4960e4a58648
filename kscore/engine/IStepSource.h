#pragma once
// Step events for sequences: a sequence that runs from a step source registers with it as a sink and
// advances one step per event. Slots after IUnknown's in the order below.

#include "platform/Guid.h"
#include "platform/OrxString.h"
#include "platform/Unknown.h"
#include "zaf/interfaces/IAdjuster.h"

struct IStepSink : IUnknown
{
    static constexpr IID iid = MakeGuid("{9C716A93-AE37-48AC-A975-57CEEC0E44CA}");
    virtual HRESULT Step() = 0;
};

struct IStepSource : IUnknown
{
    static constexpr IID iid = MakeGuid("{0210B55E-383F-44CC-B526-70A527DD20CB}");
    virtual HRESULT GetName(ORX::String *out) = 0;
    // The same sink may be added twice; it is then stepped twice per event.
    virtual HRESULT AddSink(IStepSink *sink) = 0;
    // Removes the first occurrence; S_OK also when there is none.
    virtual HRESULT RemoveSink(IStepSink *sink) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Start() = 0;
    // Steps every sink in the order they were added, running or not.
    virtual HRESULT Step() = 0;
    virtual bool IsRunning() = 0;
};

// The periodic kind's face for the windows that edit its period.
struct IPeriodicStepSource : IUnknown
{
    static constexpr IID iid = MakeGuid("{8533AA00-AC0E-4EDB-9739-A7E902D76A52}");
    // The period adjuster (milliseconds, 100 to 5000), no reference added: it lives as long as the source.
    virtual IAdjuster *GetPeriodAdjuster() = 0;
};
