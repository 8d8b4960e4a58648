#include "zafcore/documents/CoreApplication.h"

#include "zaf/client/FrameworkServices.h"
#include "zafcore/documents/CDocBaseClass.h"
#include "zafcore/documents/DocClass.h"
#include "zafcore/documents/ViewClassAggBase.h"

HRESULT ZafCoreApplication::GetDocManager(IDocManager **out)
{
    if (!out)
        return E_POINTER;
    *out = mDocManager.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT ZafCoreApplication::Initialize()
{
    // Being aggregated, the object hands this request to the host's application object. The manager
    // and the class objects keep it without a reference of this call's.
    COMPtr<IZAFApplication> application = QueryAs<IZAFApplication>(Controller());
    COMPtr<ZafCoreDocManager> manager(new ZafCoreDocManager);
    manager->SetApplication(application.get());
    mDocManager = manager;

    if (IObjectFactory *factory = GetObjectFactory())
    {
        COMPtr<IDocumentBaseClass> documentParts(new CDocBaseClass);
        factory->RegisterClassObject(documentParts.get());
        COMPtr<IDocClassBaseClass> documentClassParts(new DocumentClassAggBaseClass(application.get()));
        factory->RegisterClassObject(documentClassParts.get());
        COMPtr<IGenericClassObject> viewClassParts(new ViewClassAggBaseClass(application.get()));
        factory->RegisterClassObject(viewClassParts.get());
    }
    return S_OK;
}
