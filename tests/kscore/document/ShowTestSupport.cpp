#include "tests/kscore/document/ShowTestSupport.h"

#include "host/explorer/UniversalNodeClass.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFFileDesriptor.h"

TestShowClass::TestShowClass(const IClock &clock, bool runThread, DMXDriver *defaultDriver)
    : ComObjectMore("Test Show", &kTestShowGuid, nullptr, kTestShowClassId, DocClassFlag::DefaultClass, 8, 1),
      mClock(clock), mRunThread(runThread), mDefaultDriver(defaultDriver)
{
}

std::unique_ptr<LightingEngine> TestShowClass::CreateLightingEngine()
{
    auto engine = std::make_unique<LightingEngine>(mClock, mRunThread);
    // A show file names the driver in memory by its spec; no other interface is made.
    engine->SetDriverSource([this](const ORX::String &spec) {
        if (!mDefaultDriver || spec != ORX::String("memory"))
            return DMXDriverRef();
        return AcquireDefaultDriver();
    });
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

bool ShowWorld::ensureClass()
{
    if (showClass)
        return true;
    tstdoc::Application().applicationFolder = ORX::String("/opt/kestrane/");
    // The explorer's node model, registered once as the host registers it at start-up: every show gets its
    // node there.
    static const HRESULT explorer = RegisterUniversalNodeClass(GetObjectFactory());
    EXPECT_EQ(explorer, S_OK);
    showClass =
        COMPtr<TestShowClass>(new TestShowClass(engineClock ? *engineClock : clock, runThread, &driver));
    showClass->wingReader = wingReader;
    showClass->remoteServers = remoteServers;
    COMPtr<IDocFileDescr> showFile(
        new ZAFFileDesriptor(0, "ksshow", "Kestrane Show File", FileTypeFlag::Open | FileTypeFlag::Save, 0));
    showClass->GetFrameworkDocClass()->AddFileType(showFile.get());
    HRESULT registered = manager->RegisterDocumentClass(showClass->GetFrameworkDocClass());
    EXPECT_EQ(registered, S_OK) << "has part " << showClass->HasFrameworkClass();
    return registered == S_OK;
}

KestraneDocument *ShowWorld::adopt(HRESULT made, const COMPtr<IDocument> &document)
{
    if (made != S_OK || !document)
        return nullptr;
    COMPtr<ICustomDocument> custom = QueryAs<ICustomDocument>(document.get());
    documents.push_back(document);
    return custom ? static_cast<KestraneDocument *>(custom.get()) : nullptr;
}

KestraneDocument *ShowWorld::NewShow()
{
    if (!ensureClass())
        return nullptr;
    COMPtr<IDocument> document;
    HRESULT made = manager->NewDocument(nullptr, document.put());
    EXPECT_EQ(made, S_OK);
    return adopt(made, document);
}

KestraneDocument *ShowWorld::OpenShow(const std::string &path, HRESULT *result)
{
    if (!ensureClass())
        return nullptr;
    COMPtr<IDocument> document;
    const HRESULT made = manager->OpenDocument(ORX::String(path.c_str()), 0, 0, document.put());
    if (result)
        *result = made;
    return adopt(made, document);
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
