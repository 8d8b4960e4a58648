// The show's objects in the explorer: eleven folders under a show's node in their order, each object of the
// show's collections as a node of its class with its text and the view that shows it, sequences' steps and
// pages' submasters below their owners, the menus of every class with their entries in order, and what the
// entries do to the show.

#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include "kscore/engine/IScene.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/ISubScene.h"
#include "kscore/explorer/ShowNodeClasses.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/ISubMasterPage.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IExplorerNode.h"
#include "zaf/interfaces/IKSObjects.h"

#include <algorithm>
#include <string>
#include <vector>

namespace shownodeclassestest {

// A null node gives an empty text, so a failed lookup shows as a wrong text in the caller's
// comparison instead of a crash.
std::string textOf(IExplorerNode *node)
{
    ORX::String text;
    if (node)
        node->GetDisplayInfo(&text, nullptr, nullptr);
    return text.narrow();
}

// Answers 0 both for a null node and for a node without a view. A comparison with 0 therefore says
// nothing about whether the node was found; the tests check the text beside it.
DWORD viewOf(IExplorerNode *node)
{
    DWORD view = 0;
    if (node)
        node->GetDisplayInfo(nullptr, nullptr, &view);
    return view;
}

// The key is a class id with a second number: the show's unique id for its own node, 0 for a
// folder, and the position under the parent for the objects checked below.
NodeKey keyOf(IExplorerNode *node)
{
    NodeKey key;
    if (node)
        node->GetKey(&key);
    return key;
}

// A named scene for a sequence's step.
COMPtr<IScene> look(LightingEngine &engine, const char *name)
{
    // The caller holds the returned scene. A step made from it gets the same name passed again as
    // its own text.
    COMPtr<IScene> scene = engine.Edits().NewScene();
    scene->SetName(ORX::String(name));
    return scene;
}

class ShowNodeClassesTest : public ShowTest
{
protected:
    void SetUp() override
    {
        // The model's classes (profiles among them) in the framework's registry, as the program has them.
        RegisterSceneCueClass();
        show = NewShow();
        ASSERT_TRUE(show);
        // A fatal failure here makes gtest skip the test body, so the tests can use show, nodes
        // and document without checking them again.
        ASSERT_EQ(
            GetZAFClassObject(ExplorerClass::UniversalNodeClass, IUniversalNodeClass::iid, nodes.putVoid()),
            S_OK);
        // The show must exist before this lookup, because its node is told from those of other
        // documents by the show's unique id.
        const NodeKey key{ShowNode::Document, show->GetUniqueId()};
        nodes->GetDocumentsNode()->FindChild(&key, document.put());
        ASSERT_TRUE(document);
    }

    // The node reached from the show's node through the positions of children.
    COMPtr<IExplorerNode> At(std::vector<DWORD> positions)
    {
        // An empty list gives the show's own node. At({4, 0, 2}) goes to the fifth folder,
        // Effects, then to its first effect and to that effect's third step.
        COMPtr<IExplorerNode> node = document;
        for (DWORD position : positions)
        {
            // A fresh pointer for each level: where GetChild yields nothing, node becomes null,
            // the remaining positions are passed over and the caller gets null instead of an
            // ancestor.
            COMPtr<IExplorerNode> child;
            if (node)
                node->GetChild(position, child.put());
            node = child;
        }
        return node;
    }

    // Runs the node's menu entry of that text; false when its menu has none.
    bool Choose(IExplorerNode *node, const std::string &text)
    {
        // The menu is built anew and the command id taken from the entry found, so callers depend
        // on an entry's text and not on its number. The first entry with that text is run, and a
        // command that fails also gives false.
        std::vector<ContextMenuEntry> menu;
        nodes->BuildContextMenu(node, &menu);
        for (const ContextMenuEntry &entry : menu)
            if (entry.text.narrow() == text)
                return SUCCEEDED(nodes->InvokeContextMenuItem(nullptr, node, entry.commandId));
        return false;
    }

    DWORD Count(IContainer *container)
    {
        // The container must not be null. The count starts at 0, so a GetCount that writes nothing
        // reads as an empty collection.
        DWORD count = 0;
        container->GetCount(&count);
        return count;
    }

    KestraneDocument *show = nullptr;
    COMPtr<IUniversalNodeClass> nodes;
    // The show's node, from which At counts its positions.
    COMPtr<IExplorerNode> document;
};

TEST_F(ShowNodeClassesTest, AShowHasElevenFoldersInTheirOrderWhateverItsCollectionsHold)
{
    struct Case
    {
        const char *text;
        DWORD classId;
    };
    // A row's index is also the folder's position for At in the other tests: Positions is 3,
    // Effects 4, Submasters 5, Macros 7, Profiles 9 and Locations 10. A folder moved or inserted
    // shifts those positions too.
    const Case cases[] = {
        {"Cues", 0x80130002},          {"Fixtures", 0x80130004},  {"Modulators", 0x8013000D},
        {"Positions", 0x8013000F},     {"Effects", 0x80130006},   {"Submasters", 0x80130007},
        {"Event Sources", 0x8013000B}, {"Macros", 0x80130011},    {"Devices", 0x80130015},
        {"Profiles", 0x80130017},      {"Locations", 0x80130019},
    };
    // With the counts equal, the walk below, one folder per row, covers all the folders and leaves
    // none unread.
    ASSERT_EQ(document->GetChildCount(), std::size(cases));
    COMPtr<IEnumExplorerNode> folders;
    ASSERT_EQ(document->EnumChildren(folders.put()), S_OK);
    for (const Case &c : cases)
    {
        COMPtr<IExplorerNode> folder;
        ASSERT_EQ(folders->Next(1, folder.put(), nullptr), S_OK) << c.text;
        EXPECT_EQ(textOf(folder.get()), c.text);
        EXPECT_EQ(keyOf(folder.get()), (NodeKey{c.classId, 0})) << c.text;
        EXPECT_EQ(viewOf(folder.get()), 0u) << c.text;
        // Found again by its whole key, as a path names it.
        const NodeKey key{c.classId, 0};
        COMPtr<IExplorerNode> again;
        document->FindChild(&key, again.put());
        EXPECT_EQ(textOf(again.get()), c.text);
    }
    // A second registration adds no second set of folders.
    EXPECT_EQ(RegisterExplorerNodeClasses(nodes.get()), S_FALSE);
    EXPECT_EQ(document->GetChildCount(), std::size(cases));
}

TEST_F(ShowNodeClassesTest, EveryObjectIsANodeOfItsClassWithItsTextAndTheViewThatShowsIt)
{
    // No sequences are built, so the chase added below becomes effect 0 and the sub-scene made
    // after it effect 1. The rows for {4, 0} and {4, 1} rest on that order.
    ASSERT_TRUE(BuildLargeShow(
        *show,
        {.fixtures = 2, .channels = 3, .cues = 2, .submasterPages = 1, .sequences = 0, .buttonPages = 0}));
    LightingEngine &engine = *show->GetLightingEngine();
    COMPtr<ISequence> chase = engine.Containers().NewSequence(ORX::String("Chase"));
    // The position -1 puts a step at the end: Red, Blue and Green become steps 1, 2 and 3, as the
    // expected texts show.
    for (const char *name : {"Red", "Blue", "Green"})
        chase->AddStep(-1, ORX::String(name), 0, 0, 0, QueryAs<ILightSource>(look(engine, name).get()).get());
    ASSERT_EQ(show->AddEffect(chase.get()), S_OK);
    ASSERT_TRUE(Choose(At({4}).get(), "Add Sub Scene"));
    ASSERT_TRUE(Choose(At({10}).get(), "New Location"));
    // The views of the sequence and the sub-scene are asked of the objects themselves, so the
    // table compares the node's view with what its object answers.
    ClassId sequenceView = 0, subSceneView = 0;
    QueryAs<IViewableObject>(chase.get())->GetViewClassId(&sequenceView);
    COMPtr<IUnknown> subScene;
    show->GetEffects()->GetItem(1, subScene.put());
    QueryAs<IViewableObject>(subScene.get())->GetViewClassId(&subSceneView);
    ORX::String subSceneName = QueryAs<INamedScene>(subScene.get())->GetName();
    COMPtr<INameableObject> profile;
    // Index 1 in the collection is the node at {9, 1}, since a folder lists its objects in the
    // collection's order.
    show->GetProfiles()->GetItemAs(1, INameableObject::iid, profile.putVoid());
    ASSERT_TRUE(profile);
    const std::string profileName = profile->GetName()->narrow();
    // The first page's submasters, each its cue's name or nothing.
    COMPtr<IExplorerNode> page = At({5, 0});
    ASSERT_TRUE(page && page->GetContainer());
    const DWORD submasters = Count(page->GetContainer());
    // The table looks at the first two submasters of the page, so there must be at least two.
    ASSERT_GT(submasters, 1u);

    // Compartments are named by the fixture type's running count.
    COMPtr<IFixtureComp> light;
    show->GetCompartments()->GetItemAs(0, IFixtureComp::iid, light.putVoid());
    ASSERT_TRUE(light);
    ORX::String lightName;
    light->GetName(&lightName);
    // A search by rfind from position 0 can match only at the start, so this tests the prefix. The
    // number after it depends on how many lights were made before and is left open.
    ASSERT_EQ(lightName.narrow().rfind("Light ", 0), 0u);

    struct Case
    {
        // The last position is also the second number expected in the node's key.
        std::vector<DWORD> positions;
        DWORD classId;
        std::string text;
        ClassId view;
        // 0 means that the number of children is not looked at, not that there must be none.
        DWORD children;
    };
    // Texts count from 1 while positions and keys count from 0: the step at {4, 0, 2} has key
    // number 2 and the text "Step 3: Green". The two submasters hold no cue, so nothing follows
    // their colon.
    const Case cases[] = {
        {{0, 0}, 0x80130003, "Q1", SceneViewClassId(), 0},
        {{0, 1}, 0x80130003, "Q2", SceneViewClassId(), 0},
        {{1, 0}, 0x80130005, lightName.narrow(), 0, 0},
        {{4, 0}, 0x80000001, "Chase", sequenceView, 3},
        {{4, 0, 0}, 0x8013000A, "Step 1: Red", SceneViewClassId(), 0},
        {{4, 0, 2}, 0x8013000A, "Step 3: Green", SceneViewClassId(), 0},
        {{4, 1}, 0x80000000, subSceneName.narrow(), subSceneView, 0},
        {{5, 0}, 0x80130008, "Main", 0, submasters},
        {{5, 0, 0}, 0x80130009, "Submaster 1: ", SceneViewClassId(), 0},
        {{5, 0, 1}, 0x80130009, "Submaster 2: ", SceneViewClassId(), 0},
        {{9, 1}, 0x80130018, profileName, 0, 0},
        {{10, 0}, 0x8013001A, "Un-named", 0, 0},
    };
    for (const Case &c : cases)
    {
        COMPtr<IExplorerNode> node = At(c.positions);
        ASSERT_TRUE(node) << c.text;
        EXPECT_EQ(keyOf(node.get()), (NodeKey{c.classId, c.positions.back()})) << c.text;
        EXPECT_EQ(textOf(node.get()), c.text);
        EXPECT_EQ(viewOf(node.get()), c.view) << c.text;
        if (c.children)
        {
            EXPECT_EQ(node->GetChildCount(), c.children) << c.text;
        }
        // An empty submaster stands for no object.
        if (c.classId != 0x80130009)
        {
            EXPECT_TRUE(node->GetObject()) << c.text;
        }
    }
}

TEST_F(ShowNodeClassesTest, EachClassHasItsMenuEntriesInOrderAndTheCommandIdsFollowTheirRegistration)
{
    struct Case
    {
        DWORD classId;
        std::vector<std::string> menu;
    };
    // The rows with an empty list make sure that those classes offer no entry at all.
    const Case cases[] = {
        {0x80130017, {"Organize...", "New Profile"}},
        {0x80130011, {"Organize...", "Properties...", "New Macro"}},
        {0x8013000F, {"Organize..."}},
        {0x80130003, {"Copy", "Paste"}},
        {0x80130009, {"Copy"}},
        {0x8013000A, {"Copy"}},
        {0x80130018, {"Create Copy", "Rename"}},
        {0x80130006, {"Add Sub Scene", "Add Sequence"}},
        {0x80130007, {"New Page"}},
        {0x80130012, {"Create Copy", "Delete"}},
        {0x80130019, {"New Location"}},
        {0x80000001, {"Rename", "Properties"}},
        {0x80000000, {"Rename"}},
        {0x80130008, {"Rename"}},
        {0x80130010, {"Rename"}},
        {0x8013001A, {"Rename"}},
        {0x80130016, {"Properties"}},
        {0x80130002, {}},
        {0x80130005, {}},
        {0x8013000C, {}},
        {0x8013000E, {}},
        {0x80000002, {}},
    };
    // Every entry of the show's classes by command id: the 25 in the order they were registered.
    std::vector<std::pair<UINT, std::string>> all;
    for (const Case &c : cases)
    {
        // A plain node with nothing but a class id in its key is enough, because the menu is found
        // by class. No object of that class has to exist in the show.
        const NodeDescription description{ORX::String("node"), 0, 0, {c.classId, 0}};
        COMPtr<IExplorerNode> node(nodes->NewPlainNode(nullptr, &description, nullptr));
        std::vector<ContextMenuEntry> menu;
        ASSERT_EQ(nodes->BuildContextMenu(node.get(), &menu), S_OK);
        std::vector<std::string> texts;
        for (const ContextMenuEntry &entry : menu)
        {
            texts.push_back(entry.text.narrow());
            all.push_back({entry.commandId, entry.text.narrow()});
        }
        EXPECT_EQ(texts, c.menu) << std::hex << c.classId;
    }
    // Pairs sort by command id first, so the texts come out in the order of their ids. The ids'
    // actual values are not tested, only their order.
    std::sort(all.begin(), all.end());
    std::vector<std::string> order;
    for (const auto &[id, text] : all)
        order.push_back(text);
    // A new menu entry has to be added twice: to its class's row above, and here at the place
    // where it is registered.
    const std::vector<std::string> registered = {
        "Organize...",   "Organize...",   "Organize...",  "Copy",        "Paste",
        "Properties...", "Copy",          "Copy",         "New Profile", "Create Copy",
        "Rename",        "Add Sub Scene", "Add Sequence", "New Page",    "New Macro",
        "Create Copy",   "Delete",        "New Location", "Rename",      "Properties",
        "Rename",        "Rename",        "Rename",       "Rename",      "Properties"};
    EXPECT_EQ(order, registered);
}

// What the entries of the folders' and objects' menus do to the show, and what undo gives back.
TEST_F(ShowNodeClassesTest, MenuEntriesAddAndCopyTheShowsObjects)
{
    struct Case
    {
        std::vector<DWORD> node;
        const char *entry;
        // A pointer to the member that gives the collection, so that one loop can serve folders
        // with different collections.
        IContainer *(IKestraneDocument::*collection)();
        // The name of the new last object; empty: not looked at.
        std::string name;
        // Whether one undo takes the new object away again.
        bool undoable;
    };
    const Case cases[] = {
        {{5}, "New Page", &IKestraneDocument::GetSubmasterPages, "Un-named", true},
        {{4}, "Add Sequence", &IKestraneDocument::GetEffects, "New Sequence", true},
        {{4}, "Add Sub Scene", &IKestraneDocument::GetEffects, "", true},
        {{10}, "New Location", &IKestraneDocument::GetLocations, "", false},
        {{9}, "New Profile", &IKestraneDocument::GetProfiles, "", false},
        {{9, 0}, "Create Copy", &IKestraneDocument::GetProfiles, "", false},
    };
    COMPtr<IUndoHistory> history;
    show->GetUndoHistory(history.put());
    ASSERT_TRUE(history);
    for (const Case &c : cases)
    {
        IContainer *collection = (show->*c.collection)();
        // Read anew for each case, because objects whose undo is not tested stay in the show. "New
        // Profile" leaves one more profile behind, and "Create Copy" then counts from that larger
        // number. The old count is also the index of the object added at the end.
        const DWORD before = Count(collection);
        ASSERT_TRUE(Choose(At(c.node).get(), c.entry)) << c.entry;
        ASSERT_EQ(Count(collection), before + 1) << c.entry;
        COMPtr<IUnknown> added;
        collection->GetItem(before, added.put());
        std::string name;
        // The kinds of object give their names through different interfaces, so three are tried in
        // turn. An object with none of them leaves the name empty, which fails only in a case that
        // expects a name.
        if (COMPtr<INamedScene> scene = QueryAs<INamedScene>(added.get()))
            name = scene->GetName().narrow();
        else if (COMPtr<INameableObject> named = QueryAs<INameableObject>(added.get()))
            name = named->GetName()->narrow();
        else if (COMPtr<ISubMasterPage> page = QueryAs<ISubMasterPage>(added.get()))
        {
            ORX::String text;
            page->GetName(&text);
            name = text.narrow();
        }
        if (!c.name.empty())
        {
            EXPECT_EQ(name, c.name) << c.entry;
        }
        // Taking the object away also restores the collection for the next case, as with the two
        // entries that add to Effects. False means that undo is not tried, not that it must fail.
        if (c.undoable)
        {
            history->Undo();
            EXPECT_EQ(Count(collection), before) << c.entry;
        }
    }
}

// "Organize..." on a folder opens the show's organise dialog over the folder's own collection, titled
// "Organize".
TEST_F(ShowNodeClassesTest, OrganizeOpensTheShowsOrganiserOverTheFoldersCollection)
{
    struct Opened
    {
        // Plain pointers without a reference, compared while the show and the folder are still
        // held.
        IUnknown *show;
        std::string caption;
        IContainer *items;
    };
    std::vector<Opened> opened;
    // Stands in for the window layer and notes what it was asked to open. It refers to the local
    // list above, so it is taken out again at the end of the test.
    showClass->windowOpeners.organize = [&](HWND, IUnknown *owner, const ORX::String &caption,
                                            IContainer *items) -> HRESULT {
        opened.push_back({owner, caption.narrow(), items});
        return S_OK;
    };
    struct Case
    {
        const char *name;
        DWORD folder;
    };
    const Case cases[] = {{"profiles", 9}, {"macros", 7}, {"positions", 3}};
    for (const Case &c : cases)
    {
        opened.clear();
        COMPtr<IExplorerNode> folder = At({c.folder});
        ASSERT_TRUE(folder) << c.name;
        ASSERT_TRUE(Choose(folder.get(), "Organize...")) << c.name;
        ASSERT_EQ(opened.size(), 1u) << c.name;
        // Asked for the document interface first, because the IUnknown pointer handed over need
        // not have the same address as the show's IKestraneDocument.
        COMPtr<IKestraneDocument> asked = QueryAs<IKestraneDocument>(opened[0].show);
        EXPECT_EQ(asked.get(), static_cast<IKestraneDocument *>(show)) << c.name;
        EXPECT_EQ(opened[0].caption, "Organize") << c.name;
        // Without this check two null pointers would pass as the same collection.
        ASSERT_NE(folder->GetContainer(), nullptr) << c.name;
        EXPECT_EQ(opened[0].items, folder->GetContainer()) << c.name;
    }
    showClass->windowOpeners.organize = nullptr;
}

// "Delete" on a macro takes it out of the Macros folder at once as one step that undo takes back.
TEST_F(ShowNodeClassesTest, DeletingAMacroIsOneStepThatUndoTakesBack)
{
    COMPtr<IExplorerNode> macros = At({7});
    ASSERT_TRUE(macros && macros->GetContainer());
    IContainer *collection = macros->GetContainer();
    // The count before is also the position of the new macro, both in the collection and among the
    // folder's nodes, and is used for both below.
    const DWORD before = Count(collection);
    ASSERT_TRUE(Choose(macros.get(), "New Macro"));
    ASSERT_EQ(Count(collection), before + 1);
    // Held until the end of the test, so the address cannot be taken by another object and the
    // last comparison really shows that the same macro came back.
    COMPtr<IUnknown> made;
    collection->GetItem(before, made.put());
    COMPtr<IUndoHistory> history;
    show->GetUndoHistory(history.put());
    // Drops the steps recorded so far, the making of the macro included if it was one, so that the
    // step found after "Delete" can only be the deletion.
    history->Clear();

    ASSERT_TRUE(Choose(At({7, before}).get(), "Delete"));
    EXPECT_EQ(Count(collection), before);
    ASSERT_EQ(history->CanUndo(), S_OK);
    history->Undo();
    ASSERT_EQ(Count(collection), before + 1);
    COMPtr<IUnknown> back;
    collection->GetItem(before, back.put());
    // Undo puts back the very same object at its old position, not a copy of it.
    EXPECT_EQ(back.get(), made.get());
}
} // namespace shownodeclassestest
