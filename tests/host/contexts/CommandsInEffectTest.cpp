// Which commands are in effect for a context, with the framework's own command class: the
// application's commands always, a view's context adds the commands of its view class and of its
// documents and their classes; the current context follows the application's notifications.

#include "host/contexts/CommandsInEffect.h"
#include "host/contexts/CurrentContext.h"
#include "host/contexts/ZAFContextClass.h"
#include "tests/host/contexts/ContextTestSupport.h"
#include "tests/host/menus/MenuTestSupport.h"
#include "zaf/client/ZAFCommandGroup.h"

#include <map>
#include <memory>

using namespace contexttest;

namespace {
// Keys that run a command, by window command id: the accelerator's flags and key.
using KeyedCommands = std::map<DWORD, std::pair<UINT, UINT>>;

// Builds two contexts that share one document. The first site holds a view of the child document,
// the second a view of another class on the parent, so both chains reach the parent but only the
// first passes through the child. Command groups are attached to single links of these chains,
// which lets a test tell from the commands in effect which links were visited.
class CommandsInEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The command class belongs to the framework, so the framework has to be up before it can
        // be asked for.
        ASSERT_TRUE(EnsureFramework());
        commands = GetZAFCommandClass();
        ASSERT_NE(commands, nullptr);

        // Links the first chain from the inside out: parent, child, view, site. The same parent is
        // given to otherView below.
        child->parent = COMPtr<IDocument>(parent.get());
        view->document = child;
        site->clientWindow = COMPtr<IUnknown>(static_cast<IDocView *>(view.get()));
        otherView->document = parent;
        otherSite->clientWindow = COMPtr<IUnknown>(static_cast<IDocView *>(otherView.get()));

        // The application's group is made first, with the standard skeleton, as the host does.
        applicationGroup = std::make_unique<ZAFCommandGroup>(nullptr, nullptr, application.get());
        for (const std::u16string &path : menutest::SkeletonPaths())
            applicationGroup->Add(new ZAFCommand(ORX::String(path)));
        // The part after "^" does not show in the menu but steers the placement, while "&" stays
        // in the outline. Exit lands behind the last separator of File, even though commands added
        // later go above it.
        exit = Add(*applicationGroup, u"File|E&xit^EXIT", ShortcutKey(ShortcutKey::Ctrl, 'Q'));
        Add(*applicationGroup, u"Help|About Kestrane...^ABOUT");
        // An empty path gives a command with a key and no menu item: it must turn up in the
        // accelerators and be absent from the outlines.
        keyOnly = Add(*applicationGroup, u"", ShortcutKey(ShortcutKey::Ctrl, 'N'));

        // The third argument is the context the group's commands belong to. Here it is the view's
        // class and not the view, so the commands come into effect through the class link of the
        // chain.
        viewGroup = std::make_unique<ZAFCommandGroup>(nullptr, nullptr, view->viewClass.get());
        copy = Add(*viewGroup, u"Edit|Stage &Copy^DATA", ShortcutKey(ShortcutKey::Ctrl, 'C'));
        Add(*viewGroup, u"Stage^OBJECT|Zoom In");
        documentClassGroup = std::make_unique<ZAFCommandGroup>(nullptr, nullptr, child->documentClass.get());
        Add(*documentClassGroup, u"Setup^CONTAINER|Patch...");
        // Attached to the parent document itself, so Save Show is in effect for the child's view
        // too, whose chain goes on from the child to its parent.
        parentGroup = std::make_unique<ZAFCommandGroup>(nullptr, nullptr, parent.get());
        save = Add(*parentGroup, u"File|Save Show^SAVE", ShortcutKey(ShortcutKey::Ctrl, 'S'));
        otherGroup = std::make_unique<ZAFCommandGroup>(nullptr, nullptr, otherView->viewClass.get());
        other = Add(*otherGroup, u"Other^OBJECT|Thing", ShortcutKey(ShortcutKey::Ctrl, 'T'));
        // A command of no group has no context: it is in effect everywhere.
        cascade = std::make_unique<ZAFCommand>(ORX::String("Window|Cascade^MDI"));
    }

    // The returned pointer is only borrowed for comparing ids later; the fixture does not delete
    // it. The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    ZAFCommand *Add(ZAFCommandGroup &group, const char16_t *path, ShortcutKey keys = {})
    {
        auto *command = new ZAFCommand(0, ORX::String(path), keys, nullptr, nullptr);
        EXPECT_EQ(group.Add(command), S_OK) << ORX::String(path).narrow();
        return command;
    }

    // Menus and accelerators carry the command's id times four, so a command with id 5 is found
    // under 20. Comparing the plain id with a table entry would not match.
    static DWORD WindowIdOf(const ZAFCommand *command)
    {
        DWORD id = 0;
        command->GetCommand()->GetCommandId(&id);
        return id * 4;
    }

    // The table also has entries for commands without a key, which are left out here; the tests
    // count them separately. Should a command appear twice with a key, the later entry wins.
    static KeyedCommands KeyedOf(const AcceleratorTable &table)
    {
        KeyedCommands keyed;
        for (const TAccelerator &entry : table.Entries())
            if (TAcceleratorTable::HasKey(entry))
                keyed[entry.command] = {entry.flags, entry.key};
        return keyed;
    }

    // The letter must be upper case, as in the shortcuts of SetUp, since it is compared as a
    // number with the entry's key.
    static std::pair<UINT, UINT> Ctrl(char letter) { return {FCONTROL, static_cast<UINT>(letter)}; }

    COMPtr<FakeApplication> application{new FakeApplication};
    // Built from application, which therefore has to be declared before it.
    COMPtr<IZAFContextClass> contexts{new ZAFContextClass(application.get())};
    // Borrowed from the framework. The groups are not passed to CollectCommandsInEffect; their
    // commands are found through this class.
    IZAFCommandClass *commands = nullptr;
    COMPtr<FakeDocument> parent{new FakeDocument};
    COMPtr<FakeDocument> child{new FakeDocument};
    COMPtr<FakeView> view{new FakeView};
    COMPtr<FakeSite> site{new FakeSite};
    COMPtr<FakeView> otherView{new FakeView};
    COMPtr<FakeSite> otherSite{new FakeSite};

    // Declared after the fakes that serve as their contexts, so the groups are destroyed first,
    // while those objects still exist.
    std::unique_ptr<ZAFCommandGroup> applicationGroup;
    std::unique_ptr<ZAFCommandGroup> viewGroup;
    std::unique_ptr<ZAFCommandGroup> documentClassGroup;
    std::unique_ptr<ZAFCommandGroup> parentGroup;
    std::unique_ptr<ZAFCommandGroup> otherGroup;
    std::unique_ptr<ZAFCommand> cascade;
    ZAFCommand *exit = nullptr;
    ZAFCommand *keyOnly = nullptr;
    ZAFCommand *copy = nullptr;
    ZAFCommand *save = nullptr;
    ZAFCommand *other = nullptr;
};

// The menu with no context. The skeleton leaves only its separators, the key-only command does not
// show, and the brackets after an item hold its key or stay empty.
const char *const kApplicationOnly = "File\n"
                                     "  ---\n"
                                     "  ---\n"
                                     "  ---\n"
                                     "  ---\n"
                                     "  ---\n"
                                     "  E&xit [Ctrl+Q]\n"
                                     "Edit\n"
                                     "  ---\n"
                                     "  ---\n"
                                     "Window\n"
                                     "  ---\n"
                                     "  Cascade []\n"
                                     "  ---\n"
                                     "Help\n"
                                     "  About Kestrane... []\n";

// The items added to the application's come from different links: Stage Copy and Zoom In from the
// view's class, Patch from the child's document class, Save Show from the parent document. Setup
// and Stage are new menus and stand between Edit and Window. Other is missing because its view
// class is not in this chain.
const char *const kChildView = "File\n"
                               "  ---\n"
                               "  ---\n"
                               "  Save Show [Ctrl+S]\n"
                               "  ---\n"
                               "  ---\n"
                               "  ---\n"
                               "  E&xit [Ctrl+Q]\n"
                               "Edit\n"
                               "  ---\n"
                               "  Stage &Copy [Ctrl+C]\n"
                               "  ---\n"
                               "Setup\n"
                               "  Patch... []\n"
                               "Stage\n"
                               "  Zoom In []\n"
                               "Window\n"
                               "  ---\n"
                               "  Cascade []\n"
                               "  ---\n"
                               "Help\n"
                               "  About Kestrane... []\n";
} // namespace

TEST_F(CommandsInEffectTest, AContextAddsTheCommandsOfItsChainToTheApplications)
{
    // This view shows the parent directly, so Save Show is there but nothing of the child's
    // document class or of the first view's class.
    const char *const otherView = "File\n"
                                  "  ---\n"
                                  "  ---\n"
                                  "  Save Show [Ctrl+S]\n"
                                  "  ---\n"
                                  "  ---\n"
                                  "  ---\n"
                                  "  E&xit [Ctrl+Q]\n"
                                  "Edit\n"
                                  "  ---\n"
                                  "  ---\n"
                                  "Other\n"
                                  "  Thing [Ctrl+T]\n"
                                  "Window\n"
                                  "  ---\n"
                                  "  Cascade []\n"
                                  "  ---\n"
                                  "Help\n"
                                  "  About Kestrane... []\n";
    struct Case
    {
        const char *name;
        IUnknown *context;
        std::string outline;
        KeyedCommands keyed;
        // Counts entries with and without a key. Stage Copy, Zoom In, Patch and Save Show raise 37
        // to 41 for the child's view; Save Show and Thing raise it to 39 for the other one.
        std::size_t entries;
    };
    // Both keys belong to the application's own group, so the other expected sets start from these
    // two and add to them.
    const KeyedCommands always = {{WindowIdOf(exit), Ctrl('Q')}, {WindowIdOf(keyOnly), Ctrl('N')}};
    KeyedCommands childView = always;
    childView[WindowIdOf(copy)] = Ctrl('C');
    childView[WindowIdOf(save)] = Ctrl('S');
    KeyedCommands parentView = always;
    parentView[WindowIdOf(save)] = Ctrl('S');
    parentView[WindowIdOf(other)] = Ctrl('T');
    // The skeleton's 33 commands, Exit, About, the key-only command and Cascade are always in effect.
    const Case cases[] = {
        {"no context", nullptr, kApplicationOnly, always, 37},
        {"a view of a child document", site.get(), kChildView, childView, 41},
        {"another view class on the parent document", otherSite.get(), otherView, parentView, 39},
    };
    for (const Case &c : cases)
    {
        // A fresh result for each case, so nothing collected for one context can show up in the
        // next.
        CommandsInEffect shown;
        ASSERT_EQ(CollectCommandsInEffect(contexts.get(), commands, c.context, shown), S_OK) << c.name;
        EXPECT_EQ(menutest::Outline(*shown.menu.get()), c.outline) << c.name;
        EXPECT_EQ(KeyedOf(shown.accelerators), c.keyed) << c.name;
        EXPECT_EQ(shown.accelerators.Entries().size(), c.entries) << c.name;
    }
}

TEST_F(CommandsInEffectTest, MissingClassesAreRefused)
{
    CommandsInEffect shown;
    // The context argument is null here as well, but that alone is no error: the "no context" case
    // above succeeds with it.
    EXPECT_EQ(CollectCommandsInEffect(nullptr, commands, nullptr, shown), E_POINTER);
    EXPECT_EQ(CollectCommandsInEffect(contexts.get(), nullptr, nullptr, shown), E_POINTER);
}

TEST_F(CommandsInEffectTest, TheCurrentContextFollowsTheApplicationsNotifications)
{
    // Adding, notifying and removing all name the subject by this one pointer, the object's
    // identity.
    IUnknown *subject = IdentityOf(application.get());
    // The callback needs the object that is itself constructed from the callback, so this pointer
    // is filled in right after the construction and before the first notification.
    CurrentContext *following = nullptr;
    int rebuilds = 0;
    CommandsInEffect shown;
    // Captures by reference, so calls made by the observer and the direct call below raise the
    // same counter.
    auto rebuild = [&] {
        ++rebuilds;
        ASSERT_EQ(CollectCommandsInEffect(contexts.get(), commands, following->Get(), shown), S_OK);
    };
    COMPtr<CurrentContext> current(new CurrentContext(rebuild));
    following = current.get();
    ASSERT_EQ(GetEventMap()->AddObserver(subject, current.get()), S_OK);

    // An event carries the address of a context pointer, not the pointer itself, so each context
    // needs a variable of its own.
    IUnknown *activeSite = site.get();
    IUnknown *otherContext = otherSite.get();
    IUnknown *none = nullptr;
    // The new context has to be stored before the callback runs, because the callback reads it
    // back through Get; otherwise the outline would be that of the previous context.
    GetEventMap()->Notify(subject, ContextActivatedEvent, &activeSite);
    EXPECT_EQ(current->Get(), activeSite);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(menutest::Outline(*shown.menu.get()), kChildView);

    // Deactivating another context changes nothing; deactivating the current one leaves none, and the
    // next rebuild shows the application's commands only.
    GetEventMap()->Notify(subject, ContextDeactivatedEvent, &otherContext);
    EXPECT_EQ(current->Get(), activeSite);
    GetEventMap()->Notify(subject, ContextDeactivatedEvent, &activeSite);
    EXPECT_EQ(current->Get(), nullptr);
    EXPECT_EQ(rebuilds, 1);
    // Deactivating did not rebuild, so shown still holds the child view's commands until this
    // call, which brings the counter to 2.
    rebuild();
    EXPECT_EQ(menutest::Outline(*shown.menu.get()), kApplicationOnly);

    GetEventMap()->Notify(subject, ContextActivatedEvent, &activeSite);
    // Activating a null context does rebuild, unlike a deactivation: the site's activation made it
    // 3 and this one makes it 4.
    GetEventMap()->Notify(subject, ContextActivatedEvent, &none);
    EXPECT_EQ(current->Get(), nullptr);
    EXPECT_EQ(rebuilds, 4);
    EXPECT_EQ(menutest::Outline(*shown.menu.get()), kApplicationOnly);

    // An event of another kind is ignored even though it carries a context: neither the counter
    // nor the current context changes.
    GetEventMap()->Notify(subject, CommandsChangedEvent, &activeSite);
    EXPECT_EQ(rebuilds, 4);
    EXPECT_EQ(current->Get(), nullptr);
    // The observer's callback refers to locals of this test, so it has to be taken out of the
    // event map before they go.
    EXPECT_EQ(GetEventMap()->RemoveObserver(subject, current.get()), S_OK);
}

TEST_F(CommandsInEffectTest, TheCurrentContextIsHeldWhileItIsCurrent)
{
    // With no callback given, an activation just stores the context.
    COMPtr<CurrentContext> current(new CurrentContext(nullptr));
    IUnknown *activeSite = site.get();
    const ULONG before = RefsOf(site.get());
    // Calls the observer directly, without the event map, so the count changes only by what the
    // observer holds.
    current->Notify(nullptr, ContextActivatedEvent, 0, &activeSite);
    EXPECT_EQ(RefsOf(site.get()), before + 1);
    current->Notify(nullptr, ContextDeactivatedEvent, 0, &activeSite);
    EXPECT_EQ(RefsOf(site.get()), before);
    // Here the address itself is null, not the context it would point to; this too means no
    // context.
    current->Notify(nullptr, ContextActivatedEvent, 0, nullptr);
    EXPECT_EQ(current->Get(), nullptr);
}
