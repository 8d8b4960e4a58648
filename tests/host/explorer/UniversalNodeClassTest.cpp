// The explorer's node model: the fixed nodes, children from class relations and from containers (made only
// when asked for), keys and paths found again, explicit nodes announced to the observers when they are made
// and destroyed, and the context menus of the node classes with the host's items.

#include "host/explorer/UniversalNodeClass.h"

#include "tests/common/FrameworkStubs.h"
#include "tests/common/RealFramework.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IPropertiesUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace explorernodetest {

// A node class of a library: its nodes are plain nodes keyed {id, position}, or container nodes over the
// folder's container (a folder) or over the item itself when the item is a container. It counts the nodes
// it makes.
class FakeNodeClass final : public ComObject<IExplorerContainerClass, Also<IExplorerNodeClass>>
{
public:
    FakeNodeClass(IUniversalNodeClass &model, DWORD id, std::string name, DWORD flags = 0)
        : mModel(model), mId(id), mName(std::move(name)), mFlags(flags)
    {
    }

    DWORD GetClassId() override { return mId; }
    // Runs whenever the model needs a child of this class, so made counts nodes built and not
    // distinct items. The position goes into the key unchanged, which is what lets FindChild reach
    // the same place again.
    IExplorerNode *CreateNode(IExplorerNode *parent, IUnknown *item, DWORD position) override
    {
        ++made;
        const NodeDescription description{ORX::String(mName), position + 1, 7, {mId, position}};
        // The class passes itself along, so the container node can ask it for the class of each
        // item. folder is a bare pointer without a reference: the test must hold the container for
        // as long as it is used.
        if (folder)
            return mModel.NewContainerNode(parent, this, &description, folder, item);
        return mModel.NewPlainNode(parent, &description, item);
    }
    // The flag bits are 1 for delete, 2 for rename and 4 for properties, so 1 | 4 allows the first
    // and last only.
    BOOL CanDelete() override { return (mFlags & 1) != 0; }
    BOOL CanRename() override { return (mFlags & 2) != 0; }
    BOOL HasProperties() override { return (mFlags & 4) != 0; }
    // childClassOf decides item by item when it is set; otherwise each item gets childClass.
    DWORD GetChildClassId(IUnknown *item) override { return childClassOf ? childClassOf(item) : childClass; }

    // A test sets this back to 0 to count only the nodes made from that point on.
    int made = 0;
    // A folder's nodes list this container's items, each the node of childClass (or of childClassOf's).
    IContainer *folder = nullptr;
    DWORD childClass = ExplorerClass::NoClass;
    std::function<DWORD(IUnknown *)> childClassOf;

private:
    IUniversalNodeClass &mModel;
    DWORD mId;
    std::string mName;
    DWORD mFlags;
};

// An item of a container that remembers its number.
class Item final : public ComObject<IUnknown>
{
public:
    explicit Item(int number) : number(number) {}
    const int number;
};

// Gives -1 both for no node and for an object that is no Item, so a failed lookup fits into the
// same table as a successful one. The items' own numbers start at 0 or above and cannot be
// mistaken for it.
int NumberOf(IExplorerNode *node)
{
    auto *item = node ? dynamic_cast<Item *>(node->GetObject()) : nullptr;
    return item ? item->number : -1;
}

// The observer a tree window is: every event with its path's keys.
class Observer final : public ComObject<INodeClassObserver>
{
public:
    // The event and a copy of the keys are stored before the hook runs, so they are on record
    // whatever the hook does with the model. The copy is needed because the path belongs to the
    // caller.
    HRESULT Notify(DWORD event, const NodePath *path) override
    {
        events.push_back(event);
        paths.emplace_back(path->keys, path->keys + path->count);
        if (onNotify)
            onNotify(*path);
        return S_OK;
    }
    std::vector<DWORD> events;
    std::vector<std::vector<NodeKey>> paths;
    std::function<void(const NodePath &)> onNotify;
};

// Reads on from the enumerator's current position to its end; a null enumerator gives an empty
// list.
std::vector<NodeKey> KeysOf(IEnumExplorerNode *children)
{
    std::vector<NodeKey> keys;
    COMPtr<IExplorerNode> child;
    while (children && children->Next(1, child.put(), nullptr) == S_OK)
    {
        NodeKey key;
        child->GetKey(&key);
        keys.push_back(key);
        // Lets go of this child before the pointer is filled again, so no reference is left over
        // from one turn to the next.
        child.reset();
    }
    return keys;
}

// The result of EnumChildren is not looked at: if no enumerator comes out, KeysOf gets null and
// the list is empty.
std::vector<NodeKey> ChildKeys(IExplorerNode *node)
{
    COMPtr<IEnumExplorerNode> children;
    node->EnumChildren(children.put());
    return KeysOf(children.get());
}

// count doubles as the write index. The list must not be longer than the 256 keys a path holds.
NodePath PathOf(std::initializer_list<NodeKey> keys)
{
    NodePath path;
    for (const NodeKey &key : keys)
        path.keys[path.count++] = key;
    return path;
}

// The two fixed nodes are keyed by their class and position 0.
constexpr NodeKey kRootKey{ExplorerClass::Root, 0};
constexpr NodeKey kDocumentsKey{ExplorerClass::Documents, 0};
constexpr DWORD kShowClass = 0x80130001;
constexpr DWORD kCuesClass = 0x80130010;
constexpr DWORD kCueClass = 0x80130011;
constexpr DWORD kFixturesClass = 0x80130020;
constexpr DWORD kEffectsClass = 0x80130030;
constexpr DWORD kSequenceClass = 0x80130031;
// No test adds a node class under this id, so a relation to it leads to a class the model does not
// know.
constexpr DWORD kUnmadeClass = 0x80130099;

class UniversalNodeClassTest : public testing::Test
{
protected:
    // A failed assertion here makes googletest pass over the test body, so no test runs without
    // the framework.
    void SetUp() override { ASSERT_TRUE(EnsureRealFramework()); }

    // The local pointer ends with this method, so the returned reference relies on the one the
    // model keeps and must not be used after the model is gone.
    FakeNodeClass &AddClass(DWORD id, const char *name, DWORD flags = 0)
    {
        COMPtr<FakeNodeClass> nodeClass(new FakeNodeClass(*model.get(), id, name, flags));
        model->AddNodeClass(nodeClass.get());
        return *nodeClass.get();
    }
    // A container of items numbered from first.
    static COMPtr<IContainer> Items(int count, int first = 0)
    {
        COMPtr<IContainer> container;
        CreateContainer(container.put());
        // The temporary pointer drops its reference at the end of the statement, after which the
        // container alone keeps the item. Items(4, 10) holds the numbers 10, 11, 12 and 13.
        for (int i = 0; i < count; ++i)
            container->Append(COMPtr<IUnknown>(new Item(first + i)).get());
        return container;
    }
    // A show's node under "Documents", kept by the test as a document keeps its own.
    COMPtr<IExplorerNode> NewShowNode(DWORD id, IUnknown *object = nullptr)
    {
        // The node lives as long as the caller keeps the returned pointer: letting it go destroys
        // the node and takes it out of the children of "Documents".
        const NodeDescription description{ORX::String("Document"), 0, 0, {kShowClass, id}};
        return COMPtr<IExplorerNode>(model->NewExplicitNode(model->GetDocumentsNode(), &description, object));
    }

    // googletest makes a new fixture object for each test, so classes, relations and nodes added
    // to this model do not reach the next test.
    COMPtr<UniversalNodeClass> model{new UniversalNodeClass};
};

TEST_F(UniversalNodeClassTest, TheFixedNodesAndTheClassObjectFaceAreThere)
{
    IExplorerNode *root = model->GetRootNode();
    IExplorerNode *documents = model->GetDocumentsNode();
    ASSERT_TRUE(root && documents);
    struct Case
    {
        const char *name;
        IExplorerNode *node;
        NodeKey key;
        IExplorerNode *parent;
    };
    const Case cases[] = {{"ROOT", root, kRootKey, nullptr}, {"Documents", documents, kDocumentsKey, root}};
    for (const Case &c : cases)
    {
        NodeKey key;
        c.node->GetKey(&key);
        EXPECT_EQ(key, c.key) << c.name;
        ORX::String name;
        // Only the name is wanted here; null stands in for the other two results.
        c.node->GetDisplayInfo(&name, nullptr, nullptr);
        EXPECT_EQ(name.narrow(), c.name);
        EXPECT_EQ(c.node->GetParent(), c.parent) << c.name;
    }
    EXPECT_EQ(ChildKeys(root), std::vector<NodeKey>{kDocumentsKey});

    ClassId id = 0;
    ORX::String className;
    model->GetClassId(&id);
    model->GetClassName(&className);
    EXPECT_EQ(id, 0x80000020u);
    EXPECT_EQ(className.narrow(), "UniversalNodeClass");

    // The host registers it, and every library finds it by its class id.
    IObjectFactory *factory = GetObjectFactory();
    ASSERT_EQ(RegisterUniversalNodeClass(factory), S_OK);
    COMPtr<IUniversalNodeClass> found;
    ASSERT_EQ(
        factory->GetClassObject(ExplorerClass::UniversalNodeClass, IUniversalNodeClass::iid, found.putVoid()),
        S_OK);
    // Only the key is compared, not the node pointer, since the model found through the factory
    // need not be the fixture's own.
    NodeKey key;
    found->GetDocumentsNode()->GetKey(&key);
    EXPECT_EQ(key, kDocumentsKey);
}

TEST_F(UniversalNodeClassTest, AClassWithThreeRelationsGivesEachNodeThreeChildrenInRelationOrder)
{
    AddClass(kShowClass, "Show");
    AddClass(kFixturesClass, "Fixtures");
    AddClass(kCuesClass, "Cues");
    AddClass(kEffectsClass, "Effects");
    model->AddRelation(kShowClass, kCuesClass);
    // With no node class behind it this relation is passed over when positions are given out:
    // Fixtures, the third relation, is child 1, and Effects is child 2.
    model->AddRelation(kShowClass, kUnmadeClass);
    model->AddRelation(kShowClass, kFixturesClass);
    model->AddRelation(kShowClass, kEffectsClass);
    COMPtr<IExplorerNode> show = NewShowNode(1);

    // The position in each key is 0 although the children stand at 0, 1 and 2: here the class id
    // alone tells them apart.
    const std::vector<NodeKey> expected{{kCuesClass, 0}, {kFixturesClass, 0}, {kEffectsClass, 0}};
    EXPECT_EQ(ChildKeys(show.get()), expected);
    // The relation without a node class counts, but gives no child.
    EXPECT_EQ(model->CountChildClasses(kShowClass), 4u);

    struct Case
    {
        const char *name;
        DWORD position;
        NodeKey key;
    };
    const Case cases[] = {{"first", 0, expected[0]},
                          {"second", 1, expected[1]},
                          {"third", 2, expected[2]},
                          {"none beyond", 3, {}}};
    for (const Case &c : cases)
    {
        COMPtr<IExplorerNode> child;
        show->GetChild(c.position, child.put());
        // Keeps its default value when no child comes out, which is what the row for position 3
        // expects.
        NodeKey key;
        if (child)
            child->GetKey(&key);
        EXPECT_EQ(key, c.key) << c.name;
        // Without a child both sides are the show, so the parent is compared only where there is
        // one.
        EXPECT_EQ(child ? child->GetParent() : show.get(), show.get()) << c.name;
    }

    struct FindCase
    {
        const char *name;
        NodeKey key;
        bool found;
    };
    // A child is found only when both halves are there: the second row has a node class but no
    // relation from the show, the third a relation but no node class.
    const FindCase finds[] = {{"a child class", {kFixturesClass, 0}, true},
                              {"a class that is no child class of the show", {kShowClass, 0}, false},
                              {"a relation without a node class", {kUnmadeClass, 0}, false}};
    for (const FindCase &c : finds)
    {
        COMPtr<IExplorerNode> child;
        show->FindChild(&c.key, child.put());
        EXPECT_EQ(static_cast<bool>(child), c.found) << c.name;
    }
}

TEST_F(UniversalNodeClassTest, AContainersChildIsKeyedByItsPositionAndFoundAgainThere)
{
    COMPtr<IContainer> cues = Items(4, 10);
    FakeNodeClass &folder = AddClass(kCuesClass, "Cues");
    // The folder is read when a Cues node is made, so it can be set after the class is added but
    // must be set before the show is asked for its child.
    folder.folder = cues.get();
    folder.childClass = kCueClass;
    FakeNodeClass &cue = AddClass(kCueClass, "Cue");
    AddClass(kShowClass, "Show");
    model->AddRelation(kShowClass, kCuesClass);
    COMPtr<IExplorerNode> show = NewShowNode(1);

    COMPtr<IExplorerNode> cuesNode;
    ASSERT_EQ(show->GetChild(0, cuesNode.put()), S_OK);
    EXPECT_EQ(cuesNode->GetContainer(), cues.get());
    EXPECT_EQ(cuesNode->GetChildCount(), 4u);
    EXPECT_EQ(ChildKeys(cuesNode.get()),
              (std::vector<NodeKey>{{kCueClass, 0}, {kCueClass, 1}, {kCueClass, 2}, {kCueClass, 3}}));

    COMPtr<IExplorerNode> third;
    cuesNode->GetChild(2, third.put());
    ASSERT_TRUE(third);
    NodeKey key;
    third->GetKey(&key);
    EXPECT_EQ(key, (NodeKey{kCueClass, 2}));
    EXPECT_EQ(NumberOf(third.get()), 12);

    // After the first item goes, the key finds the item now at position 2; beyond the last, none.
    cues->Delete(0);
    struct Case
    {
        const char *name;
        NodeKey key;
        int number;
    };
    // The numbers 11, 12 and 13 are left, so position 2 now gives 13 and position 3, good before
    // the deletion, gives nothing. The same cuesNode answers, so it must look into the container
    // at each call and not keep a list of its own.
    const Case cases[] = {{"position 2", {kCueClass, 2}, 13},
                          {"position 0", {kCueClass, 0}, 11},
                          {"beyond the last", {kCueClass, 3}, -1}};
    for (const Case &c : cases)
    {
        COMPtr<IExplorerNode> found;
        cuesNode->FindChild(&c.key, found.put());
        EXPECT_EQ(NumberOf(found.get()), c.number) << c.name;
    }

    // Counting and taking one child make no more nodes than asked for.
    cue.made = 0;
    COMPtr<IContainer> many = Items(2000);
    // A node takes its container when it is made, so the 2000 items are seen through a new Cues
    // node, not through cuesNode.
    folder.folder = many.get();
    COMPtr<IExplorerNode> manyNode;
    show->GetChild(0, manyNode.put());
    EXPECT_EQ(manyNode->GetChildCount(), 2000u);
    COMPtr<IExplorerNode> one;
    manyNode->GetChild(1500, one.put());
    EXPECT_EQ(NumberOf(one.get()), 1500);
    // The count of 2000 made no node and GetChild(1500) made just the one it returns, without the
    // 1500 before it.
    EXPECT_EQ(cue.made, 1);
}

TEST_F(UniversalNodeClassTest, TheContainerClassNamesEachItemsNodeClass)
{
    COMPtr<IContainer> effects = Items(4);
    FakeNodeClass &folder = AddClass(kEffectsClass, "Effects");
    folder.folder = effects.get();
    // Even numbers become cues and odd ones sequences. The cast is used unchecked because this
    // container holds nothing but Item objects.
    folder.childClassOf = [](IUnknown *item) {
        return dynamic_cast<Item *>(item)->number % 2 ? kSequenceClass : kCueClass;
    };
    AddClass(kSequenceClass, "Sequence");
    AddClass(kCueClass, "Sub-scene");
    const NodeDescription description{ORX::String("Effects"), 0, 0, {kEffectsClass, 0}};
    COMPtr<IExplorerNode> node(
        model->NewContainerNode(model->GetRootNode(), &folder, &description, effects.get(), nullptr));

    // The position in a key counts through the whole container and not within a class:
    // {kSequenceClass, 3} is the fourth item, though only the second sequence.
    EXPECT_EQ(
        ChildKeys(node.get()),
        (std::vector<NodeKey>{{kCueClass, 0}, {kSequenceClass, 1}, {kCueClass, 2}, {kSequenceClass, 3}}));

    // An explicit container node names one class for every item.
    COMPtr<IExplorerNode> fixed(model->NewExplicitContainerNode(model->GetRootNode(), kSequenceClass,
                                                                &description, effects.get(), nullptr));
    // Items 0 and 2 are sequences too, although childClassOf would call them cues: the class id
    // given to the node decides, and the folder class is not asked.
    EXPECT_EQ(ChildKeys(fixed.get()),
              (std::vector<NodeKey>{
                  {kSequenceClass, 0}, {kSequenceClass, 1}, {kSequenceClass, 2}, {kSequenceClass, 3}}));
}

TEST_F(UniversalNodeClassTest, APathLeadsBackToItsNode)
{
    COMPtr<IContainer> cues = Items(3, 20);
    FakeNodeClass &folder = AddClass(kCuesClass, "Cues");
    folder.folder = cues.get();
    folder.childClass = kCueClass;
    AddClass(kCueClass, "Cue");
    AddClass(kShowClass, "Show");
    model->AddRelation(kShowClass, kCuesClass);
    COMPtr<IExplorerNode> first = NewShowNode(7);
    COMPtr<IExplorerNode> second = NewShowNode(8);

    // A node's own path, from its show's node.
    COMPtr<IExplorerNode> cuesNode;
    COMPtr<IExplorerNode> cue;
    // Both shows have a Cues child of the same class over the same container, so the way up
    // through the parent is all that sets this cue's path apart from its twin under the first
    // show.
    second->GetChild(0, cuesNode.put());
    cuesNode->GetChild(1, cue.put());
    NodePath path;
    cue->GetPath(&path);
    // Keys run from the top node down, and each counts only within its parent: {kCueClass, 1} is
    // item 1 of this show's Cues.
    const std::vector<NodeKey> expected{
        kRootKey, kDocumentsKey, {kShowClass, 8}, {kCuesClass, 0}, {kCueClass, 1}};
    EXPECT_EQ(std::vector<NodeKey>(path.keys, path.keys + path.count), expected);

    struct Case
    {
        const char *name;
        NodePath path;
        std::vector<NodeKey> found; // the found node's path; empty for none
    };
    // A path that fails part of the way gives no node at all, not the last one reached, as the
    // closed show and the missing cue tell. The {1, 1} row still finds "Documents", whose own path
    // then starts with the real root key.
    const Case cases[] = {
        {"the top node alone", PathOf({kRootKey}), {kRootKey}},
        {"the top key is not compared", PathOf({{1, 1}, kDocumentsKey}), {kRootKey, kDocumentsKey}},
        {"the second show's cue", path, expected},
        {"the first show",
         PathOf({kRootKey, kDocumentsKey, {kShowClass, 7}}),
         {kRootKey, kDocumentsKey, {kShowClass, 7}}},
        {"a show that is not open", PathOf({kRootKey, kDocumentsKey, {kShowClass, 9}}), {}},
        {"a cue beyond the last",
         PathOf({kRootKey, kDocumentsKey, {kShowClass, 8}, {kCuesClass, 0}, {kCueClass, 3}}),
         {}},
        {"an empty path", PathOf({}), {}},
    };
    for (const Case &c : cases)
    {
        COMPtr<IExplorerNode> found;
        model->FindNode(&c.path, found.put());
        std::vector<NodeKey> foundPath;
        if (found)
        {
            // Nodes from relations and containers are made when asked for, so a found node can be
            // a new object for the same place; its path is compared instead of its pointer.
            NodePath own;
            found->GetPath(&own);
            foundPath.assign(own.keys, own.keys + own.count);
        }
        EXPECT_EQ(foundPath, c.found) << c.name;
    }
    COMPtr<IExplorerNode> byPath;
    model->FindNode(&path, byPath.put());
    // Equal keys do not prove that the right object hangs on the node: the items are numbered from
    // 20, so position 1 has to be 21.
    EXPECT_EQ(NumberOf(byPath.get()), 21);
}

TEST_F(UniversalNodeClassTest, ANodeDeeperThanAPathHoldsKeepsItsNearestKeys)
{
    std::vector<COMPtr<IExplorerNode>> chain{COMPtr<IExplorerNode>(model->GetDocumentsNode())};
    // With the root and "Documents" the chain is 300 nodes deep, 44 more than a path holds. The
    // two fixed nodes and levels 0 to 41 fall away, so the first key is level 42 and the last, at
    // index 255, is level 297.
    for (DWORD level = 0; level < 298; ++level)
    {
        const NodeDescription description{ORX::String("Level"), 0, 0, {0x70000000 + level, level}};
        chain.emplace_back(model->NewExplicitNode(chain.back().get(), &description, nullptr));
    }
    NodePath path;
    chain.back()->GetPath(&path);
    ASSERT_EQ(path.count, 256u);
    EXPECT_NE(path.keys[0], kRootKey);
    EXPECT_EQ(path.keys[0], (NodeKey{0x70000000 + 42, 42}));
    EXPECT_EQ(path.keys[255], (NodeKey{0x70000000 + 297, 297}));
    // Takes the deepest node first, so that each parent is still held while its child goes; the
    // vector's own destruction promises no such order.
    while (chain.size() > 1)
        chain.pop_back();
}

TEST_F(UniversalNodeClassTest, ObserversHearOfExplicitNodesMadeAndDestroyed)
{
    COMPtr<Observer> first(new Observer);
    COMPtr<Observer> second(new Observer);
    model->AddObserver(first.get());
    model->AddObserver(second.get());
    // The tree finds a node it hears of and keeps it no longer than its item.
    first->onNotify = [this](const NodePath &path) {
        // The hook runs while NewExplicitNode is still at work and the test has no pointer yet. If
        // the model did not hold the new node during the announcement, letting go of found would
        // be the last release and the maker would get back a destroyed node.
        COMPtr<IExplorerNode> found;
        model->FindNode(&path, found.put());
    };

    COMPtr<IExplorerNode> show = NewShowNode(5);
    const std::vector<NodeKey> showPath{kRootKey, kDocumentsKey, {kShowClass, 5}};
    for (Observer *observer : {first.get(), second.get()})
    {
        EXPECT_EQ(observer->events, std::vector<DWORD>{INodeClassObserver::kCreated});
        EXPECT_EQ(observer->paths, std::vector<std::vector<NodeKey>>{showPath});
    }
    // The node the first observer found and let go of is alive: its maker holds it.
    ASSERT_TRUE(show);
    IExplorerNode *documents = model->GetDocumentsNode();
    EXPECT_EQ(documents->GetChildCount(), 1u);
    COMPtr<IExplorerNode> listed;
    documents->GetChild(0, listed.put());
    EXPECT_EQ(listed.get(), show.get());
    // This is a second reference to the show's node. If it were kept, the reset of show below
    // would not be the last release and no kDestroyed would come.
    listed.reset();

    // Leaves before the node is destroyed, so the second observer stays at its single kCreated
    // event.
    model->RemoveObserver(second.get());
    show.reset();
    EXPECT_EQ(first->events,
              (std::vector<DWORD>{INodeClassObserver::kCreated, INodeClassObserver::kDestroyed}));
    // The path sent with kDestroyed is as complete as the one sent with kCreated, so a listener
    // can still tell from it which node goes.
    EXPECT_EQ(first->paths, (std::vector<std::vector<NodeKey>>{showPath, showPath}));
    EXPECT_EQ(second->events.size(), 1u);
    EXPECT_EQ(documents->GetChildCount(), 0u);
    EXPECT_TRUE(ChildKeys(documents).empty());

    // Plain and container nodes tell nobody.
    AddClass(kShowClass, "Show");
    const NodeDescription description{ORX::String("Plain"), 0, 0, {kShowClass, 0}};
    COMPtr<IExplorerNode> plain(model->NewPlainNode(documents, &description, nullptr));
    plain.reset();
    EXPECT_EQ(first->events.size(), 2u);
}

TEST_F(UniversalNodeClassTest, ExplicitChildrenComeBeforeTheClassChildren)
{
    AddClass(kShowClass, "Show");
    AddClass(kFixturesClass, "Fixtures");
    model->AddRelation(ExplorerClass::Documents, kFixturesClass);
    COMPtr<IExplorerNode> first = NewShowNode(1);
    COMPtr<IExplorerNode> second = NewShowNode(2);
    IExplorerNode *documents = model->GetDocumentsNode();

    // One index runs through both kinds: 0 and 1 are the explicit shows in the order they were
    // made, 2 is the first child from the relations of "Documents".
    const std::vector<NodeKey> expected{{kShowClass, 1}, {kShowClass, 2}, {kFixturesClass, 0}};
    EXPECT_EQ(ChildKeys(documents), expected);
    ASSERT_EQ(documents->GetChildCount(), 3u);
    for (DWORD i = 0; i < expected.size(); ++i)
    {
        COMPtr<IExplorerNode> child;
        documents->GetChild(i, child.put());
        NodeKey key;
        child->GetKey(&key);
        EXPECT_EQ(key, expected[i]) << i;
        COMPtr<IExplorerNode> found;
        documents->FindChild(&expected[i], found.put());
        EXPECT_TRUE(found) << i;
    }
    // The gap closes at once: the second show moves to index 0 and Fixtures to index 1, while
    // their keys stay as they were.
    first.reset();
    EXPECT_EQ(ChildKeys(documents), (std::vector<NodeKey>{{kShowClass, 2}, {kFixturesClass, 0}}));
}

TEST_F(UniversalNodeClassTest, TheSnapshotOfChildrenAnswersNoInterfaceAndCannotBeCloned)
{
    AddClass(kCuesClass, "Cues");
    model->AddRelation(ExplorerClass::Root, kCuesClass);
    COMPtr<IEnumExplorerNode> children;
    // Asks by class id, so the single relation of the root class gives a single child;
    // "Documents", which the root node also lists, is not among them.
    ASSERT_EQ(model->EnumChildNodes(ExplorerClass::Root, model->GetRootNode(), children.put()), S_OK);
    COMPtr<IEnumExplorerNode> clone;
    EXPECT_EQ(children->Clone(clone.put()), E_NOTIMPL);
    COMPtr<IExplorerNode> asNode;
    EXPECT_EQ(children->QueryInterface(IExplorerNode::iid, asNode.putVoid()), E_NOINTERFACE);
    EXPECT_EQ(asNode.get(), nullptr);

    IExplorerNode *fetched[2] = {};
    ULONG count = 0;
    EXPECT_EQ(children->Next(2, fetched, &count), S_FALSE);
    EXPECT_EQ(count, 1u);
    // Next hands over a reference and the array holds bare pointers, so the one node delivered is
    // released by hand. The second place was not filled, as the count of 1 tells.
    fetched[0]->Release();
    // Back at the start there is one child to pass: the first Skip(1) uses it up and the second
    // comes up short.
    EXPECT_EQ(children->Reset(), S_OK);
    EXPECT_EQ(children->Skip(1), S_OK);
    EXPECT_EQ(children->Skip(1), S_FALSE);
}

// An object of the show with its properties window.
class PropertiesObject final : public ComObject<IPropertiesUI>
{
public:
    HRESULT ShowProperties(HWND parent, IUnknown *site) override
    {
        shown.emplace_back(parent, site);
        return S_OK;
    }
    // The window and the site are kept without a reference, for comparison only.
    std::vector<std::pair<HWND, IUnknown *>> shown;
};

// A document whose root is itself.
class RootDocument final : public ComObject<DocumentStub>
{
public:
    HRESULT GetRootDocument(IDocument **out) override
    {
        // The caller receives a reference of its own and releases it, as for any interface handed
        // out in COM, so it has to be added first.
        AddRef();
        *out = this;
        return S_OK;
    }
};

TEST_F(UniversalNodeClassTest, AClassesMenuHoldsTheHostsItemsItAsksForThenItsOwn)
{
    struct OwnItem final : ComObject<IContextMenuItem>
    {
        OwnItem(DWORD classId, const char *text) : classId(classId), text(text) {}
        HRESULT Execute(HWND, IExplorerNode *node, IDocument *root) override
        {
            // Bare pointers are enough, because the test still holds the node and the document
            // when it compares them.
            ran.emplace_back(node, root);
            return S_OK;
        }
        ORX::String GetText() override { return ORX::String(text); }
        DWORD GetClassId() override { return classId; }
        DWORD classId;
        const char *text;
        std::vector<std::pair<IExplorerNode *, IDocument *>> ran;
    };
    // Delete and Properties, not Rename.
    AddClass(kCueClass, "Cue", 1 | 4);
    AddClass(kFixturesClass, "Fixtures");
    COMPtr<OwnItem> first(new OwnItem(kCueClass, "Go"));
    COMPtr<OwnItem> other(new OwnItem(kFixturesClass, "Patch..."));
    COMPtr<OwnItem> third(new OwnItem(kCueClass, "Copy"));
    model->AddContextMenuItem(first.get());
    model->AddContextMenuItem(other.get());
    model->AddContextMenuItem(third.get());

    COMPtr<IContainer> cues = Items(3);
    // This class is not added to the model but given straight to the container node, which asks it
    // for the items' class. The cue class does have to be added, since the model makes the cue
    // nodes through it.
    COMPtr<FakeNodeClass> cuesFolder(new FakeNodeClass(*model.get(), kCuesClass, "Cues"));
    cuesFolder->childClass = kCueClass;
    COMPtr<RootDocument> document(new RootDocument);
    const NodeDescription showDescription{ORX::String("Document"), 0, 0, {kShowClass, 1}};
    // The document becomes the object of the show's node; a command on a cue further down finds
    // its root document through this node.
    COMPtr<IExplorerNode> show(model->NewExplicitNode(model->GetDocumentsNode(), &showDescription,
                                                      static_cast<IDocument *>(document.get())));
    const NodeDescription cuesDescription{ORX::String("Cues"), 0, 0, {kCuesClass, 0}};
    COMPtr<IExplorerNode> cuesNode(
        model->NewContainerNode(show.get(), cuesFolder.get(), &cuesDescription, cues.get(), nullptr));
    COMPtr<IExplorerNode> cue;
    cuesNode->GetChild(1, cue.put());
    ASSERT_TRUE(cue);

    std::vector<ContextMenuEntry> menu;
    ASSERT_EQ(model->BuildContextMenu(cue.get(), &menu), S_OK);
    // An own item's id follows its place among all the items added, not among those shown:
    // "Patch..." belongs to another class and is left out, yet 103 stays its number and "Copy" is
    // 104. The ids thus do not shift with the class of the node clicked.
    EXPECT_EQ(menu, (std::vector<ContextMenuEntry>{
                        {100, ORX::String("Delete")},
                        {101, ORX::String("Properties...")},
                        {102, ORX::String("Go")},
                        {104, ORX::String("Copy")},
                    }));

    // Ids outside the list do nothing; an own item runs with the node and its show's root document.
    struct Case
    {
        const char *name;
        UINT command;
        size_t firstRuns;
        size_t thirdRuns;
    };
    // The run counts add up from row to row, so "Go" still stands at 1 when "Copy" runs. Two host
    // items and three own ones take up 100 to 104, which makes 105 the first id past the end.
    const Case cases[] = {
        {"99", 99, 0, 0}, {"100 + the item count", 105, 0, 0}, {"Go", 102, 1, 0}, {"Copy", 104, 1, 1}};
    for (const Case &c : cases)
    {
        model->InvokeContextMenuItem(nullptr, cue.get(), c.command);
        EXPECT_EQ(first->ran.size(), c.firstRuns) << c.name;
        EXPECT_EQ(third->ran.size(), c.thirdRuns) << c.name;
    }
    EXPECT_EQ(first->ran.back(), (std::pair<IExplorerNode *, IDocument *>(cue.get(), document.get())));

    // "Delete" takes the cue out of its folder's container; on a node whose parent has no container, nothing.
    model->InvokeContextMenuItem(nullptr, cue.get(), 100);
    DWORD count = 0;
    cues->GetCount(&count);
    EXPECT_EQ(count, 2u);
    // The cue was item 1 of 0, 1 and 2, so the item now at position 1 is number 2.
    COMPtr<IUnknown> left;
    cues->GetItem(1, left.put());
    EXPECT_EQ(dynamic_cast<Item *>(left.get())->number, 2);
    COMPtr<IExplorerNode> classChild;
    AddClass(kShowClass, "Show");
    // The show's node exists already, yet the new relation counts, because children are worked out
    // when asked for. It gives a cue whose parent is the show, a node without a container, so the
    // delete command has nothing to take it out of.
    model->AddRelation(kShowClass, kCueClass);
    show->GetChild(0, classChild.put());
    ASSERT_TRUE(classChild);
    model->InvokeContextMenuItem(nullptr, classChild.get(), 100);
    cues->GetCount(&count);
    EXPECT_EQ(count, 2u);

    // "Properties..." opens the object's properties over the owner for the root document.
    COMPtr<PropertiesObject> properties(new PropertiesObject);
    const NodeDescription objectDescription{ORX::String("Cue"), 0, 0, {kCueClass, 0}};
    COMPtr<IExplorerNode> withProperties(
        model->NewPlainNode(show.get(), &objectDescription, properties.get()));
    // The fake object only records this handle, so no real window is needed.
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    // The site expected is the show's document, reached through the node's parent, and not the
    // object whose properties are opened.
    model->InvokeContextMenuItem(owner, withProperties.get(), 101);
    EXPECT_EQ(properties->shown,
              (std::vector<std::pair<HWND, IUnknown *>>{{owner, static_cast<IDocument *>(document.get())}}));
}

} // namespace explorernodetest
