// A text box of the plan under the selection tool, right-clicked through the X server: its own menu has the
// one entry "Edit Text...", which opens the Edit Text dialog on the box's text; OK takes the typed text,
// Cancel or a dismissed menu leaves it, and a right click beside the box shows the plan's menu instead.
// The menu and the dialog it opened, both as the screen shows them, are left in build/artifacts/
// (text-item-menu.png, text-item-edit-text.png).

#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/EditTextDialog.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/TextItem.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TGadgetWindow.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/plan/PlanTestSupport.h"
#include "tests/kscore/views/PointerScript.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr double kTextMenuPixel = 0.0254 / 96.0;
// 40 pixels to the metre.
constexpr double kTextMenuScale = 40.0 * kTextMenuPixel;

class TextItemMenuTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        plan.AddLayer("Stage", 0xFF000000);
        text = Make<TextItem>();
        text->SetText("Stage left");
        text->PointsMutable() = {{-3.0, 2.5}, {-0.5, 1.5}};
        plan.AddItem(text.get(), false);
        frame = std::make_unique<TWindow>(nullptr, "Plan text");
        control = new DrawingControl(nullptr, &plan, frame.get());
        ASSERT_TRUE(frame->Create());
        frame->MoveWindow(40, 40, 520, 440, true);
        control->MoveWindow(0, 0, 500, 400, true);
        frame->Show(SW_SHOW);
        frame->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return frame->GetWidget()->isActiveWindow(); }, 20000));
        pane = control->GetPane();
        ASSERT_TRUE(RunUntil([this] { return pane->GetClientRect().Width() > 400; }));
        canvas = pane->GetScreenCanvas();
        ASSERT_NE(canvas, nullptr);
        canvas->SetPixelSize(kTextMenuPixel, kTextMenuPixel);
        canvas->SetScale(kTextMenuScale, {0.0, 0.0});
        // The selection tool, the palette's first button, chosen with the mouse.
        TGadget *selection =
            control->GetToolBar()->GadgetWithId(static_cast<int>(DrawingControl::kFirstPaletteCommand));
        ASSERT_NE(selection, nullptr);
        const TRect bounds = selection->GetBounds();
        ASSERT_TRUE(
            ClickThroughServer(control->GetToolBar()->GetWidget(),
                               QPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2)));
        ASSERT_TRUE(RunUntil([this] { return control->GetStatusText(1).narrow() == "Selection tool"; }));
    }
    void TearDown() override { frame.reset(); }

    QWidget *Widget() const { return pane->GetWidget(); }
    QPoint Where(Point p) const { return {canvas->WorldToDeviceX(p.x), canvas->WorldToDeviceY(p.y)}; }
    // Inside the text box, and well beside it.
    QPoint OnText() const { return Where({-1.75, 2.0}); }
    QPoint BesideText() const { return Where({2.5, -2.5}); }

    LayeredDrawing plan;
    COMPtr<TextItem> text;
    std::unique_ptr<TWindow> frame;
    DrawingControl *control = nullptr;
    DrawingPane *pane = nullptr;
    ScreenCanvess *canvas = nullptr;
};

bool SaveTextMenuPicture(QWidget *widget, const char *name)
{
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    return widget && widget->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/" + name + ".png");
}

std::vector<std::string> MenuEntries(const TPopupMenu &menu)
{
    std::vector<std::string> entries;
    for (const TPopupMenu::Item &item : menu.GetItems())
        entries.push_back(std::to_string(item.id) + " " + item.text.narrow());
    return entries;
}
} // namespace

TEST_F(TextItemMenuTest, TheMenusOneEntryOpensEditTextAndOkTakesTheTypedText)
{
    struct Case
    {
        const char *name;
        bool onText;
        // The entry chosen from the menu (0: dismissed).
        UINT choice;
        // The dialog's button, when the dialog opens.
        int button;
        const char *after;
    };
    const Case cases[] = {
        {"Edit Text..., typed and OK", true, DrawingPane::kEditTextCommand, IDOK, "Stage right"},
        {"Edit Text..., typed and Cancel", true, DrawingPane::kEditTextCommand, IDCANCEL, "Stage right"},
        {"the menu dismissed", true, 0, 0, "Stage right"},
        {"beside the box: the plan's menu", false, 0, 0, "Stage right"},
    };
    for (const Case &c : cases)
    {
        ScriptedModalResponder script;
        ScopedModalResponder scope(script);
        script.ChooseMenuItem(c.choice);
        if (c.button)
        {
            script.WorkDialog([&c, this](TDialog &dialog) {
                ASSERT_TRUE(ShowAndActivate(dialog));
                EXPECT_EQ(dialog.GetCaption(), "Edit Text") << c.name;
                auto *box = qobject_cast<QPlainTextEdit *>(dialog.GetDlgItemWidget(EditTextDialogId::Text));
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->toPlainText().toStdString(), text->Text().narrow()) << c.name;
                ASSERT_TRUE(FocusItem(dialog, EditTextDialogId::Text));
                ASSERT_TRUE(Strike({Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete)}));
                ASSERT_TRUE(Strike({Type(c.button == IDOK ? "Stage right" : "Wing")}));
                ClickButton(dialog, c.button);
            });
        }
        ASSERT_TRUE(ClickThroughServer(Widget(), c.onText ? OnText() : BesideText(), 3)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return script.Finished() && !script.PopupMenus().empty(); })) << c.name;
        ASSERT_EQ(script.PopupMenus().size(), 1u) << c.name;
        const std::vector<std::string> entries = MenuEntries(script.PopupMenus().front());
        if (c.onText)
        {
            EXPECT_EQ(entries, (std::vector<std::string>{"100 Edit Text..."})) << c.name;
        }
        else
        {
            EXPECT_EQ(std::count(entries.begin(), entries.end(), "100 Edit Text..."), 0) << c.name;
            EXPECT_FALSE(entries.empty()) << c.name;
        }
        EXPECT_EQ(script.Dialogs().size(), c.button ? 1u : 0u) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name << ": " << script.Surprises().front();
        EXPECT_EQ(text->Text().narrow(), c.after) << c.name;
    }
}

// No scripted answers: the menu the right click opens and the dialog its entry opens are the real windows,
// worked with the keys through the X server.
TEST_F(TextItemMenuTest, TheRealMenuShowsItsEntryAndItsDialogAtTheClick)
{
    const QPoint click = Widget()->mapToGlobal(OnText());
    std::string menuText;
    bool menuSaved = false;
    bool dialogSaved = false;
    const auto openMenu = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return false;
        for (QAction *action : menu->actions())
            menuText += action->text().toStdString() + ";";
        menuSaved = SaveTextMenuPicture(menu, "text-item-menu");
        return true;
    };
    // The dialog takes the Escape only once it has the keyboard: on a loaded machine the key could come
    // while it was shown but not yet active, and went to the plan.
    const auto openDialog = [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || dialog->windowTitle() != "Edit Text" ||
            QApplication::activeWindow() != dialog)
            return false;
        dialogSaved = SaveTextMenuPicture(dialog, "text-item-edit-text");
        return true;
    };
    // A dialog or menu left open by a lost key fails the test instead of holding it in its loop.
    HangGuard guard(40000);
    HangGuard menuGuard(40000, HangGuard::kPopup);
    // Keys that came before the menu took the keyboard went to the plan, and the menu stays open.
    const auto menuStays = [] { return QApplication::activePopupWidget() != nullptr; };
    PointerScript pointer({
        {{"mousemove", QString::number(click.x()), QString::number(click.y()), "click", "3"},
         openMenu,
         "the text box's menu"},
        {{"key", "Down", "Return"}, openDialog, "the Edit Text dialog", menuStays},
        {{"key", "Escape"}, [] { return QApplication::activeModalWidget() == nullptr; }, "the dialog closed"},
    });
    ASSERT_TRUE(RunUntil([&] { return pointer.Finished(); }, 30000)) << pointer.Waiting();
    EXPECT_EQ(menuText, "Edit Text...;");
    EXPECT_TRUE(menuSaved);
    EXPECT_TRUE(dialogSaved);
    EXPECT_EQ(text->Text().narrow(), "Stage left") << "Escape cancelled the dialog";
    EXPECT_TRUE(text->IsSelected()) << "the right click selected the box";
}
