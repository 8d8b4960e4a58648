// The object list, new-object and chooser dialogs over a container of named places, as the operator
// works them: Add, Delete and double clicks in the list, the radio buttons of the new-object dialog, the
// chooser's drop-down list; and what OK and Cancel leave in the container.

#include "kscore/dialogs/ObjectsDialog.h"
#include "kscore/dialogs/ChooseObjectDialog.h"
#include "kscore/dialogs/ClassObjects.h"
#include "kscore/dialogs/NewObjectDialog.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/naming/AdjusterNamedObject.h"
#include "kscore/lib/naming/IContextClassObject.h"
#include "kscore/lib/naming/IObjectCommands.h"
#include "platform/com/ComObject.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "zaf/client/FrameworkServices.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Drives the dialogs through real widget events and compares what they show with what the
// container holds. Place is the object being listed, and two small class objects, registered once
// with the process-wide factory, let Add create more of them. Places builds a container and Names
// reads it back, while Rows reads the list widget, so a test can tell a pending change from an
// applied one. Each dialog is worked by a step queued on the script before the call that opens it;
// a dialog opened from within another takes the next step in the queue.
constexpr DWORD kPlaceNameId = 0x80118018;

// A named object of the show with its name on its adjuster site and an edit command that renames it.
class Place final : public ComObject<AdjusterNamedObject, AdjusterSite, IObjectCommands>
{
public:
    explicit Place(const char *name, DWORD commandState = IObjectCommands::kAvailable)
        : ComObject(kPlaceNameId, 0x82000018, ORX::String(name)), state(commandState)
    {
        AddAdjuster(&NameAdjuster());
    }
    // Command 0 appends " (edited)" to the name, so "Back" becomes "Back (edited)", and that
    // suffix is how the tests see that the command ran. Any other command fails, yet it still
    // counts in runs and sets ranFor, as both are updated before the check.
    HRESULT ExecuteCommand(DWORD command, HWND parent) override
    {
        ++runs;
        ranFor = parent;
        if (command != 0)
            return E_FAIL;
        ORX::String renamed = Name() + " (edited)";
        return SetName(&renamed);
    }
    // Gives the same state whichever command is asked about.
    HRESULT GetCommandState(DWORD, DWORD *out) override
    {
        *out = state;
        return S_OK;
    }

    DWORD state;
    int runs = 0;
    HWND ranFor = nullptr;

private:
    // Private, so a Place can be neither a local variable nor deleted directly; the tests hold it
    // through COMPtr.
    ~Place() override = default;
};

// The categories differ in how many classes are registered for them: one, two and none. That
// number decides whether Add creates at once, asks which class, or does nothing.
constexpr GUID kOneClass = MakeGuid("{6A1E0D2C-3B7F-4E21-9C11-0D1A10B2C301}");
constexpr GUID kTwoClasses = MakeGuid("{6A1E0D2C-3B7F-4E21-9C11-0D1A10B2C302}");
constexpr GUID kNoClass = MakeGuid("{6A1E0D2C-3B7F-4E21-9C11-0D1A10B2C303}");

// Makes places for the context it is given.
class PlaceClass final : public ComObject<IZAFClassObject, IContextClassObject>
{
public:
    // Keeps the pointer to the category, not a copy, so the GUID has to outlive the class object;
    // the constants above do.
    PlaceClass(ClassId id, const GUID *category) : mId(id), mCategory(category) {}
    HRESULT GetClassId(ClassId *id) override
    {
        *id = mId;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = mCategory;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = "Position";
        return S_OK;
    }
    // Notes the context for the test, then makes a Place and passes it out through one of its
    // interfaces. The AddRef gives the caller a reference of its own to release, as COM expects of
    // an out pointer.
    HRESULT CreateObject(IUnknown *context, IUnknown **out) override
    {
        lastContext = context;
        *out = static_cast<IObjectCommands *>(new Place("New position"));
        (*out)->AddRef();
        return S_OK;
    }
    // Shared by all instances, so a test resets it before each run. It holds no reference and is
    // fit only for comparing addresses.
    static inline IUnknown *lastContext = nullptr;

private:
    ClassId mId;
    const GUID *mCategory;
};

// Makes plain places, without a context.
class LampPlaceClass final : public ComObject<IGenericClassObject, Also<IZAFClassObject>>
{
public:
    HRESULT GetClassId(ClassId *id) override
    {
        *id = 0x7F100003;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = &kTwoClasses;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = "Lamp place";
        return S_OK;
    }
    // The local COMPtr owns the new Place while QueryInterface takes the caller's reference. If
    // the interface is not supported, the object goes away with the COMPtr and the error is
    // returned. The cast names one base, since Place reaches IUnknown through several.
    HRESULT CreateInstance(IUnknown *, REFIID iid, void **out) override
    {
        COMPtr<Place> place(new Place("New lamp place"));
        return static_cast<IObjectCommands *>(place.get())->QueryInterface(iid, out);
    }
};

// Called from every SetUp, but the lambda behind the static runs once per process, so the classes
// are not registered again for each test. A failure is remembered too, and then fails each later
// test of the fixture.
void RegisterPlaceClasses()
{
    static const bool registered = [] {
        IObjectFactory *factory = GetObjectFactory();
        COMPtr<IZAFClassObject> one(new PlaceClass(0x7F100001, &kOneClass));
        // Registered ahead of the lamp class and with the lower id; the two-class case expects
        // this one on the first radio button.
        COMPtr<IZAFClassObject> first(new PlaceClass(0x7F100002, &kTwoClasses));
        COMPtr<IGenericClassObject> second(new LampPlaceClass);
        // A null factory or the first refused registration ends the chain with false.
        return factory && factory->RegisterClassObject(one.get()) == S_OK &&
               factory->RegisterClassObject(first.get()) == S_OK &&
               factory->RegisterClassObject(static_cast<IUnknown *>(second.get())) == S_OK;
    }();
    ASSERT_TRUE(registered);
}

// Appends the places in the order of the names, so an index into the list of names is also the
// index of the item in the container. The local reference is dropped after each Append, leaving
// the object to the container.
COMPtr<IContainer> Places(std::initializer_list<const char *> names)
{
    COMPtr<IContainer> container;
    CreateContainer(container.put());
    for (const char *name : names)
    {
        COMPtr<Place> place(new Place(name));
        container->Append(static_cast<IObjectCommands *>(place.get()));
    }
    return container;
}

// Reads the container itself, not the dialog. An item without the naming interface appears as "?".
std::vector<std::string> Names(IContainer *container)
{
    std::vector<std::string> names;
    DWORD count = 0;
    container->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<INameableObject> named;
        container->GetItemAs(i, INameableObject::iid, named.putVoid());
        names.push_back(named ? named->GetName()->narrow() : "?");
    }
    return names;
}

QListWidget *List(TDialog &dialog)
{
    return qobject_cast<QListWidget *>(dialog.GetDlgItemWidget(ObjectsDialogId::List));
}

// Reads the texts from the widget on each call, so it shows additions and deletions that OK has
// not applied yet.
std::vector<std::string> Rows(TDialog &dialog)
{
    std::vector<std::string> rows;
    for (int i = 0; i < List(dialog)->count(); ++i)
        rows.push_back(List(dialog)->item(i)->text().toStdString());
    return rows;
}

// Sends the events to the viewport, because that is the child widget in which a Qt item view
// receives the mouse and to which visualItemRect refers. For a double click the plain click goes
// first and selects the row. The row must exist.
void ClickRow(TDialog &dialog, int row, bool twice = false)
{
    QListWidget *list = List(dialog);
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

class ObjectsDialogTest : public DialogTest
{
public:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_NE(TestFramework(), nullptr);
        // Comes after the framework check, since registering needs the object factory.
        RegisterPlaceClasses();
    }
    using DialogTest::owner;
    using DialogTest::script;
};

// Each case works the list dialog, closes it with the given button and checks four things: the
// answer of the run, the modal result, the names left in the container and that every queued step
// was used.
TEST_F(ObjectsDialogTest, TheListAppliesItsAdditionsAndDeletionsOnOkOnly)
{
    struct Case
    {
        const char *name;
        GUID category;
        // Works the list dialog (the new-object dialog's step, when one is asked, comes after it).
        std::function<void(TDialog &)> work;
        // Null when no second dialog is expected; then no step is queued for one.
        std::function<void(TDialog &)> newObject;
        // The button that closes the list dialog, and so also the modal result expected of it.
        int button;
        std::vector<std::string> rowsBefore;
        std::vector<std::string> names;
        // What the run answers: whether the show's objects changed.
        bool changed;
    };
    const Case cases[] = {
        {"Add with one class adds at once, selects it and runs its edit command",
         kOneClass,
         [](TDialog &d) {
             // The new place arrives as "New position" and gains " (edited)" from command 0. With
             // Front at row 0 and Back at row 1, it is selected at row 2.
             ClickButton(d, ObjectsDialogId::Add);
             EXPECT_EQ(Rows(d), (std::vector<std::string>{"Front", "Back", "New position (edited)"}));
             EXPECT_EQ(List(d)->currentRow(), 2);
         },
         nullptr,
         IDOK,
         {},
         {"Front", "Back", "New position (edited)"},
         true},
        {"Add then Delete, then OK: the container does not gain it",
         kOneClass,
         [](TDialog &d) {
             ClickButton(d, ObjectsDialogId::Add);
             // No click on a row is needed, because Add leaves the new row selected. The deletion
             // cancels the pending addition, so the run answers that nothing changed.
             ClickButton(d, ObjectsDialogId::Delete);
             EXPECT_EQ(Rows(d), (std::vector<std::string>{"Front", "Back"}));
         },
         nullptr,
         IDOK,
         {},
         {"Front", "Back"},
         false},
        {"Delete, then Cancel: the object stays",
         kOneClass,
         [](TDialog &d) {
             // The row disappears from the list at once, but the container is not touched until
             // OK, which is why both names are still expected after Cancel.
             ClickRow(d, 0);
             ClickButton(d, ObjectsDialogId::Delete);
             EXPECT_EQ(Rows(d), (std::vector<std::string>{"Back"}));
         },
         nullptr,
         IDCANCEL,
         {},
         {"Front", "Back"},
         false},
        {"Delete, then OK: the object goes",
         kOneClass,
         [](TDialog &d) {
             ClickRow(d, 1);
             ClickButton(d, ObjectsDialogId::Delete);
         },
         nullptr,
         IDOK,
         {},
         {"Front"},
         true},
        {"Delete without a selection does nothing",
         kOneClass,
         [](TDialog &d) { ClickButton(d, ObjectsDialogId::Delete); },
         nullptr,
         IDOK,
         {},
         {"Front", "Back"},
         false},
        {"a double click renames through the object's command, and Cancel keeps the new name",
         kOneClass,
         [](TDialog &d) {
             // The command works on the object itself, not on the dialog's pending list. Cancel
             // therefore cannot take the new name back, and the run answers true although it was
             // cancelled.
             ClickRow(d, 1, true);
             EXPECT_EQ(Rows(d), (std::vector<std::string>{"Front", "Back (edited)"}));
         },
         nullptr,
         IDCANCEL,
         {},
         {"Front", "Back (edited)"},
         true},
        {"Add in a category without classes does nothing",
         kNoClass,
         [](TDialog &d) { ClickButton(d, ObjectsDialogId::Add); },
         nullptr,
         IDOK,
         {},
         {"Front", "Back"},
         false},
        {"Add with two classes asks which: the second makes a lamp place",
         kTwoClasses,
         [](TDialog &d) { ClickButton(d, ObjectsDialogId::Add); },
         [](TDialog &d) {
             ASSERT_EQ(d.GetChildren().size(), 2u);
             // The button of class number i has the id FirstClass + i, so the two classes are
             // found at FirstClass and FirstClass + 1.
             auto *first =
                 qobject_cast<QRadioButton *>(d.ChildWithId(NewObjectDialogId::FirstClass)->GetWidget());
             auto *second =
                 qobject_cast<QRadioButton *>(d.ChildWithId(NewObjectDialogId::FirstClass + 1)->GetWidget());
             ASSERT_NE(first, nullptr);
             ASSERT_NE(second, nullptr);
             EXPECT_EQ(first->text().toStdString(), "Position");
             EXPECT_EQ(second->text().toStdString(), "Lamp place");
             // Neither class is chosen beforehand; this is what makes OK without a click add
             // nothing in the next case.
             EXPECT_FALSE(first->isChecked());
             EXPECT_FALSE(second->isChecked());
             // On the button's circle, as a user clicks it.
             QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(8, second->height() / 2));
             EXPECT_TRUE(second->isChecked());
             ClickButton(d, IDOK);
         },
         IDOK,
         {},
         {"Front", "Back", "New lamp place (edited)"},
         true},
        {"OK of the new-object dialog without a choice adds nothing",
         kTwoClasses,
         [](TDialog &d) { ClickButton(d, ObjectsDialogId::Add); },
         [](TDialog &d) { ClickButton(d, IDOK); },
         IDOK,
         {},
         {"Front", "Back"},
         false},
        {"Cancel of the new-object dialog adds nothing",
         kTwoClasses,
         [](TDialog &d) { ClickButton(d, ObjectsDialogId::Add); },
         [](TDialog &d) { ClickButton(d, IDCANCEL); },
         IDOK,
         {},
         {"Front", "Back"},
         false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, as the cases delete and rename places.
        COMPtr<IContainer> places = Places({"Front", "Back"});
        // Any object will do as the context, since only its address is compared later.
        COMPtr<IUnknown> show(static_cast<IObjectCommands *>(new Place("the show")));
        PlaceClass::lastContext = nullptr;
        int result = 0;
        // The step runs inside RunObjectsDialog below, while the locals it captures by reference
        // still exist.
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetWidget()->windowTitle().toStdString(), "Positions");
            EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Front", "Back"}));
            c.work(dialog);
            ClickButton(dialog, c.button);
            // Read here, while the step still has the dialog at hand.
            result = dialog.GetModalResult();
        });
        // The new-object dialog runs inside the list dialog's step and takes the next step.
        if (c.newObject)
            script.WorkDialog([&c](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog));
                c.newObject(dialog);
            });
        EXPECT_EQ(RunObjectsDialog(&owner, places.get(), "Positions", kPlaceNameId, c.category, show.get()),
                  c.changed);
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(Names(places.get()), c.names);
        // Only the case that adds one place and keeps it meets both conditions. The one that adds
        // and then deletes ends with two names and is not checked here.
        if (c.category == kOneClass && c.names.size() == 3)
        {
            EXPECT_EQ(PlaceClass::lastContext, show.get()) << "the class object was handed the context";
        }
        EXPECT_TRUE(script.Finished());
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// The answer tells only OK from Cancel: OK with nothing chosen answers true and sets the object to
// null, so a caller has to check both.
TEST_F(ObjectsDialogTest, TheChooserGivesTheChosenObjectOnOk)
{
    struct Case
    {
        const char *name;
        std::initializer_list<const char *> places;
        // The box starts at index -1 and each press moves one entry down, so two presses reach
        // index 1, "Back".
        int downPresses; // -1: a name typed into the box
        int button;
        bool answer;
        // Index into the container, counted from 0.
        int chosen; // -1: none
    };
    const Case cases[] = {
        {"an empty container: OK gives no object", {}, 0, IDOK, true, -1},
        {"an empty container: Cancel", {}, 0, IDCANCEL, false, -1},
        {"the second name", {"Front", "Back", "Side"}, 2, IDOK, true, 1},
        {"nothing chosen", {"Front", "Back"}, 0, IDOK, true, -1},
        {"a typed name chooses nothing", {"Front", "Back"}, -1, IDOK, true, -1},
        {"Cancel after choosing", {"Front", "Back"}, 1, IDCANCEL, false, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        COMPtr<IContainer> places = Places(c.places);
        script.WorkDialog([&c](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            EXPECT_EQ(dialog.GetWidget()->windowTitle().toStdString(), "Set Selected Channel Profile");
            EXPECT_EQ(dialog.GetDlgItemText(ChooseObjectDialogId::Label), "Profile: ");
            auto *list = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(ChooseObjectDialogId::Objects));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->count(), int(c.places.size()));
            int i = 0;
            for (const char *place : c.places)
                EXPECT_EQ(list->itemText(i++).toStdString(), place);
            EXPECT_EQ(list->currentIndex(), -1) << "nothing is chosen at first";
            ASSERT_TRUE(FocusItem(dialog, ChooseObjectDialogId::Objects));
            if (c.downPresses < 0)
            {
                // Matches none of the places. The key loop below does not run for -1, so the typed
                // text is all the box gets.
                ASSERT_TRUE(TypeInto(dialog, ChooseObjectDialogId::Objects, "Balcony"));
            }
            for (int press = 0; press < c.downPresses; ++press)
                ASSERT_TRUE(Strike({Press(Qt::Key_Down)}));
            ClickButton(dialog, c.button);
        });
        // Starts with an object instead of null, so that OK without a choice is seen to clear it
        // and Cancel to leave it.
        COMPtr<IUnknown> chosen(static_cast<IObjectCommands *>(new Place("before")));
        // This second reference keeps the first object alive, so its address cannot be reused by
        // another object and make the comparison pass by chance.
        COMPtr<IUnknown> before = chosen;
        EXPECT_EQ(
            RunChooseObjectDialog(&owner, "Set Selected Channel Profile", "Profile: ", places.get(), chosen),
            c.answer);
        if (!c.answer)
        {
            EXPECT_EQ(chosen.get(), before.get()) << "Cancel leaves the caller's object";
        }
        else if (c.chosen < 0)
        {
            EXPECT_EQ(chosen.get(), nullptr);
        }
        else
        {
            COMPtr<IUnknown> expected;
            places->GetItem(static_cast<DWORD>(c.chosen), expected.put());
            // Compares addresses: the chooser has to give the very object of the container, not an
            // equal one.
            EXPECT_EQ(chosen.get(), expected.get());
        }
    }
    EXPECT_TRUE(script.Surprises().empty()) << script.Surprises().front();
}

// The match is on the whole name and on case: "front" does not find "Front", nor does "Front "
// with a space at the end.
TEST_F(ObjectsDialogTest, ContainerHasNameOnlyForAnExactName)
{
    struct Case
    {
        std::initializer_list<const char *> places;
        const char *name;
        bool has;
    };
    const Case cases[] = {
        {{}, "Front", false},         {{"Front", "Back"}, "Front", true}, {{"Front", "Back"}, "front", false},
        {{"Front"}, "Front ", false}, {{"Front", "Back"}, "Back", true},  {{"Front"}, "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContainerHasName(Places(c.places).get(), c.name), c.has) << c.name;
    // A null container counts as one without names.
    EXPECT_FALSE(ContainerHasName(nullptr, "Front"));
}

// Saves one picture of each dialog. The list dialog and the new-object dialog come from a single
// run, the second opened by Add in the first; both are cancelled, so the chooser afterwards still
// has the three places.
TEST_F(ObjectsDialogTest, ThePicturesOfTheDialogs)
{
    COMPtr<IContainer> places = Places({"Front of house", "Balcony rail", "Stage left boom"});
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ClickRow(dialog, 1);
        EXPECT_TRUE(SavePicture(dialog, "objects-dialog.png"));
        ClickButton(dialog, ObjectsDialogId::Add);
        ClickButton(dialog, IDCANCEL);
    });
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_NE(dialog.ChildWithId(NewObjectDialogId::FirstClass), nullptr);
        QWidget *first = dialog.ChildWithId(NewObjectDialogId::FirstClass)->GetWidget();
        // Eight pixels from the left edge and at half height, the click lands on the button's
        // circle.
        QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(8, first->height() / 2));
        EXPECT_TRUE(SavePicture(dialog, "new-object-dialog.png"));
        ClickButton(dialog, IDCANCEL);
    });
    // The context can be null because the new-object dialog is cancelled and no class object has
    // to create anything.
    RunObjectsDialog(&owner, places.get(), "Positions", kPlaceNameId, kTwoClasses, nullptr);
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(FocusItem(dialog, ChooseObjectDialogId::Objects));
        // Two presses from no choice reach the second entry, "Balcony rail", so OK must give an
        // object.
        ASSERT_TRUE(Strike({Press(Qt::Key_Down), Press(Qt::Key_Down)}));
        EXPECT_TRUE(SavePicture(dialog, "choose-object-dialog.png"));
        ClickButton(dialog, IDOK);
    });
    COMPtr<IUnknown> chosen;
    EXPECT_TRUE(RunChooseObjectDialog(&owner, "Kestrane", "Position:", places.get(), chosen));
    EXPECT_NE(chosen.get(), nullptr);
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace
