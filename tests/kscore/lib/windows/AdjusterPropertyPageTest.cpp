// The property page of adjusters over two objects of the show, inside a property sheet: rows from what
// the objects describe, what the user changes written to both as one properties action when the sheet is
// applied, and everything put back when it is cancelled.

#include "kscore/lib/windows/AdjusterPropertyPage.h"
#include "kscore/lib/adjust/AdjusterFactory.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "tests/kscore/lib/adjust/AdjustTestSupport.h"
#include "tests/kscore/lib/windows/AdjusterWindowTestSupport.h"
#include "tests/platform/owl/Typing.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <functional>
#include <string>

namespace {
// SetUp stores the properties under these ids, and Values reads them back by the same ids.
constexpr DWORD kNameProperty = 1;
constexpr DWORD kLevelProperty = 2;
constexpr DWORD kLockedProperty = 1000;
constexpr DWORD kStringClass = 0x80140003;
constexpr DWORD kIntClass = 0x80140001;
constexpr DWORD kBoolClass = 0x80140002;

// The show document's adjuster factory; the document supplies its IUnknown.
class DocumentFactory final : public AdjusterFactory
{
public:
    // Each request is refused, and the out pointer is cleared first so that the caller is not left
    // with an old value in it.
    HRESULT QueryInterface(REFIID, void **out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is fixed because the factory is a plain member of the test fixture, which a
    // Release must not delete.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

// Two fixtures of the same name at different levels, both unlocked.
class AdjusterPropertyPageTest : public AdjusterWindowTest
{
protected:
    void SetUp() override
    {
        AdjusterWindowTest::SetUp();
        // Names and locks agree while the levels, 40 and 200, differ, so the rows cover both
        // shared values and one with no common value to show.
        for (auto [label, level] : {std::pair{"first", 40u}, std::pair{"second", 200u}})
        {
            COMPtr<PropertyObject> object(new PropertyObject(label));
            object->Add(
                {kNameProperty, PropertyValue::OfString("Spot"), "Name", kStringClass, kAdjusterEditKind});
            object->Add({kLevelProperty, PropertyValue::OfInt32(static_cast<LONG>(level)), "Level", kIntClass,
                         kAdjusterEditKind, &levelRange});
            object->Add(
                {kLockedProperty, PropertyValue::OfInt32(0), "Locked", kBoolClass, kAdjusterCheckBoxKind});
            // The page is given objects; fixtures holds the same two by their own type and in the
            // same order, so Values can read them without the page.
            objects.Add(object.get());
            fixtures.push_back(object);
        }
    }

    // Runs a sheet with the page over both fixtures; the step works it.
    int RunSheet(const std::function<void(KSPropertySheet &, AdjusterPropertyPage &)> &step)
    {
        // The sheet and its page are new on each call, but the history and the fixtures stay, so a
        // run starts from what the one before it left.
        KSPropertySheet sheet(&frame, "Fixtures", history.get(), ORX::String("Fixture Properties"));
        // The page records into the sheet's composite action rather than straight into the
        // history, which lets the sheet put its changes there as one step.
        auto *page = AdjusterPropertyPage::Make(&sheet, "Details", nullptr, "Modify fixtures",
                                                sheet.GetCompositeAction(), &factory, objects);
        // Execute returns only when the dialog has ended, so the step is handed to the script
        // beforehand, and the step itself has to close the sheet.
        script.WorkDialog([&](TDialog &) {
            // The steps that type need the keyboard focus, which a control gets only in the active
            // window.
            ASSERT_TRUE(ShowAndActivate(sheet));
            step(sheet, *page);
        });
        return sheet.Execute();
    }
    static void TypeInto(AdjusterPropertyPage &page, std::size_t row, const char *text)
    {
        ASSERT_TRUE(Focus(page.GetForm().GetControl(row)->GetControlWindow()));
        // Ctrl+A selects the old text so that the typing replaces it, and Tab then leaves the
        // field.
        ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Type(text), Press(Qt::Key_Tab)}));
    }
    static void Click(TDialog &sheet, int id)
    {
        QTest::mouseClick(sheet.GetDlgItemWidget(id), Qt::LeftButton);
    }
    static void ClickApply(TDialog &sheet)
    {
        // The button is found by its exact label, ampersand included; with another label nothing
        // would be clicked.
        for (QPushButton *button : sheet.GetWidget()->findChildren<QPushButton *>())
            if (button->text() == "&Apply")
                QTest::mouseClick(button, Qt::LeftButton);
    }
    // Joins the property's value in each fixture with a space, in the order SetUp added them: the
    // levels start as "40 200".
    std::string Values(DWORD id)
    {
        std::string text;
        for (const COMPtr<PropertyObject> &object : fixtures)
        {
            const PropertyValue &value = object->Value(id);
            LONG number = 0;
            // Copying the bytes reads the number without requiring the payload to be aligned as a
            // LONG.
            std::memcpy(&number, value.Payload(), sizeof number);
            text += (text.empty() ? "" : " ") +
                    (value.Code() == BinStruct::String ? value.AsString().narrow() : std::to_string(number));
        }
        return text;
    }

    // The level properties are given the address of this string. It is declared before objects and
    // fixtures, so it is destroyed after they let go of them.
    const ORX::String levelRange = "0, 255";
    DocumentFactory factory;
    InterfaceArray<IProperties> objects;
    std::vector<COMPtr<PropertyObject>> fixtures;
    ScriptedModalResponder script;
    // Declared after script, so that the scope ends before the responder it refers to is
    // destroyed.
    ScopedModalResponder scope{script};
};
} // namespace

TEST_F(AdjusterPropertyPageTest, RowsShowWhatTheObjectsShare)
{
    RunSheet([&](KSPropertySheet &sheet, AdjusterPropertyPage &page) {
        AdjusterDialogImpl &form = page.GetForm();
        ASSERT_EQ(form.RowCount(), 3u);
        EXPECT_EQ(form.GetLabel(0)->GetText().narrow(), "Name");
        EXPECT_EQ(form.GetLabel(1)->GetText().narrow(), "Level");
        EXPECT_EQ(form.GetLabel(2)->GetText().narrow(), "Locked");
        EXPECT_EQ(static_cast<TEdit &>(form.GetControl(0)->GetControlWindow()).GetText().narrow(), "Spot");
        EXPECT_EQ(static_cast<TEdit &>(form.GetControl(1)->GetControlWindow()).GetText().narrow(), "")
            << "the levels differ";
        EXPECT_FALSE(form.GetAdjuster(1)->IsValid());
        EXPECT_EQ(static_cast<TCheckBox &>(form.GetControl(2)->GetControlWindow()).GetCheck(),
                  static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(form.GetAdjuster(0)->Site(), static_cast<IAdjusterSite *>(&form))
            << "the page's own adjuster";
        // Without this the modal run would not end and RunSheet would not return.
        sheet.CmCancel();
    });
}

TEST_F(AdjusterPropertyPageTest, OkWritesTheChangedRowsToEveryObjectAsOneStep)
{
    struct Case
    {
        const char *name;
        std::function<void(AdjusterPropertyPage &)> edit;
        const char *names;
        const char *levels;
        const char *locks;
    };
    // The three strings are what Values must give after OK. The typed 300 lies above the range 0
    // to 255, so both objects get 255. Where the level row is left alone its field is empty, and
    // 40 and 200 must survive that.
    const Case cases[] = {
        {"a new name leaves each level as it was", [](auto &page) { TypeInto(page, 0, "Wash"); }, "Wash Wash",
         "40 200", "0 0"},
        {"a level typed for both", [](auto &page) { TypeInto(page, 1, "300"); }, "Spot Spot", "255 255",
         "0 0"},
        {"a lock clicked for both",
         [](auto &page) { ClickCheckBox(page.GetForm().GetControl(2)->GetControlWindow()); }, "Spot Spot",
         "40 200", "1 1"},
        {"passing through every row writes nothing",
         [](auto &page) {
             ASSERT_TRUE(Focus(page.GetForm().GetControl(0)->GetControlWindow()));
             // Starting in the first row, three Tabs leave each of the three rows once without
             // changing it.
             ASSERT_TRUE(Strike({Press(Qt::Key_Tab), Press(Qt::Key_Tab), Press(Qt::Key_Tab)}));
         },
         "Spot Spot", "40 200", "0 0"},
    };
    for (const Case &c : cases)
    {
        // Emptied so that the count of steps below covers this case's sheet alone.
        history->Clear();
        const int result = RunSheet([&](KSPropertySheet &sheet, AdjusterPropertyPage &page) {
            c.edit(page);
            Click(sheet, IDOK);
        });
        EXPECT_EQ(result, IDOK) << c.name;
        EXPECT_EQ(Values(kNameProperty), c.names) << c.name;
        EXPECT_EQ(Values(kLevelProperty), c.levels) << c.name;
        EXPECT_EQ(Values(kLockedProperty), c.locks) << c.name;
        // One step is expected even of the case that writes nothing. The count undoes and redoes
        // that step, so the values are again those after OK.
        EXPECT_EQ(UndoSteps(), 1) << c.name;
        ORX::String undoName;
        history->GetUndoName(&undoName);
        // The step bears the title given to the sheet, not the "Modify fixtures" given to the
        // page.
        EXPECT_EQ(undoName, "Fixture Properties") << c.name;
        // The undo is also what resets the shared fixtures for the next case.
        ASSERT_EQ(history->Undo(), S_OK) << c.name;
        EXPECT_EQ(Values(kNameProperty), "Spot Spot") << c.name;
        EXPECT_EQ(Values(kLevelProperty), "40 200") << c.name;
        EXPECT_EQ(Values(kLockedProperty), "0 0") << c.name;
    }
}

TEST_F(AdjusterPropertyPageTest, CancelAfterApplyPutsEverythingBack)
{
    const int result = RunSheet([&](KSPropertySheet &sheet, AdjusterPropertyPage &page) {
        TypeInto(page, 0, "Wash");
        ClickApply(sheet);
        EXPECT_EQ(Values(kNameProperty), "Wash Wash") << "applied";
        // The sheet stays open after Apply, so a second change can be applied on top of the first:
        // the cancel has two applied changes to take back.
        TypeInto(page, 1, "7");
        ClickApply(sheet);
        EXPECT_EQ(Values(kLevelProperty), "7 7") << "applied";
        // This name is typed but not applied, so the cancel has to drop it as well as withdraw
        // "Wash" and 7.
        TypeInto(page, 0, "Profile");
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Values(kNameProperty), "Spot Spot");
    EXPECT_EQ(Values(kLevelProperty), "40 200");
    // The history was empty before the sheet ran, and the applied changes must not remain in it as
    // a step.
    EXPECT_NE(history->CanUndo(), S_OK);
}

TEST_F(AdjusterPropertyPageTest, APageWithoutFactoryOrObjectsHasNoRows)
{
    KSPropertySheet sheet(&frame, "Fixtures", history.get(), ORX::String("Fixture Properties"));
    // Both pages sit in one sheet, and each lacks just one of the two things that rows are made
    // from.
    auto *withoutFactory = AdjusterPropertyPage::Make(&sheet, "A", nullptr, "Modify",
                                                      sheet.GetCompositeAction(), nullptr, objects);
    auto *withoutObjects = AdjusterPropertyPage::Make(
        &sheet, "B", nullptr, "Modify", sheet.GetCompositeAction(), &factory, InterfaceArray<IProperties>());
    script.WorkDialog([&](TDialog &) {
        EXPECT_EQ(withoutFactory->GetForm().RowCount(), 0u);
        EXPECT_EQ(withoutObjects->GetForm().RowCount(), 0u);
        sheet.CmOk();
    });
    EXPECT_EQ(sheet.Execute(), IDOK);
    EXPECT_EQ(Values(kNameProperty), "Spot Spot");
}

TEST_F(AdjusterPropertyPageTest, ASheetRunAgainShowsEachRowOnce)
{
    KSPropertySheet sheet(&frame, "Fixtures", history.get(), ORX::String("Fixture Properties"));
    // This page takes the history itself as its action; both runs are cancelled, so only the rows
    // matter here.
    auto *page = AdjusterPropertyPage::Make(&sheet, "Details", nullptr, "Modify fixtures", history.get(),
                                            &factory, objects);
    for (int run = 1; run <= 2; ++run)
    {
        script.WorkDialog([&](TDialog &) {
            // Rows added again on the second run, without the first ones going, would make six.
            EXPECT_EQ(page->GetForm().RowCount(), 3u) << "run " << run;
            sheet.CmCancel();
        });
        EXPECT_EQ(sheet.Execute(), IDCANCEL) << "run " << run;
    }
}
