// The view classes of the core's documents as the framework finds them after the core's entry and start-up
// list: names, class ids, document classes, flags and menu information; only the main design view and the
// tabbed view go into the Window menu; the built views' classes make their windows; views made for a
// document are independent of each other.

#include "kscore/module/ShowViewClasses.h"

#include "kscore/engine/Scene.h"
#include "kscore/model/ChannelMap.h"
#include "kscore/module/ModuleEntry.h"
#include "kscore/views/FixtureViews.h"
#include "kscore/views/LightLibraryView.h"
#include "kscore/views/TabbedViews.h"
#include "tests/zaf/client/ViewFakes.h"
#include "tests/zafcore/messages/ProcessFramework.h"
#include "zafcore/documents/ViewClassAggBase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The set-up has a fixed order: an empty framework, then the view-class part, then the core's
// entry. The view classes take their class-object interface from that part, so it has to be
// registered before they are.
class ShowViewClassesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FreshProcessFramework();
        // The framework's view-class part, as the program's application registers it before the core loads.
        COMPtr<ViewClassAggBaseClass> parts(new ViewClassAggBaseClass(nullptr));
        ASSERT_EQ(TestFramework()->RegisterClassObject(static_cast<IGenericClassObject *>(parts.get())),
                  S_OK);
        ASSERT_EQ(KSCoreDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    }
    static ClassId KS(WORD index)
    {
        WORD category = 0;
        GetKestraneIdCategory(&category);
        // A class id holds the category in its upper 16 bits and the index in its lower 16. The
        // category is asked for at run time, so expected ids are built here and not written as
        // constants; with a category of 5, index 17 would give 0x00050011.
        return (static_cast<ClassId>(category) << 16) | index;
    }
    static COMPtr<IDocViewClass> Registered(WORD index)
    {
        COMPtr<IDocViewClass> viewClass;
        // The result code is dropped on purpose of brevity at the call: a class that is not found
        // leaves the pointer null, and the tests check for that.
        TestFramework()->GetClassObject(KS(index), IDocViewClass::iid, viewClass.putVoid());
        return viewClass;
    }
};

TEST_F(ShowViewClassesTest, EveryViewClassIsRegisteredWithItsNameDocumentClassAndFlags)
{
    struct Case
    {
        const char *name;
        WORD index;
        // A reference, so the row does not copy the GUID; whatever it names has to outlive the
        // table.
        const GUID &documentClass;
        DWORD flags;
    };
    const Case cases[] = {
        {"Explorer", 9, kExplorerDocumentClassId, 0x11},
        {"Fixture Library", 32, kShowDocumentClassId, 0x10},
        {"Preview", 12, kShowDocumentClassId, 0xD0000},
        {"Design View", 17, kShowDocumentClassId, 0xC0010},
        {"Dimmer View", 21, kShowDocumentClassId, 0x10},
        {"DMX In", 19, kShowDocumentClassId, 0x10},
        {"DMX Out", 20, kShowDocumentClassId, 0x10},
        {"Fixtures", 10, kShowDocumentClassId, 0xC0010},
        {"Patch", 18, kShowDocumentClassId, 0xE0010},
        {"Mover Control", 36, kShowDocumentClassId, 0x10},
        {"Scene View", 13, kShowDocumentClassId, 0},
        {"Lighting Plan", 15, kShowDocumentClassId, 0xD0010},
        {"Kestrane Design View", 30, kShowDocumentClassId, 0x7},
        {"Tabbed View", 31, kShowDocumentClassId, 0xA},
        {"Sequence View", 14, kShowDocumentClassId, 0},
    };
    std::vector<std::string> windowMenu;
    for (const Case &c : cases)
    {
        COMPtr<IDocViewClass> viewClass = Registered(c.index);
        ASSERT_TRUE(viewClass) << c.name;
        ORX::String name, className;
        viewClass->GetName(&name);
        viewClass->GetClassName(&className);
        EXPECT_EQ(name.narrow(), c.name);
        EXPECT_EQ(className.narrow(), c.name);
        ClassId first = 0, second = 0;
        viewClass->GetClassId(&first);
        // The id is asked for twice because it has to be stable: a class that drew a new id on
        // each call would no longer be found under the one it was registered with.
        viewClass->GetClassId(&second);
        EXPECT_EQ(first, KS(c.index)) << c.name;
        EXPECT_EQ(second, first) << c.name;
        const GUID *category = nullptr;
        EXPECT_EQ(viewClass->GetCategory(&category), S_OK) << c.name;
        ASSERT_TRUE(category) << c.name;
        EXPECT_EQ(*category, c.documentClass) << c.name;
        // The start value has all bits set and matches no row, so a GetFlags that wrote nothing
        // would fail even for the views whose flags are 0.
        DWORD flags = 0xFFFFFFFF;
        viewClass->GetFlags(&flags);
        EXPECT_EQ(flags, c.flags) << c.name;
        // The rows 0x7 and 0xA have only the bit 0x2 in common, and no other row has it set, which
        // fits the two names expected in the list at the end.
        if (flags & ViewClassFlag::WindowMenu)
            windowMenu.push_back(c.name);
        // The module starts as an arbitrary non-null address and is never used as a module.
        // Together with the non-zero fields below it shows that GetMenuInfo writes its results and
        // does not merely return S_OK.
        HMODULE module = reinterpret_cast<HMODULE>(&flags);
        ViewMenuInfo info{1, 2, 3, 4};
        EXPECT_EQ(viewClass->GetMenuInfo(&module, &info), S_OK) << c.name;
        EXPECT_EQ(module, GetClientModule()) << c.name;
        // The four fields start with a sum of 10, so a sum of 0 shows that they were overwritten.
        EXPECT_EQ(info.bitmapId + info.accelerator + info.descriptionId + info.captionId, 0u) << c.name;
        // The class-object face comes from the framework's view-class part.
        EXPECT_TRUE(QueryAs<IZAFClassObject>(viewClass.get())) << c.name;
        EXPECT_TRUE(QueryAs<IViewClassAggBase>(viewClass.get())) << c.name;
    }
    // The names are in the order of the table above, since that is the order in which the loop
    // collects them.
    EXPECT_EQ(windowMenu, (std::vector<std::string>{"Kestrane Design View", "Tabbed View"}));
}

// A scene names its view class by id. This ties that id to the class registered under index 13, so
// changing the number on one side alone fails here.
TEST_F(ShowViewClassesTest, TheSceneViewIsTheViewClassOfScenes)
{
    COMPtr<ChannelMap> map(new ChannelMap);
    COMPtr<Scene> scene(CreateScene(map.get()));
    ClassId sceneView = 0;
    ASSERT_EQ(scene->GetViewClassId(&sceneView), S_OK);
    COMPtr<IDocViewClass> viewClass = Registered(13);
    ASSERT_TRUE(viewClass);
    ClassId id = 0;
    viewClass->GetClassId(&id);
    EXPECT_EQ(id, sceneView);
}

// A view class whose window is built makes a view of that window, not the empty one of views still to come.
TEST_F(ShowViewClassesTest, TheTabbedViewsAndTheFixtureViewsMakeTheirOwnWindows)
{
    COMPtr<viewfakes::RecordingDocument> document(new viewfakes::RecordingDocument);
    struct Case
    {
        const char *name;
        WORD index;
        // A plain function pointer is enough because the lambdas capture nothing. Each one tests
        // for the view template with its own window type, and a null view counts as not made.
        bool (*made)(IDocView *view);
    };
    const Case cases[] = {
        {"Kestrane Design View", 30,
         [](IDocView *view) { return dynamic_cast<ZAFOwlDocView<KestraneMainView> *>(view) != nullptr; }},
        {"Tabbed View", 31,
         [](IDocView *view) { return dynamic_cast<ZAFOwlDocView<TabbedView> *>(view) != nullptr; }},
        {"Fixture Library", 32,
         [](IDocView *view) { return dynamic_cast<ZAFOwlDocView<LightLibraryView> *>(view) != nullptr; }},
        {"Fixtures", 10,
         [](IDocView *view) { return dynamic_cast<ZAFOwlDocView<FixturesView> *>(view) != nullptr; }},
    };
    for (const Case &c : cases)
    {
        COMPtr<IDocViewClass> viewClass = Registered(c.index);
        ASSERT_TRUE(viewClass) << c.name;
        COMPtr<IDocView> view;
        ASSERT_EQ(viewClass->CreateView(static_cast<IDocument *>(document.get()), view.put()), S_OK)
            << c.name;
        EXPECT_TRUE(c.made(view.get())) << c.name;
    }
}

TEST_F(ShowViewClassesTest, TwoViewsOfOneDocumentAreIndependent)
{
    COMPtr<viewfakes::RecordingDocument> document(new viewfakes::RecordingDocument);
    struct Case
    {
        const char *name;
        WORD index;
        bool showsObjects;
    };
    const Case cases[] = {{"Patch", 18, false}, {"Scene View", 13, true}, {"Sequence View", 14, true}};
    for (const Case &c : cases)
    {
        COMPtr<IDocViewClass> viewClass = Registered(c.index);
        ASSERT_TRUE(viewClass) << c.name;
        // Both views are alive at the same time, so different addresses really mean two objects; a
        // view that had been let go could have its address used again.
        COMPtr<IDocView> first, second;
        ASSERT_EQ(viewClass->CreateView(static_cast<IDocument *>(document.get()), first.put()), S_OK)
            << c.name;
        ASSERT_EQ(viewClass->CreateView(static_cast<IDocument *>(document.get()), second.put()), S_OK)
            << c.name;
        ASSERT_TRUE(first && second) << c.name;
        EXPECT_NE(first.get(), second.get()) << c.name;
        for (IDocView *view : {first.get(), second.get()})
        {
            COMPtr<IDocViewClass> made;
            COMPtr<IDocument> shown;
            view->GetViewClass(made.put());
            view->GetDocument(shown.put());
            // Two interface pointers to one COM object may differ, so identity is compared through
            // IUnknown, which has to be the same pointer each time it is asked for.
            COMPtr<IUnknown> madeIdentity(made.get(), IID_IUnknown);
            COMPtr<IUnknown> classIdentity(viewClass.get(), IID_IUnknown);
            EXPECT_TRUE(madeIdentity && madeIdentity.get() == classIdentity.get()) << c.name;
            EXPECT_EQ(shown.get(), static_cast<IDocument *>(document.get())) << c.name;
            EXPECT_TRUE(QueryAs<IClientWindow>(view)) << c.name;
            COMPtr<IObjectView> objectView = QueryAs<IObjectView>(view);
            // The check works in both directions: the scene and sequence views must offer
            // IObjectView, and the patch view must not.
            EXPECT_EQ(static_cast<bool>(objectView), c.showsObjects) << c.name;
            // Without a window there is nothing to show an object in.
            if (objectView)
            {
                EXPECT_EQ(objectView->SetObject(nullptr), E_FAIL) << c.name;
            }
        }
    }
    COMPtr<IDocView> none;
    // Index 18 is the patch view. Without a document no view is made: the call fails with
    // E_NOINTERFACE and the result stays empty.
    EXPECT_EQ(Registered(18)->CreateView(nullptr, none.put()), E_NOINTERFACE);
    EXPECT_FALSE(none);
}

} // namespace
