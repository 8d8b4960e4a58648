#pragma once
// The adjuster factory: registered adjuster classes by key and by class id. A mix-in of the show
// document, which supplies IUnknown; it registers the five standard classes when it is made.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAdjusterFactory.h"

#include <map>

class AdjusterFactory : public IAdjusterFactory
{
public:
    AdjusterFactory();
    AdjusterFactory(const AdjusterFactory &) = delete;
    AdjusterFactory &operator=(const AdjusterFactory &) = delete;
    virtual ~AdjusterFactory();

    HRESULT CreateAdjuster(DWORD classId, DWORD flags, DWORD adjusterId, DWORD messageId,
                           IAdjuster **out) override;
    // The parameters, when there are any, go to the new adjuster's Configure.
    HRESULT CreateAdjusterFromSpec(const ORX::String &spec, DWORD flags, DWORD adjusterId,
                                   IAdjuster **out) override;
    HRESULT RegisterClass(IAdjusterClass *adjusterClass) override;

    // Splits "KEY(parameters)": the key is the text before the first "(" (the whole text without
    // one), the parameters the text after it up to the next ")" (to the end without one). Nothing
    // is trimmed, so keys compare exactly, spaces and letter case included.
    static void SplitAdjusterSpec(const ORX::String &spec, ORX::String *key, ORX::String *parameters);

private:
    static HRESULT Create(IAdjusterClass *adjusterClass, DWORD flags, DWORD adjusterId, DWORD messageId,
                          IAdjuster **out);

    std::map<ORX::String, COMPtr<IAdjusterClass>> mByKey;
    std::map<DWORD, COMPtr<IAdjusterClass>> mById;
};
