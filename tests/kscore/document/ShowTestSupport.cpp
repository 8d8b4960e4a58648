#include "tests/kscore/document/ShowTestSupport.h"

TestShowClass::TestShowClass(const IClock &clock, bool runThread, DMXDriver *defaultDriver)
    : ComObjectMore("Test Show", &kTestShowGuid, nullptr, kTestShowClassId, DocClassFlag::DefaultClass, 8, 1),
      mClock(clock), mRunThread(runThread), mDefaultDriver(defaultDriver)
{
}

std::unique_ptr<LightingEngine> TestShowClass::CreateLightingEngine()
{
    auto engine = std::make_unique<LightingEngine>(mClock, mRunThread);
    lastEngine = engine.get();
    return engine;
}

DMXDriverRef TestShowClass::AcquireDefaultDriver()
{
    if (!mDefaultDriver)
        return DMXDriverRef();
    mDefaultDriver->AddRef();
    return DMXDriverRef::Adopt(mDefaultDriver);
}

void ShowWorld::Shutdown()
{
    if (!manager)
        return;
    for (COMPtr<IDocument> &document : documents)
        if (document)
            document->Close();
    documents.clear();
    manager->Shutdown();
    tstdoc::Application().manager.reset();
    tstdoc::Application().applicationFolder.clear();
    manager.reset();
    showClass.reset();
}

KestraneDocument *ShowWorld::NewShow()
{
    if (!showClass)
    {
        tstdoc::Application().applicationFolder = ORX::String("/opt/kestrane/");
        showClass = COMPtr<TestShowClass>(new TestShowClass(clock, runThread, &driver));
        HRESULT registered = manager->RegisterDocumentClass(showClass->GetFrameworkDocClass());
        EXPECT_EQ(registered, S_OK) << "has part " << showClass->HasFrameworkClass();
        if (registered != S_OK)
            return nullptr;
    }
    COMPtr<IDocument> document;
    HRESULT made = manager->NewDocument(nullptr, document.put());
    EXPECT_EQ(made, S_OK);
    if (made != S_OK || !document)
        return nullptr;
    COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get());
    documents.push_back(document);
    return custom ? static_cast<KestraneDocument *>(custom.get()) : nullptr;
}

void ShowWorld::CloseShow(KestraneDocument *show)
{
    IDocument *document = show->GetDocument();
    for (COMPtr<IDocument> &held : documents)
        if (held.get() == document)
        {
            COMPtr<IDocument> closing = std::move(held);
            closing->Close();
        }
}
