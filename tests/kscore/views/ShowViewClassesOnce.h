#pragma once
// The show's view classes as the core's entry and start-up list register them, once per process: the
// tests that host the show's views as the program does (the main view and its tabs) share them.

#include "kscore/module/ShowViewClasses.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zafcore/documents/ViewClassAggBase.h"

inline void RegisterShowViewClasses()
{
    static const bool registered = [] {
        IObjectFactory *factory = GetObjectFactory();
        COMPtr<ViewClassAggBaseClass> parts(new ViewClassAggBaseClass(nullptr));
        factory->RegisterClassObject(static_cast<IGenericClassObject *>(parts.get()));
        RegisterEntryViewClasses();
        for (IUnknown *made : {CreateMainDesignViewClass(), CreateTabbedViewClass()})
        {
            COMPtr<IUnknown> viewClass(made);
            factory->RegisterClassObject(viewClass.get());
        }
        return true;
    }();
    (void)registered;
}
