// Context descriptions: the identities of a view site's chain in order, shared descriptions of equal
// chains, and the context class object.

#include "host/contexts/ZAFContextClass.h"
#include "tests/host/contexts/ContextTestSupport.h"

using namespace contexttest;

namespace {
// A world of two documents, the second a child of the first, each with its class, a view of the child
// and a site that holds the view.
class ContextDescriptionTest : public ::testing::Test
{
protected:
    // Links from the inside out, so that starting at site the chain can be followed to the view,
    // the child document and its parent.
    ContextDescriptionTest()
    {
        child->parent = COMPtr<IDocument>(parent.get());
        view->document = child;
        site->clientWindow = COMPtr<IUnknown>(static_cast<IDocView *>(view.get()));
    }

    // Returns a reference of the caller's own. Two calls for the same context may give the same
    // object, so a test that counts references must count each result it still holds.
    COMPtr<IZAFContextDescription> Describe(IUnknown *context)
    {
        COMPtr<IZAFContextDescription> description;
        EXPECT_EQ(contexts->CreateContextDescription(context, description.put()), S_OK);
        EXPECT_TRUE(description);
        return description;
    }

    // Declared first because contexts is built from it, and so it is also destroyed last.
    COMPtr<FakeApplication> application{new FakeApplication};
    COMPtr<IZAFContextClass> contexts{new ZAFContextClass(application.get())};
    COMPtr<FakeDocument> parent{new FakeDocument};
    COMPtr<FakeDocument> child{new FakeDocument};
    COMPtr<FakeView> view{new FakeView};
    COMPtr<FakeSite> site{new FakeSite};
};
} // namespace

TEST_F(ContextDescriptionTest, NoContextHoldsTheDocumentManagerAndTheApplication)
{
    COMPtr<IZAFContextDescription> description = Describe(nullptr);
    // These two close the chains of the other tests as well, with the document manager before the
    // application.
    EXPECT_EQ(
        IdentitiesOf(description.get()),
        (std::vector<IUnknown *>{IdentityOf(application->documents.get()), IdentityOf(application.get())}));
    EXPECT_EQ(description->Contains(IdentityOf(application.get())), S_OK);
    // S_FALSE is a success code too, so the result must be compared with S_OK; a SUCCEEDED check
    // would take a missing object for a contained one. A null identity counts as not contained.
    EXPECT_EQ(description->Contains(IdentityOf(child.get())), S_FALSE);
    EXPECT_EQ(description->Contains(nullptr), S_FALSE);
    DWORD id = 0;
    EXPECT_EQ(description->GetId(&id), S_OK);
    EXPECT_EQ(id, 0xFFFFFFFFu);
    EXPECT_EQ(description->Reserved5(nullptr), E_NOTIMPL);
}

TEST_F(ContextDescriptionTest, ChainsAreCollectedFromTheSiteToTheApplication)
{
    // A bare object is enough for an owner, as only its identity is entered in the chain.
    COMPtr<IUnknown> owner(new ComObject<IUnknown>);
    COMPtr<IUnknown> globalView(new ComObject<IUnknown>);
    COMPtr<FakeSite> ownedSite(new FakeSite);
    ownedSite->owner = owner;
    // Holds the same view as site, so the expected chain differs from the first case only by its
    // own site and the owner behind it.
    ownedSite->clientWindow = site->clientWindow;
    COMPtr<FakeSite> globalSite(new FakeSite);
    // The view here offers no document view interface, so the chain has no view class or documents
    // to follow.
    globalSite->clientWindow = globalView;
    COMPtr<FakeSite> emptySite(new FakeSite);
    COMPtr<FakeView> topView(new FakeView);
    topView->document = parent;
    COMPtr<FakeSite> topSite(new FakeSite);
    topSite->clientWindow = COMPtr<IUnknown>(static_cast<IDocView *>(topView.get()));
    COMPtr<IUnknown> notASite(new ComObject<IUnknown>);

    // Objects are compared by the pointer they return for IUnknown, since pointers to different
    // interfaces of one object may differ.
    IUnknown *documents = IdentityOf(application->documents.get());
    IUnknown *app = IdentityOf(application.get());
    struct Case
    {
        const char *name;
        IUnknown *context;
        std::vector<IUnknown *> identities;
    };
    // The order is site, owner if there is one, the view's class, then each document followed by
    // its class from the inner one outwards, and last the document manager and the application.
    // The view itself is not listed. An object that is no site adds nothing, not even its own
    // identity, and so gives the same chain as no context.
    const Case cases[] = {
        {"a view of a child document",
         site.get(),
         {IdentityOf(site.get()), IdentityOf(view->viewClass.get()), IdentityOf(child.get()),
          IdentityOf(child->documentClass.get()), IdentityOf(parent.get()),
          IdentityOf(parent->documentClass.get()), documents, app}},
        {"a site with an owner",
         ownedSite.get(),
         {IdentityOf(ownedSite.get()), owner.get(), IdentityOf(view->viewClass.get()),
          IdentityOf(child.get()), IdentityOf(child->documentClass.get()), IdentityOf(parent.get()),
          IdentityOf(parent->documentClass.get()), documents, app}},
        {"a view of a top-level document",
         topSite.get(),
         {IdentityOf(topSite.get()), IdentityOf(topView->viewClass.get()), IdentityOf(parent.get()),
          IdentityOf(parent->documentClass.get()), documents, app}},
        {"a global view is no document view",
         globalSite.get(),
         {IdentityOf(globalSite.get()), documents, app}},
        {"a site without a view", emptySite.get(), {IdentityOf(emptySite.get()), documents, app}},
        {"an object that is no site", notASite.get(), {documents, app}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IZAFContextDescription> description = Describe(c.context);
        EXPECT_EQ(IdentitiesOf(description.get()), c.identities) << c.name;
        for (IUnknown *identity : c.identities)
            EXPECT_EQ(description->Contains(identity), S_OK) << c.name;
    }
}

TEST_F(ContextDescriptionTest, ADocumentChainThatLeadsBackToItselfEnds)
{
    COMPtr<FakeDocument> looping(new FakeDocument);
    // The document is its own parent, so a walk that only stopped at a null parent would never
    // end.
    looping->parent = COMPtr<IDocument>(looping.get());
    view->document = looping;
    COMPtr<IZAFContextDescription> description = Describe(site.get());
    // The document and its class are listed once; the walk ends at the repeat and still adds the
    // document manager and the application.
    EXPECT_EQ(
        IdentitiesOf(description.get()),
        (std::vector<IUnknown *>{IdentityOf(site.get()), IdentityOf(view->viewClass.get()),
                                 IdentityOf(looping.get()), IdentityOf(looping->documentClass.get()),
                                 IdentityOf(application->documents.get()), IdentityOf(application.get())}));
    description.reset();
    // The document holds a reference to itself through parent, so its count could not reach zero
    // unless this link is cut by hand.
    looping->parent.reset();
}

TEST_F(ContextDescriptionTest, EqualChainsShareOneDescriptionWhileItLives)
{
    // The list is shared by the whole process, so the checks compare with the count at the start
    // and not with zero.
    const DWORD listedBefore = ZAFContextDescription::ListedCount();
    COMPtr<IZAFContextDescription> first = Describe(site.get());
    COMPtr<IZAFContextDescription> second = Describe(site.get());
    EXPECT_EQ(first.get(), second.get());
    // The two references are first and second; the list of descriptions holds none, or a
    // description could never go away.
    EXPECT_EQ(RefsOf(first.get()), 2u);
    EXPECT_EQ(ZAFContextDescription::ListedCount(), listedBefore + 1);

    COMPtr<IZAFContextDescription> none = Describe(nullptr);
    EXPECT_NE(none.get(), first.get());
    EXPECT_EQ(ZAFContextDescription::ListedCount(), listedBefore + 2);

    // The shared description leaves the list only when both of its references are gone, hence the
    // two resets before the count is back at its start.
    first.reset();
    second.reset();
    none.reset();
    EXPECT_EQ(ZAFContextDescription::ListedCount(), listedBefore);
    COMPtr<IZAFContextDescription> again = Describe(site.get());
    // The earlier description is gone, so this is a new one with a single reference, listed once
    // more.
    EXPECT_EQ(RefsOf(again.get()), 1u);
    EXPECT_EQ(ZAFContextDescription::ListedCount(), listedBefore + 1);
}

TEST_F(ContextDescriptionTest, ADescriptionHoldsItsChainUntilItGoes)
{
    // The counts before are taken as the baseline because the fixture's own links already hold
    // references to some of these objects.
    const ULONG siteRefs = RefsOf(site.get());
    const ULONG applicationRefs = RefsOf(application.get());
    const ULONG parentRefs = RefsOf(parent.get());
    COMPtr<IZAFContextDescription> description = Describe(site.get());
    // One reference per entry in the chain, also for the parent and the application, which are
    // reached only by way of other objects.
    EXPECT_EQ(RefsOf(site.get()), siteRefs + 1);
    EXPECT_EQ(RefsOf(application.get()), applicationRefs + 1);
    EXPECT_EQ(RefsOf(parent.get()), parentRefs + 1);
    description.reset();
    EXPECT_EQ(RefsOf(site.get()), siteRefs);
    EXPECT_EQ(RefsOf(application.get()), applicationRefs);
    EXPECT_EQ(RefsOf(parent.get()), parentRefs);
}

TEST_F(ContextDescriptionTest, TheClassObjectNamesItsClass)
{
    ClassId id = 0;
    ORX::String name;
    // Starts with a non-null value, so the null expected below proves that GetCategory writes its
    // result.
    const GUID *category = &IID_IUnknown;
    EXPECT_EQ(contexts->GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::ContextClass);
    EXPECT_EQ(contexts->GetClassName(&name), S_OK);
    EXPECT_EQ(name, ORX::String("ZAFContextDescription"));
    EXPECT_EQ(contexts->GetCategory(&category), S_OK);
    EXPECT_EQ(category, nullptr);
    COMPtr<IZAFClassObject> classObject = QueryAs<IZAFClassObject>(contexts.get());
    EXPECT_TRUE(classObject);
    // Both interfaces belong to one object, so they must lead to the same identity.
    EXPECT_EQ(IdentityOf(classObject.get()), IdentityOf(contexts.get()));
    EXPECT_EQ(contexts->CreateContextDescription(nullptr, nullptr), E_POINTER);
}

TEST_F(ContextDescriptionTest, TheRegisteredClassIsFoundByItsClassId)
{
    ASSERT_TRUE(EnsureFramework());
    // The application of the registered class outlives it: the registry keeps the class to the end.
    static COMPtr<FakeApplication> registeredApplication(new FakeApplication);
    // A second registration is refused, which is why the success shows in the lookup below and the
    // repeat is checked at the end.
    RegisterContextClass(GetObjectFactory(), registeredApplication.get());
    // Borrowed: the registry keeps the class alive, so it is not released here.
    IZAFContextClass *registered = GetZAFContextClass();
    ASSERT_NE(registered, nullptr);
    ClassId id = 0;
    EXPECT_EQ(registered->GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::ContextClass);
    EXPECT_EQ(RegisterContextClass(GetObjectFactory(), registeredApplication.get()), E_FAIL);
    EXPECT_EQ(RegisterContextClass(nullptr, registeredApplication.get()), E_POINTER);
}
