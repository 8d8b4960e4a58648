// The client document-class base over the framework's real document-class parts: its faces and what
// it hands to the part, its description, its command group, and the routing of commands from its
// event table to the framework class and on to the current document.

#include "zaf/client/ZAFDocumentClass.h"

#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

using namespace tstdoc;

namespace {
constexpr DWORD kClassEvent = 0x80057001;

// Counts one event of the subjects it is attached to.
class ClassEventCounter final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *subject) override
    {
        return QueryAs<ISubject>(subject)->Subscribe(this, kClassEvent, 0);
    }
    HRESULT Notify(IUnknown *, DWORD, DWORD, void *) override
    {
        ++count;
        return S_OK;
    }

    int count = 0;
};

IUnknown *IdentityOf(IUnknown *object)
{
    return COMPtr<IUnknown>(object, IID_IUnknown).get();
}

class DocumentClassTest : public DocumentTest
{
protected:
    COMPtr<TstDocumentClass> rootClass{new TstDocumentClass(3)};
    COMPtr<TstChildDocumentClass> childClass{new TstChildDocumentClass};
};
} // namespace

TEST_F(DocumentClassTest, TheClassAnswersItsClassFacesAndHandsTheRestToItsFrameworkPart)
{
    IUnknown *identity = IdentityOf(static_cast<ICustomDocClass2 *>(rootClass.get()));
    for (const IID &iid : {IZAFClassObject::iid, ICustomDocClass::iid, ICustomDocClass2::iid})
    {
        COMPtr<IUnknown> face(identity, iid);
        EXPECT_EQ(face.get(), identity);
    }
    COMPtr<IZAFCommandHandler> commands = QueryAs<IZAFCommandHandler>(identity);
    EXPECT_EQ(commands.get(), static_cast<IZAFCommandHandler *>(rootClass.get()));

    COMPtr<IDocumentClass> part = QueryAs<IDocumentClass>(identity);
    ASSERT_TRUE(part);
    EXPECT_EQ(part.get(), rootClass->GetFrameworkDocClass());
    EXPECT_EQ(IdentityOf(part.get()), identity);
    // A root class's part keeps the class's settings; a child class has none.
    EXPECT_TRUE(rootClass->GetSettingsRegistrar());
    EXPECT_EQ(QueryAs<ISettingsRegistrar>(identity).get(), rootClass->GetSettingsRegistrar());
    EXPECT_EQ(childClass->GetSettingsRegistrar(), nullptr);
    EXPECT_TRUE(childClass->GetFrameworkDocClass());
}

TEST_F(DocumentClassTest, TheClassDescribesItsType)
{
    ORX::String name;
    EXPECT_EQ(rootClass->GetName(&name), S_OK);
    EXPECT_EQ(name, ORX::String("Test Document"));
    EXPECT_EQ(rootClass->GetClassName(&name), S_OK);
    EXPECT_EQ(name, ORX::String("Test Document"));
    ClassId id = 0;
    EXPECT_EQ(rootClass->GetClassId(&id), S_OK);
    EXPECT_EQ(id, kTstClassId);
    DWORD value = 0;
    EXPECT_EQ(rootClass->GetFlags(&value), S_OK);
    EXPECT_EQ(value, DocClassFlag::DefaultClass);
    EXPECT_EQ(rootClass->GetMaxDocuments(&value), S_OK);
    EXPECT_EQ(value, 3u);
    const GUID *guid = nullptr;
    EXPECT_EQ(rootClass->GetClassGuid(&guid), S_OK);
    EXPECT_EQ(guid, &kTstGuid);
    EXPECT_EQ(rootClass->GetCategory(&guid), S_OK);
    EXPECT_EQ(guid, nullptr);
    EXPECT_TRUE(rootClass->IsRoot());
    EXPECT_FALSE(childClass->IsRoot());
    EXPECT_EQ(rootClass->GetOwnerObject(), static_cast<IZAFApplication *>(&Application()));
    EXPECT_EQ(rootClass->GetOwnerItem(), static_cast<IDocManager *>(manager.get()));
}

TEST_F(DocumentClassTest, TheCommandGroupKeepsTheClassesCommandsAndTheirCallsReachItsTable)
{
    EXPECT_EQ(rootClass->GetCommandGroup(), nullptr);
    ASSERT_EQ(rootClass->OnClassesRegistered(nullptr), S_OK);
    IZAFCommandGroup *first = rootClass->GetCommandGroup();
    ASSERT_TRUE(first);
    ASSERT_NE(rootClass->pingCommandId, 0u);

    // The wrapper went with the group that built it; the framework's command still runs the table.
    IZAFCommandClass *commands = GetZAFCommandClass();
    ASSERT_TRUE(commands);
    DWORD messageId = 0;
    ASSERT_EQ(commands->GetMessageId(rootClass->pingCommandId, &messageId), S_OK);
    EXPECT_EQ(messageId, CommandOf(kTstGuid, TstDocumentClass::kPingCommand));
    EXPECT_EQ(commands->ExecuteCommand(rootClass->pingCommandId), S_OK);
    EXPECT_EQ(rootClass->pings, 1);

    // Building again replaces the group.
    const DWORD firstPing = rootClass->pingCommandId;
    ASSERT_EQ(rootClass->OnClassesRegistered(nullptr), S_OK);
    EXPECT_NE(rootClass->GetCommandGroup(), nullptr);
    EXPECT_NE(rootClass->pingCommandId, firstPing);
}

TEST_F(DocumentClassTest, ACommandTheTableLeavesGoesToTheFrameworkClassAndItsCurrentDocument)
{
    ASSERT_EQ(manager->RegisterDocumentClass(rootClass->GetFrameworkDocClass()), S_OK);
    const DWORD touch = CommandOf(kTstGuid, TstDocument::kTouchCommand);
    EXPECT_EQ(rootClass->ExecuteCommand(touch), S_FALSE);

    COMPtr<IDocument> document;
    ASSERT_EQ(manager->NewDocument(nullptr, document.put()), S_OK);
    ASSERT_EQ(document->MakeCurrent(), S_OK);
    EXPECT_EQ(rootClass->ExecuteCommand(touch), S_OK);
    EXPECT_EQ(static_cast<TstDocument *>(QueryAs<ICustomDocument>(document.get()).get())->touches, 1);
    // The table's own command stays the class's.
    EXPECT_EQ(rootClass->ExecuteCommand(CommandOf(kTstGuid, TstDocumentClass::kPingCommand)), S_OK);
    EXPECT_EQ(rootClass->pings, 1);
    document->Close();
    document.reset();
    // The closed document is gone from the class: its commands reach no document now.
    EXPECT_EQ(rootClass->ExecuteCommand(touch), S_FALSE);
}

TEST_F(DocumentClassTest, TheClassesObserversHearItsSubject)
{
    COMPtr<ClassEventCounter> counter(new ClassEventCounter);
    ASSERT_TRUE(rootClass->GetSubject());
    rootClass->GetSubject()->Attach(counter.get());
    EXPECT_EQ(rootClass->NotifyObservers(kClassEvent, nullptr), S_OK);
    EXPECT_EQ(counter->count, 1);
    rootClass->GetSubject()->Detach(counter.get());
}

TEST_F(DocumentClassTest, ADocumentNeedsASite)
{
    COMPtr<IUnknown> made;
    EXPECT_EQ(rootClass->CreateDocument(manager.get(), nullptr, 0, made.put()), E_POINTER);
    EXPECT_FALSE(made);
}
