#pragma once
// The framework's half of the application object, aggregated into the host's application object. Its
// Initialize makes the one document manager of the process and registers the class objects from
// which clients build their document classes and view classes.

#include "platform/com/COMPtr.h"
#include "platform/com/PolyObject.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zafcore/documents/DocManager.h"

class ZafCoreApplication final : public ComAggregate<IZAFCoreApplication>
{
public:
    // Only ever aggregated: the outer object is the host's application object.
    explicit ZafCoreApplication(IUnknown *outer) : ComAggregate(outer) {}

    HRESULT GetDocManager(IDocManager **out) override;
    // Failures to find the application or to register a class go unnoticed: S_OK.
    HRESULT Initialize() override;

private:
    ~ZafCoreApplication() override = default;

    COMPtr<ZafCoreDocManager> mDocManager;
};
