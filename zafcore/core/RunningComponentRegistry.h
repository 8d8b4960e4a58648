#pragma once
// Process-wide lookup of live components by GUID or by name (the host keeps "AppSettings" and
// "Printer" here).

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IObjectServices.h"

#include <vector>

class RunningComponentRegistry final : public ComPart<IRunningComponentRegistry>
{
public:
    explicit RunningComponentRegistry(IUnknown *controller) : ComPart(controller) {}
    ~RunningComponentRegistry() { RemoveAll(); }

    // The registry keeps the address of the caller's GUID, which must stay valid while registered.
    HRESULT Register(REFGUID id, IUnknown *component) override;
    HRESULT Get(REFGUID id, IUnknown **out) override;
    // Entries registered by name carry the null GUID, so Get(GUID_NULL) finds the first of them.
    HRESULT RegisterByName(IAutoORXString *name, IUnknown *component) override;
    HRESULT GetByName(IAutoORXString *name, IUnknown **out) override;
    HRESULT RemoveAll() override;

    std::size_t Count() const { return mEntries.size(); }

private:
    struct Entry
    {
        COMPtr<IUnknown> component;
        const GUID *id;
        ORX::String name;
    };
    std::vector<Entry> mEntries;
};
