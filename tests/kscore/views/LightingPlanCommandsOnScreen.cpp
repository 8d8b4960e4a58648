// The lighting plan view's commands on the X server, the view made by its class as the framework makes it
// and hosted in a site: the menu tree the main frame builds for the view's context (the "Lighting Plan"
// menu in order, Send and Arrange greyed, the File and Edit entries with their keys), and the commands run
// as a menu click runs them: Layer Options... opens the layer options over the main window, the marker and
// move commands take the point dialog's typed values, align, zoom, redraw and renumber act on the pane and
// the selection, Patch and Unpatch channels hand over only the selected channel tags, Print and Print
// Preview print the whole plan (or the selection) in page tiles and refuse a plan of more pages than a
// printout may have with the count, or none (nothing selected), saying so, and asking whether Print is
// offered takes the printer's page setup into the plan. The side panel is 40 average characters of the
// library's font wide; the palette's grid button opens the grid setup on the view's two spacings. Pictures
// land in build/artifacts/ (lighting-plan-command-*.png).

#include "host/contexts/CommandsInEffect.h"
#include "host/contexts/ZAFContextClass.h"
#include "host/menus/Menu.h"
#include "host/printing/PrintPreview.h"
#include "host/printing/ZAFPrinter.h"
#include "kscore/dialogs/RenumberFixturesDlg.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/FixtureClass.h"
#include "kscore/module/ShowPlanDialogs.h"
#include "kscore/module/ShowViewClasses.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/FixtureLibraryPane.h"
#include "kscore/plan/LayerOptionsDialog.h"
#include "kscore/plan/LightItems.h"
#include "kscore/plan/LightingPlanCommands.h"
#include "kscore/plan/LightingPlanView.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/PointDialog.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/SetupGridDialog.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/FixtureTags.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TGadgetWindow.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/WindowHandles.h"
#include "tests/common/EnableRecorder.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/zaf/client/TstDocument.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/windows/ClientSite.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Print and Print Preview are sent by these ids straight to the view's command handler, while
// Print Selection is run through its path in the view's menu, so both ways into the view are
// covered.
constexpr DWORD kFilePrint = 0x800E0006;
constexpr DWORD kFilePrintPreview = 0x800E0007;
// The plot scale 1:50.
constexpr DWORD kOneToFifty = 7;

// Runs the command through the shell and gathers its standard output until the pipe ends. A pipe
// that can't be opened gives an empty string and the exit status is dropped, so a caller has to
// judge success from the text alone.
std::string RunCommand(const std::string &command)
{
    std::string out;
    if (FILE *pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, read);
        ::pclose(pipe);
    }
    return out;
}

// Gives -1 when pdfinfo prints no "Pages:" line, as for a file that was never written, since its
// error output is thrown away. The tests expect at least one page, so -1 can't pass for a match.
// The 6 steps over "Pages:", and std::stoi skips the blanks after it and stops at the line's end.
int PdfPageCount(const std::string &path)
{
    const std::string info = RunCommand("pdfinfo '" + path + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Pages of width by height metres laid on whole pages from the origin (0, 0) over the area.
int TiledPages(const WorldRect &area, double width, double height)
{
    // The left edge is rounded down to a page border and the right edge up, so an area starting
    // inside a page takes that whole page, and one ending exactly on a border adds none. From 0 to
    // 20 m in pages of 9.5 m, 20 / 9.5 is 2.1, which gives 3 - 0 = 3 columns.
    const long columns = std::lround(std::ceil(area.right / width) - std::floor(area.left / width));
    // World y grows upwards, so the top is the larger value and the one rounded up. From 0.5 to 5
    // m in pages 13.85 m high, the ceiling is 1 and the floor 0: one row.
    const long rows = std::lround(std::ceil(area.top / height) - std::floor(area.bottom / height));
    return static_cast<int>(columns * rows);
}

// A fixture type with a single attribute given an implementation, the intensity, and a name. The
// returned pointer holds the reference, and the test class keeps it in a member because fixtures
// are added with the bare pointer to it.
COMPtr<FixtureClass> PlanType(const char *name)
{
    COMPtr<FixtureClass> type(new FixtureClass(0, 1));
    type->Attributes().Slot(kAttributeIntensity)->impl = kImpl8;
    type->Attributes().AssignByteOffsets();
    type->Name().SetText(ORX::String(name), true);
    return type;
}

// The children of a menu as the menu shows them: texts without their "&", "-" for a separator.
std::vector<std::string> Shown(const Menu &menu)
{
    std::vector<std::string> names;
    for (MenuItem *item = menu.First(); item; item = item->NextItem())
        names.push_back(item->Kind() == MenuItem::SeparatorKind ? "-" : item->DisplayName().narrow());
    return names;
}

// Holds one show with its lighting plan view on the screen, and the helpers that run commands on
// it. A test changes the plan through Plan(), runs a command through Run() or RunWithPoint(), then
// reads the result from the plan, the pane, the undo history or the printed file. SetUp builds the
// chain from main window and printer to view class, view, host and site, and TearDown takes it
// apart.
class LightingPlanCommandsTest : public OwlTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        // The tests type keys, click and wait for a window to become active, which needs a real X
        // connection; under another Qt platform the set-up stops here.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        InstallLightItems();
        InstallPlanDialogs();
        show = NewShow();
        ASSERT_TRUE(show);
        ASSERT_EQ(show->GetUndoHistory(history.put()), S_OK);
        ASSERT_TRUE(main.Create());
        // Dialogs opened by the commands are expected to have this window as their parent, which
        // the layer options test compares by address.
        Application().SetMainWindow(&main);
        // Print jobs go to a file in the test's own temporary folder, so a test can count the
        // pages of a job or see that none was made.
        printer.SetOutputFile(ORX::String(Pdf()));
        TPrintDialog::TData &data = printer.GetSetup();
        // Sizes are in hundredths of a millimetre: 21000 by 29700 is A4, and a margin of 1000 is
        // 10 mm. What is left, 190 by 277 mm, becomes 9.5 by 13.85 m of plan at 1:50, the page
        // size the printing tests count with.
        data.PageSetupFlags = PSD_MARGINS;
        data.PaperSize = TPoint(21000, 29700);
        data.MinMargin = TRect(0, 0, 0, 0);
        data.Margin = TRect(1000, 1000, 1000, 1000);
        // The application's printing service and main window, which the view takes when it is made.
        application().printer = COMPtr<IZAFPrinter>(new ZAFPrinter(&Application(), printer));
        application().mainWindow = main.GetHandle();

        // The view class as the core's entry makes it, and a view of the show from it in a site.
        const auto classes = EntryViewClasses();
        // The position in the list is also the number CreateEntryViewClass takes, so the class is
        // looked up by name and then made by its index. Without a match viewClass stays empty and
        // the check after the loop ends the set-up.
        for (std::size_t i = 0; i < classes.size(); ++i)
            if (std::string(classes[i].name) == "Lighting Plan")
                viewClass = COMPtr<IDocViewClass>(CreateEntryViewClass(i), IDocViewClass::iid);
        ASSERT_TRUE(viewClass);
        ASSERT_EQ(viewClass->CreateView(Document(), docView.put()), S_OK);
        // The view is created through its document interface and asked here for its window
        // interface, which is what a site can host.
        COMPtr<IClientWindow> client = QueryAs<IClientWindow>(docView.get());
        ASSERT_TRUE(client);
        host = std::make_unique<TWindow>(nullptr, "Lighting plan");
        host->Attr.W = 1100;
        host->Attr.H = 640;
        ASSERT_TRUE(host->Create());
        site = new WindowSite(host.get(), nullptr);
        site->Attr.Style = WS_CHILD | WS_VISIBLE;
        site->Attr.W = 1100;
        site->Attr.H = 640;
        ASSERT_TRUE(site->Create());
        // The site has its own window before the client is attached, and HostedWindow is read only
        // afterwards, because the view's window is reached through the site that hosts it.
        site->AttachClientWindow(client.get());
        view = dynamic_cast<LightingPlanView *>(site->HostedWindow());
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->Control());
        site->ActivateHostedView();
        host->Show(SW_SHOW);
        QWidget *window = host->GetWidget();
        window->activateWindow();
        // Activation and layout come back from the window system later, so the set-up waits for
        // both. A pane wider than 300 pixels shows that the view has been laid out, which the
        // tests on zoom and toolbar clicks depend on.
        ASSERT_TRUE(RunUntil([&] { return window->isActiveWindow() && Pane().GetClientRect().Width() > 300; },
                             20000));
        // Whatever the set-up left in the history is dropped, so an undo step found later comes
        // from the test itself.
        history->Clear();
    }
    // The application object is not a member of this class, so what it holds of this test, the
    // printing service and the main window's handle, is cleared first. The window goes before the
    // view and the view before its class. The main window is a member and dies after this method,
    // so the OWL application must forget it here.
    void TearDown() override
    {
        application().printer.reset();
        application().mainWindow = nullptr;
        host.reset();
        docView.reset();
        viewClass.reset();
        Application().ForgetMainWindow(&main);
        Shutdown();
    }

    static doctest::FakeApplication &application() { return tstdoc::Application(); }
    // The last document made, taken to be the show that the member points to: the view is created
    // on this one, while the tests change the plan through the other.
    IDocument *Document() { return documents.back().get(); }
    // Control() and Pane() follow pointers without a check. They hold from the point where SetUp
    // has checked the view until TearDown resets the host.
    LightingPlanControl &Control() { return *view->Control(); }
    DrawingPane &Pane() { return *Control().GetPane(); }
    LayeredDrawing &Plan() { return *show->Drawing(); }
    std::string Pdf() const { return folder.file("plan.pdf"); }
    std::string UndoName()
    {
        ORX::String name;
        history->GetUndoName(&name);
        return name.narrow();
    }

    // The menu tree and keys the main frame shows while the view's site is the current context.
    CommandsInEffect Effect(IUnknown *context)
    {
        // The menu tree is collected anew on each call and belongs to the returned value, so
        // pointers to its menus and entries are good only as long as the caller keeps that value.
        CommandsInEffect effect;
        EXPECT_EQ(CollectCommandsInEffect(contexts.get(), GetZAFCommandClass(), context, effect), S_OK);
        return effect;
    }
    // The cast names the interface through which the site is passed on as the context.
    IUnknown *SiteContext() { return static_cast<IClientWindowSite *>(site); }
    // The framework command under the path of the view's menu tree; 0 when there is none.
    DWORD CommandAt(const char16_t *path)
    {
        // The path is written with "|" between the levels and without the "&" of the menu texts. A
        // path that isn't found and one that leads to a submenu both end as a null entry, and so
        // as 0.
        CommandsInEffect effect = Effect(SiteContext());
        auto *entry = dynamic_cast<MenuEntry *>(effect.menu->FindItemByPath(path));
        return entry ? entry->CommandId() : 0;
    }
    // The command of the path run as a click on its menu entry runs it.
    void Run(const char16_t *path)
    {
        // A failed ASSERT leaves only this helper, not the test that called it: the failure is
        // recorded and the caller carries on with its own checks.
        const DWORD command = CommandAt(path);
        ASSERT_NE(command, 0u) << ORX::String(path).narrow();
        EXPECT_EQ(GetZAFCommandClass()->ExecuteCommand(command), S_OK);
    }
    // The point dialog of the command, its two values typed and OK clicked.
    void RunWithPoint(const char16_t *path, const char *first, const char *second,
                      std::vector<std::string> *labels = nullptr)
    {
        // A modal dialog keeps Run from returning until it closes, so the work on it is laid down
        // beforehand and done from inside the command. The responder is in force only in the inner
        // block around Run.
        ScriptedModalResponder script;
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            if (labels)
                *labels = {dialog.GetDlgItemText(PointDialogId::FirstLabel).narrow(),
                           dialog.GetDlgItemText(PointDialogId::SecondLabel).narrow()};
            // The first field starts at zero each time the dialog opens, whatever was typed for
            // the command before.
            EXPECT_EQ(dialog.GetDlgItemText(PointDialogId::First).narrow(), "0.000");
            ASSERT_TRUE(TypeInto(dialog, PointDialogId::First, first));
            ASSERT_TRUE(TypeInto(dialog, PointDialogId::Second, second));
            ClickButton(dialog, IDOK);
        });
        {
            ScopedModalResponder scoped(script);
            Run(path);
        }
        EXPECT_TRUE(script.Finished()) << ORX::String(path).narrow();
        EXPECT_TRUE(script.Surprises().empty()) << ORX::String(path).narrow();
    }
    // A fixture of one channel at the point, on the channel (0-based).
    COMPtr<IFixture> AddFixture(DWORD channel, Point at)
    {
        EXPECT_EQ(show->AddFixtures(channel, false, 1, type.get(), {{at.x, at.y}}, ORX::String("Unit"), 0),
                  S_OK);
        // AddFixtures is not asked for the new fixture, so it is taken as the last one in the
        // show's list. This relies on new fixtures being put at the end.
        DWORD count = 0;
        show->GetFixtures()->GetCount(&count);
        COMPtr<IFixture> fixture;
        show->GetFixtures()->GetItemAs(count - 1, IFixture::iid, fixture.putVoid());
        return fixture;
    }
    static DWORD ChannelOf(IFixture *fixture)
    {
        // Only the first compartment is asked. If it sets no number, kNoIndex stays and shows up
        // in the comparison as a channel nobody expected.
        COMPtr<IFixtureComp> light;
        fixture->GetCompartment(0, light.put());
        DWORD channel = kNoIndex;
        light->GetChannelNumber(&channel);
        return channel;
    }
    static DrawingItem *LightItemOf(IFixture *fixture)
    {
        // The result is null when the fixture has no drawing item or one that isn't a DrawingItem,
        // so callers check it before use.
        return dynamic_cast<DrawingItem *>(fixture->GetDrawingItem());
    }
    // This hides the free function of the same name inside the tests, which is why pictures of
    // dialogs are saved with a leading "::". The free one is given the name with its ".png", while
    // this one adds it.
    static bool SavePicture(QWidget *widget, const std::string &name)
    {
        // The window system catches up first, so that the picture is taken after pending changes
        // have arrived.
        SyncWithWindowSystem();
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return widget->grab().save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(name) +
                                   ".png");
    }

    // A bare pointer, set by NewShow in SetUp; the test class does not release it.
    KestraneDocument *show = nullptr;
    COMPtr<IUndoHistory> history;
    TFrameWindow main{nullptr, "Main"};
    TempDir folder{"plancommands"};
    TPrinter printer{&Application()};
    COMPtr<IZAFContextClass> contexts{new ZAFContextClass(&application())};
    COMPtr<IDocViewClass> viewClass;
    COMPtr<IDocView> docView;
    std::unique_ptr<TWindow> host;
    // The site is a child window of the host and the view is the window hosted in it. Both
    // pointers are set in SetUp and must not be used once TearDown has reset the host.
    WindowSite *site = nullptr;
    LightingPlanView *view = nullptr;
    COMPtr<FixtureClass> type = PlanType("Profile");
};

TEST_F(LightingPlanCommandsTest, TheMenuShowsThePlansCommandsInOrderWithSendAndArrangeGreyed)
{
    // Kept for the whole test, because the menu and the entries looked up below are part of it.
    CommandsInEffect effect = Effect(SiteContext());
    auto *plan = dynamic_cast<Menu *>(effect.menu->FindChild(ORX::String("Lighting Plan")));
    ASSERT_TRUE(plan);
    EXPECT_EQ(Shown(*plan), (std::vector<std::string>{"Layer Options...", "-", "Move", "Send", "Align",
                                                      "Marker", "Arrange...", "Fixtures", "-", "Redraw",
                                                      "Zoom In", "Zoom Out", "Zoom All"}));
    // One entry of the menu tree, with the state its command must report and the key it must
    // answer to.
    struct Case
    {
        const char16_t *path;
        bool enabled;
        // The accelerator's modifiers and key; 0 and 0 for none.
        DWORD modifiers;
        DWORD key;
    };
    const Case cases[] = {
        {u"File|Print Selection", true, 0, 0},
        {u"Edit|Select All", true, 1, 'A'},
        {u"Edit|Un-Select All", true, 1, 'U'},
        {u"Lighting Plan|Layer Options...", true, 0, 0},
        {u"Lighting Plan|Move|Relative", true, 0, 0},
        {u"Lighting Plan|Move|Absolute", true, 0, 0},
        {u"Lighting Plan|Send|Back", false, 0, 0},
        {u"Lighting Plan|Send|Front", false, 0, 0},
        {u"Lighting Plan|Align|Vertical", true, 0, 0},
        {u"Lighting Plan|Align|Horizontal", true, 0, 0},
        {u"Lighting Plan|Marker|Clear All", true, 0, 0},
        {u"Lighting Plan|Marker|Set (abs)", true, 0, 0},
        {u"Lighting Plan|Marker|Set (rel)", true, 0, 0},
        {u"Lighting Plan|Marker|Set polar (abs)", true, 0, 0},
        {u"Lighting Plan|Marker|Set polar (rel)", true, 0, 0},
        {u"Lighting Plan|Arrange...", false, 0, 0},
        {u"Lighting Plan|Fixtures|Renumber...", true, 0, 0},
        {u"Lighting Plan|Fixtures|Assign Position...", true, 0, 0},
        {u"Lighting Plan|Fixtures|Patch channels...", true, 0, 0},
        {u"Lighting Plan|Fixtures|Unpatch channels...", true, 0, 0},
        {u"Lighting Plan|Redraw", true, 0, 0},
        {u"Lighting Plan|Zoom In", true, 0, 0},
        {u"Lighting Plan|Zoom Out", true, 0, 0},
        {u"Lighting Plan|Zoom All", true, 0, 0},
    };
    for (const Case &c : cases)
    {
        const std::string name = ORX::String(c.path).narrow();
        auto *entry = dynamic_cast<MenuEntry *>(effect.menu->FindItemByPath(c.path));
        ASSERT_TRUE(entry) << name;
        // A new recorder for each entry, so the comparison also proves that the command reported
        // its state exactly once: one value, 1 for enabled or 0 for greyed.
        COMPtr<EnableRecorder> enabler(new EnableRecorder);
        EXPECT_EQ(GetZAFCommandClass()->UpdateCommand(entry->CommandId(), enabler.get()), S_OK) << name;
        EXPECT_EQ(enabler->enables, std::vector<SHORT>{static_cast<SHORT>(c.enabled)}) << name;
        // Only entries with a key are asked for their accelerator; a zero key makes no check.
        if (c.key)
        {
            EXPECT_TRUE(entry->UsesAccelerator(c.modifiers, c.key)) << name;
        }
    }
    // Without the plan's view in the context there is no plan menu.
    CommandsInEffect none = Effect(nullptr);
    EXPECT_EQ(none.menu->FindChild(ORX::String("Lighting Plan")), nullptr);
}

// Opens the dialog through the menu and cancels it. Its parent and row count are noted while it is
// open and compared after it has closed.
TEST_F(LightingPlanCommandsTest, LayerOptionsFromTheMenuOpensTheDialogOverTheMainWindow)
{
    Plan().AddLayer("Stage", 0xFF000000);
    Plan().AddLayer("Truss", 0xFF000000);
    // The expected row count comes from the plan before the dialog opens, so layers the plan
    // already had are counted along with the two added here.
    const std::size_t layers = EditableLayerList(Plan()).size();
    ASSERT_GE(layers, 2u);
    TWindow *parent = nullptr;
    int rows = 0;
    ScriptedModalResponder script;
    script.WorkDialog([&](TDialog &dialog) {
        parent = dialog.GetParent();
        auto *layerDialog = dynamic_cast<LayerOptionsDialog *>(&dialog);
        ASSERT_TRUE(layerDialog);
        rows = layerDialog->GetGrid().GetNumberOfRows();
        ASSERT_TRUE(ShowAndActivate(dialog));
        EXPECT_TRUE(::SavePicture(dialog, "lighting-plan-command-layer-options.png"));
        ClickButton(dialog, IDCANCEL);
    });
    {
        ScopedModalResponder scoped(script);
        Run(u"Lighting Plan|Layer Options...");
    }
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_EQ(parent, &main);
    EXPECT_EQ(rows, static_cast<int>(layers));
}

// Each case must add exactly one marker at the end of the pane's list, and the dialog must name
// its two values as the command means them.
TEST_F(LightingPlanCommandsTest, MarkerCommandsTakeTheTypedPointAndPolarRelativeGoesFromTheLastMarker)
{
    struct Case
    {
        const char16_t *path;
        const char *first;
        const char *second;
        std::vector<std::string> labels;
        Point marker;
    };
    // Each step follows the one before: relative markers go from the last marker set.
    const Case cases[] = {
        {u"Lighting Plan|Marker|Set (abs)", "1", "1", {"X:", "Y:"}, {1.0, 1.0}},
        {u"Lighting Plan|Marker|Set polar (rel)", "90", "2", {"Angle (deg):", "Distance (m):"}, {1.0, 3.0}},
        {u"Lighting Plan|Marker|Set (rel)", "0.5", "-0.5", {"dX:", "dY:"}, {1.5, 2.5}},
        {u"Lighting Plan|Marker|Set polar (abs)", "-90", "1", {"Angle (deg):", "Distance (m):"}, {0.0, -1.0}},
    };
    // Traced through the cases: the marker is set at (1, 1). An angle of 90 degrees and 2 m from
    // there goes straight up to (1, 3). Adding (0.5, -0.5) gives (1.5, 2.5). The last case ignores
    // that marker and counts from the origin: -90 degrees and 1 m is (0, -1). Changing the order
    // of the cases changes the expected points.
    for (const Case &c : cases)
    {
        const std::string name = ORX::String(c.path).narrow();
        const std::size_t before = Pane().GetMarkers().size();
        std::vector<std::string> labels;
        RunWithPoint(c.path, c.first, c.second, &labels);
        EXPECT_EQ(labels, c.labels) << name;
        ASSERT_EQ(Pane().GetMarkers().size(), before + 1) << name;
        // Compared with a tolerance because the polar points come from sines and cosines, and the
        // cosine of 90 degrees is not exactly zero in floating point.
        EXPECT_NEAR(Pane().GetMarkers().back().x, c.marker.x, 1e-9) << name;
        EXPECT_NEAR(Pane().GetMarkers().back().y, c.marker.y, 1e-9) << name;
    }
    EXPECT_TRUE(SavePicture(host->GetWidget(), "lighting-plan-command-markers"));
    // Cancel sets none; Clear All takes them all away.
    ScriptedModalResponder script;
    script.WorkDialog([&](TDialog &dialog) { ClickButton(dialog, IDCANCEL); });
    {
        ScopedModalResponder scoped(script);
        Run(u"Lighting Plan|Marker|Set (rel)");
    }
    EXPECT_TRUE(script.Finished());
    // After the cancelled dialog there is still one marker for each case above.
    EXPECT_EQ(Pane().GetMarkers().size(), std::size(cases));
    Run(u"Lighting Plan|Marker|Clear All");
    EXPECT_TRUE(Pane().GetMarkers().empty());
}

// Each case starts from the same two circles, at (1, 1) and (3, 2), runs one command on both and
// takes it back with a single undo.
TEST_F(LightingPlanCommandsTest, MoveAndAlignCommandsAreUndoableStepsOnTheSelection)
{
    COMPtr<DrawingItem> first(new Circle(Point{1.0, 1.0}, 0.5));
    COMPtr<DrawingItem> second(new Circle(Point{3.0, 2.0}, 0.5));
    Plan().AddItem(first.get(), true);
    Plan().AddItem(second.get(), true);
    struct Case
    {
        const char16_t *path;
        // The point typed into the dialog, or none for a command without one.
        const char *x;
        const char *y;
        Point first;
        Point second;
    };
    // Relative adds (1, 2) to both centres, while Absolute puts both on the typed point, so they
    // lose their distance. Align Vertical brings the second circle to the first one's y, 1, and
    // keeps its x; Align Horizontal brings it to the first one's x, 1, and keeps its y.
    const Case cases[] = {
        {u"Lighting Plan|Move|Relative", "1", "2", {2.0, 3.0}, {4.0, 4.0}},
        {u"Lighting Plan|Move|Absolute", "5", "5", {5.0, 5.0}, {5.0, 5.0}},
        {u"Lighting Plan|Align|Vertical", nullptr, nullptr, {1.0, 1.0}, {3.0, 1.0}},
        {u"Lighting Plan|Align|Horizontal", nullptr, nullptr, {1.0, 1.0}, {1.0, 2.0}},
    };
    for (const Case &c : cases)
    {
        const std::string name = ORX::String(c.path).narrow();
        // With the history emptied, the step undone below can only be this case's command. The
        // undo also puts the circles back for the next case, whose expected points count from the
        // starting places.
        history->Clear();
        Run(u"Edit|Select All");
        ASSERT_EQ(Plan().CountSelected(), 2u) << name;
        if (c.x)
            RunWithPoint(c.path, c.x, c.y);
        else
            Run(c.path);
        EXPECT_NEAR(first->Position().x, c.first.x, 1e-9) << name;
        EXPECT_NEAR(first->Position().y, c.first.y, 1e-9) << name;
        EXPECT_NEAR(second->Position().x, c.second.x, 1e-9) << name;
        EXPECT_NEAR(second->Position().y, c.second.y, 1e-9) << name;
        EXPECT_EQ(history->CanUndo(), S_OK) << name;
        ASSERT_EQ(history->Undo(), S_OK) << name;
        EXPECT_NEAR(first->Position().x, 1.0, 1e-9) << name;
        EXPECT_NEAR(second->Position().y, 2.0, 1e-9) << name;
        Run(u"Edit|Un-Select All");
        EXPECT_EQ(Plan().CountSelected(), 0u) << name;
    }
}

TEST_F(LightingPlanCommandsTest, ZoomAndRedrawFromTheMenuActOnThePane)
{
    struct Case
    {
        const char16_t *path;
        // The pane's scale afterwards over its scale before, and the frames drawn at once.
        double ratio;
        unsigned frames;
    };
    // Ratios are taken against the scale just before each command, not the first one: Zoom In
    // doubles it and Zoom Out then takes a quarter, so after both the pane stands at half its
    // starting scale.
    const Case cases[] = {
        {u"Lighting Plan|Zoom In", 2.0, 0},
        {u"Lighting Plan|Zoom Out", 0.25, 0},
        {u"Lighting Plan|Redraw", 1.0, 1},
    };
    for (const Case &c : cases)
    {
        const std::string name = ORX::String(c.path).narrow();
        const double before = Pane().GetScreenCanvas()->GetScale();
        const unsigned frames = Pane().FrameCount();
        Run(c.path);
        EXPECT_NEAR(Pane().GetScreenCanvas()->GetScale() / before, c.ratio, 1e-9) << name;
        // The pane's own ticks may draw frames meanwhile: at least the command's.
        EXPECT_GE(Pane().FrameCount() - frames, c.frames) << name;
    }
    // Zoom All brings the drawing's extent into the middle of the pane.
    COMPtr<DrawingItem> far(new Circle(Point{40.0, 30.0}, 1.0));
    // The circle lies far from the origin, so the pane has to move as well as change its scale to
    // bring the middle of the extent to its own middle.
    Plan().AddItem(far.get(), true);
    Run(u"Lighting Plan|Zoom All");
    ScreenCanvess &canvas = *Pane().GetScreenCanvas();
    const TRect client = Pane().GetClientRect();
    const WorldRect extent = Plan().GetExtent();
    const Point middle{(extent.left + extent.right) / 2, (extent.top + extent.bottom) / 2};
    // Two pixels of tolerance cover the rounding to whole pixels and the integer half of the
    // pane's size.
    EXPECT_NEAR(canvas.WorldToDeviceX(middle.x), client.Width() / 2, 2);
    EXPECT_NEAR(canvas.WorldToDeviceY(middle.y), client.Height() / 2, 2);
}

// The fixture on the right is added first, so numbering in the order of the list would give a
// different result from numbering by position.
TEST_F(LightingPlanCommandsTest, RenumberFromTheMenuIsOneUndoableStepOverTheSelectedFixtures)
{
    COMPtr<IFixture> right = AddFixture(0, {3.0, 0.0});
    COMPtr<IFixture> left = AddFixture(1, {1.0, 0.0});
    right->SetUnitNumber(40);
    left->SetUnitNumber(41);
    // Setting the starting numbers is left out of the history, so that one undo must bring back 41
    // and 40 and leave nothing more to undo.
    history->Clear();
    Run(u"Edit|Select All");
    ScriptedModalResponder script;
    script.WorkDialog([&](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        QTest::mouseClick(dialog.GetDlgItemWidget(RenumberDialogId::LeftToRight), Qt::LeftButton);
        ASSERT_TRUE(TypeInto(dialog, RenumberDialogId::Start, "5"));
        ASSERT_TRUE(TypeInto(dialog, RenumberDialogId::Step, "2"));
        ClickButton(dialog, IDOK);
    });
    {
        ScopedModalResponder scoped(script);
        Run(u"Lighting Plan|Fixtures|Renumber...");
    }
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty());
    // Left to right from 5 in steps of 2; units are shown from 1.
    EXPECT_EQ(left->GetUnitNumber() + 1, 5u);
    EXPECT_EQ(right->GetUnitNumber() + 1, 7u);
    ASSERT_EQ(history->Undo(), S_OK);
    EXPECT_EQ(left->GetUnitNumber(), 41u);
    EXPECT_EQ(right->GetUnitNumber(), 40u);
    EXPECT_NE(history->CanUndo(), S_OK);
}

TEST_F(LightingPlanCommandsTest, PatchAndUnpatchChannelsHandOverOnlyTheSelectedChannelTags)
{
    // One command run on either the light items or their channel tags, with the channels and the
    // undo state it must leave.
    struct Case
    {
        const char *name;
        const char16_t *path;
        bool tags;
        // The channels (0-based) of the two fixtures afterwards, and whether a step was made.
        std::set<DWORD> channels;
        bool undoable;
    };
    // Each step follows the one before.
    const Case cases[] = {
        {"patch, only the light items", u"Lighting Plan|Fixtures|Patch channels...", false, {0, 1}, false},
        {"patch, the channel tags", u"Lighting Plan|Fixtures|Patch channels...", true, {0}, true},
        {"unpatch, only the light items", u"Lighting Plan|Fixtures|Unpatch channels...", false, {0}, false},
        {"unpatch, the channel tags", u"Lighting Plan|Fixtures|Unpatch channels...", true, {0, 1}, true},
    };
    COMPtr<IFixture> leader = AddFixture(0, {1.0, 1.0});
    COMPtr<IFixture> follower = AddFixture(1, {3.0, 1.0});
    for (const Case &c : cases)
    {
        // With the history emptied, CanUndo tells about this case's command alone. The channels
        // are not put back, because the unpatch cases start from what the patch left.
        history->Clear();
        Plan().DeselectAll();
        for (IFixture *fixture : {leader.get(), follower.get()})
        {
            // The tags are attached to the light item and are reached through it. They are
            // selected without the light itself, so each case has just one of the two kinds in the
            // selection.
            DrawingItem *light = LightItemOf(fixture);
            ASSERT_TRUE(light) << c.name;
            if (!c.tags)
                light->SetSelected(true);
            else
                for (const COMPtr<DrawingItem> &tag : ItemsOfClass(light->Attached(), 1))
                    tag->SetSelected(true);
        }
        // The items were marked one by one directly, so the plan is told once, after the last of
        // them and before the command runs.
        Plan().NotifySelectionChanged();
        Run(c.path);
        // A set, so two fixtures on the same channel count once: patching the tags turns {0, 1}
        // into {0}, and unpatching them gives two different channels again. It doesn't tell which
        // fixture has which channel.
        EXPECT_EQ((std::set<DWORD>{ChannelOf(leader.get()), ChannelOf(follower.get())}), c.channels)
            << c.name;
        EXPECT_EQ(history->CanUndo() == S_OK, c.undoable) << c.name;
    }
}

// Prints the plan and then the selection to the PDF and compares the page counts with TiledPages,
// then opens the preview of the same plan.
TEST_F(LightingPlanCommandsTest, PrintAndPreviewTileTheWholePlanAndPrintSelectionTheSelection)
{
    Plan().SetScale(DrawingScale::OfKind(kOneToFifty));
    COMPtr<DrawingItem> line(new Line(Point{0.0, 0.5}, Point{20.0, 5.0}));
    COMPtr<DrawingItem> circle(new Circle(Point{2.0, 2.0}, 2.0));
    Plan().AddItem(line.get(), true);
    Plan().AddItem(circle.get(), true);
    // A4 less 10 mm margins at 1:50: pages of 9.5 m by 13.85 m.
    struct Case
    {
        const char *name;
        bool selectionOnly;
        WorldRect area;
    };
    const Case cases[] = {
        {"the whole plan", false, Plan().GetExtent()},
        {"the selected circle", true, {0.0, 4.0, 4.0, 0.0}},
    };
    for (const Case &c : cases)
    {
        // The file of the case before is removed, so the page count can't come from an earlier
        // job.
        std::remove(Pdf().c_str());
        Plan().DeselectAll();
        ScriptedModalResponder script;
        ScopedModalResponder scoped(script);
        if (c.selectionOnly)
        {
            circle->SetSelected(true);
            Run(u"File|Print Selection");
        }
        else
        {
            COMPtr<IZAFCommandHandler> handler = QueryAs<IZAFCommandHandler>(docView.get());
            ASSERT_EQ(handler->ExecuteCommand(kFilePrint), S_OK) << c.name;
        }
        // The selected circle is 4 m across and fits one page. The whole plan runs 20 m across and
        // 5 m up, which takes 3 columns and 1 row.
        const int expected = TiledPages(c.area, 9.5, 13.85);
        EXPECT_GE(expected, 1) << c.name;
        EXPECT_EQ(PdfPageCount(Pdf()), expected) << c.name;
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
    }
    // The count worked out above is also pinned to a plain number, so an error in TiledPages can't
    // hide behind a matching one in the printing.
    EXPECT_EQ(TiledPages(Plan().GetExtent(), 9.5, 13.85), 3);

    int shown = 0;
    ScriptedModalResponder script;
    // The preview is a child of the modal window, so it is searched for among the children.
    script.WorkModalWindow([&](TWindow &window) {
        ZorbelPreviewWin *preview = nullptr;
        for (TWindow *child : window.GetChildren())
            if (auto *p = dynamic_cast<ZorbelPreviewWin *>(child))
                preview = p;
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->IsWindowVisible());
        shown = preview->GetPagesShown();
        EXPECT_TRUE(SavePicture(preview->GetWidget(), "lighting-plan-command-print-preview"));
        // Closes the preview from inside, which lets the command that opened it return.
        preview->SendMessage(WM_COMMAND, CM_DONE);
    });
    {
        ScopedModalResponder scoped(script);
        COMPtr<IZAFCommandHandler> handler = QueryAs<IZAFCommandHandler>(docView.get());
        ASSERT_EQ(handler->ExecuteCommand(kFilePrintPreview), S_OK);
    }
    EXPECT_TRUE(script.Finished());
    // The preview opens on a single page, although the plan has three.
    EXPECT_EQ(shown, 1);
}

// A plan 10^12 m wide at 1:50 would take 105,263,157,895 pages. File, Print, Print Preview and Print
// Selection refuse it with a message box on the screen that names the count, and print nothing (no file, no
// preview); an empty plan's Print says there is nothing to print. Each box is closed with Return through the
// X server.
TEST_F(LightingPlanCommandsTest, APlanTooLargeToPrintAtItsScaleIsRefusedNamingThePageCount)
{
    Plan().SetScale(DrawingScale::OfKind(kOneToFifty));
    // One page covers 9.5 m, and 10^12 / 9.5 is 105,263,157,894.7, rounded up to the count named
    // below. The line is level at 0.5 m, so there is one row. A count this large doesn't fit a
    // 32-bit integer.
    COMPtr<DrawingItem> far(new Line(Point{0.0, 0.5}, Point{1e12, 0.5}));
    struct Case
    {
        const char *name;
        bool wide;
        // A framework command, or 0 for the menu's Print Selection.
        DWORD command;
        const char *caption;
        const char *named;
    };
    const Case cases[] = {
        {"Print", true, kFilePrint, "Print", "105,263,157,895 pages (105,263,157,895 across, 1 down)"},
        {"Print Preview", true, kFilePrintPreview, "Print Preview", "105,263,157,895 pages"},
        {"Print Selection", true, 0, "Print", "105,263,157,895 pages"},
        {"Print of an empty plan", false, kFilePrint, "Print", "nothing to print"},
    };
    COMPtr<IZAFCommandHandler> handler = QueryAs<IZAFCommandHandler>(docView.get());
    for (const Case &c : cases)
    {
        std::remove(Pdf().c_str());
        if (c.wide)
        {
            Plan().AddItem(far.get(), true);
            far->SetSelected(true);
        }
        // The box as it shows on the screen: its caption and text read, closed with Return. A preview that
        // opened instead is closed, so the test ends and fails on what it finds.
        std::string caption;
        std::string text;
        bool previewed = false;
        // The command doesn't return while its box is open, so the box is read by a timer, which
        // keeps firing in the modal loop. No scripted responder is used here, because the box
        // itself must appear on the screen.
        QTimer watch;
        watch.setInterval(200);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
            {
                // Hidden windows, and widgets that belong to no TWindow, leave a null pointer as
                // the first candidate. The dynamic_cast passes it over.
                TWindow *shown = window->isVisible() ? WindowFromWidget(window) : nullptr;
                std::vector<TWindow *> candidates{shown};
                if (shown)
                    candidates.insert(candidates.end(), shown->GetChildren().begin(),
                                      shown->GetChildren().end());
                for (TWindow *candidate : candidates)
                    if (auto *preview = dynamic_cast<ZorbelPreviewWin *>(candidate))
                    {
                        previewed = true;
                        preview->SendMessage(WM_COMMAND, CM_DONE);
                        return;
                    }
            }
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The timer can find the same box several times before it closes, so its caption and
            // text are taken only once.
            if (text.empty())
            {
                caption = box->windowTitle().toStdString();
                text = box->text().toStdString();
                if (&c == &cases[0])
                {
                    EXPECT_TRUE(SavePicture(box, "lighting-plan-print-refused"));
                }
            }
            // Given the keyboard first, as the user's click would; again while a Return went astray.
            if (ActivateWindow(box))
                XKeys("Return");
        });
        watch.start();
        HangGuard guard(60000);
        if (c.command)
            handler->ExecuteCommand(c.command);
        else
            Run(u"File|Print Selection");
        // Waits until a box has been read and no modal window is left, so the next case doesn't
        // start under this one's box.
        ASSERT_TRUE(RunUntil([&] { return !text.empty() && !QApplication::activeModalWidget(); }, 60000))
            << c.name;
        watch.stop();
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_NE(text.find(c.named), std::string::npos) << c.name << ": " << text;
        EXPECT_FALSE(previewed) << c.name;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Pdf()))) << c.name << ": a job was printed";
        // Taken out again so that each case adds the line afresh and the last one finds an empty
        // plan.
        if (c.wide)
            Plan().RemoveItem(far.get(), true);
    }
}

// File, Print Selection with nothing selected has no page to print: the user is told so in a box titled
// "Print", and no file is written (no blank page said to be printed).
TEST_F(LightingPlanCommandsTest, PrintSelectionWithNothingSelectedSaysThereIsNothingToPrintAndWritesNothing)
{
    Plan().SetScale(DrawingScale::OfKind(kOneToFifty));
    COMPtr<DrawingItem> circle(new Circle(Point{2.0, 2.0}, 2.0));
    Plan().AddItem(circle.get(), true);
    // The plan does hold a circle; only the selection is empty, so the refusal must come from the
    // selection and not from an empty plan.
    Plan().DeselectAll();
    std::remove(Pdf().c_str());
    ScriptedModalResponder script;
    script.AnswerMessageBox(IDOK);
    {
        ScopedModalResponder scoped(script);
        Run(u"File|Print Selection");
    }
    // Exactly one box, so the user isn't told twice. It is answered by the responder here, not
    // through the keyboard.
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes().front().caption.narrow(), "Print");
    EXPECT_NE(script.MessageBoxes().front().text.narrow().find("There is nothing to print."),
              std::string::npos)
        << script.MessageBoxes().front().text.narrow();
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

// Only the update of the Print command is run, with no job printed: asking for its state is what
// carries the page size into the plan.
TEST_F(LightingPlanCommandsTest, AskingForPrintTakesThePrintersPageLessItsMarginsAsThePlansPageSize)
{
    struct Case
    {
        const char *name;
        TPoint paper;
        TRect margins;
        TRect minMargins;
        double width;
        double height;
    };
    // The page size is the paper less, on each side, the larger of margin and minimum margin,
    // turned from hundredths of a millimetre into metres. In the last case the width is 21000 -
    // 635 - 635 = 19730, or 0.1973 m. The height is 29700 - 2500 - 1270 = 25930, or 0.2593 m: the
    // top keeps its own margin and the bottom takes the printer's.
    const Case cases[] = {
        {"A4 with 10 mm margins", {21000, 29700}, {1000, 1000, 1000, 1000}, {0, 0, 0, 0}, 0.19, 0.277},
        {"A4 landscape, margins apart", {29700, 21000}, {500, 1500, 2500, 1000}, {0, 0, 0, 0}, 0.267, 0.185},
        {"the minimum margins do not count",
         {21000, 29700},
         {1000, 1000, 1000, 1000},
         {400, 400, 400, 400},
         0.19,
         0.277},
        // The printed tiles, which the pages shown are, stop at a queue's edge where a margin lies inside it.
        {"margins inside the printer's edge count from the edge",
         {21000, 29700},
         {0, 2500, 300, 0},
         {635, 1270, 635, 1270},
         0.1973,
         0.2593},
    };
    COMPtr<IZAFCommandHandler> handler = QueryAs<IZAFCommandHandler>(docView.get());
    for (const Case &c : cases)
    {
        // The setup is changed in the printer itself after the view was made, so the view has to
        // read it at each update and can't keep a copy from its creation.
        TPrintDialog::TData &data = printer.GetSetup();
        data.PaperSize = c.paper;
        data.Margin = c.margins;
        data.MinMargin = c.minMargins;
        // A size none of the cases expects, so a plan left untouched by the update fails the
        // comparison.
        Plan().SetPageSize(1.0, 1.0);
        COMPtr<EnableRecorder> enabler(new EnableRecorder);
        ASSERT_EQ(handler->UpdateCommand(kFilePrint, enabler.get()), S_OK) << c.name;
        EXPECT_EQ(enabler->enables, std::vector<SHORT>{1}) << c.name;
        EXPECT_NEAR(Plan().GetPageSize().first, c.width, 1e-9) << c.name;
        EXPECT_NEAR(Plan().GetPageSize().second, c.height, 1e-9) << c.name;
    }
}

TEST_F(LightingPlanCommandsTest, TheSidePanelIsFortyAverageCharactersOfTheLibrarysFontWide)
{
    struct Case
    {
        int width;
        int average;
        LightingPlanView::Split split;
    };
    // At 7 pixels a character the panel takes 40 * 7 = 280 of 1000, and the control keeps 720,
    // which is also where the panel starts. A view of 200 pixels is narrower than the panel, which
    // then gets all of it and the control nothing. An average of 0 leaves no panel.
    const Case cases[] = {
        {1000, 7, {720, 720, 280}},
        {200, 7, {0, 0, 200}},
        {1000, 0, {1000, 1000, 0}},
    };
    for (const Case &c : cases)
    {
        const LightingPlanView::Split split = LightingPlanView::SplitWidth(c.width, c.average);
        EXPECT_EQ(split.controlWidth, c.split.controlWidth) << c.width << " " << c.average;
        EXPECT_EQ(split.sideLeft, c.split.sideLeft) << c.width << " " << c.average;
        EXPECT_EQ(split.sideWidth, c.split.sideWidth) << c.width << " " << c.average;
    }
    // On the screen: the library's font as it measures, the view made 1000 pixels wide.
    const int average = GetFontTextMetrics(OWLUtil::GetStandardFont()).tmAveCharWidth;
    ASSERT_GT(average, 0);
    EXPECT_EQ(view->SideWidth(), 40 * average);
    view->MoveWindow(0, 0, 1000, 600, true);
    // The new size reaches the child windows through the event loop, so the control's width is
    // waited for before the panel is measured.
    ASSERT_TRUE(RunUntil([&] { return Control().GetClientRect().Width() == 1000 - 40 * average; }));
    EXPECT_EQ(view->Library()->GetWindowRect().left - view->GetWindowRect().left, 1000 - 40 * average);
    EXPECT_EQ(view->Library()->GetClientRect().Width(), 40 * average);
    EXPECT_TRUE(SavePicture(host->GetWidget(), "lighting-plan-command-side-panel"));
}

TEST_F(LightingPlanCommandsTest, TheGridButtonOpensTheGridSetupAndOkChangesBothSpacings)
{
    // The snap spacing is a float's 0.1, which differs slightly from the double 0.1, hence the
    // tolerance. The visible spacing of 1 is exact in both.
    EXPECT_NEAR(Pane().GetGrid().snapSpacing, 0.1, 1e-7);
    EXPECT_EQ(Pane().GetGrid().visibleSpacing, 1.0);
    const auto &palette = Control().GetPalette();
    int index = -1;
    // The button is recognised by its bitmap, and its command id follows from its place: the first
    // palette command plus the index. A tool moved within the palette is therefore still found.
    for (std::size_t i = 0; i < palette.size() && index < 0; ++i)
        if (palette[i]->GetBitmapId() == 124)
            index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    TGadget *button = Control().GetToolBar()->GadgetWithId(DrawingControl::kFirstPaletteCommand + index);
    ASSERT_TRUE(button);
    const TRect bounds = button->GetBounds();
    // The bounds are relative to the toolbar, whose widget gets the click, so the centre needs no
    // conversion.
    const QPoint centre((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    struct Case
    {
        const char *name;
        const char *grid;
        const char *snap;
        int close;
        double visible;
        double snapSpacing;
    };
    // The cancelled case types values too, to show that they are dropped. The confirmed ones, 2
    // and 0.25, have exact float values, so they can be compared without a loss in between.
    const Case cases[] = {
        {"cancelled", "5", "0.5", IDCANCEL, 1.0, static_cast<double>(0.1f)},
        {"confirmed", "2", "0.25", IDOK, 2.0, 0.25},
    };
    for (const Case &c : cases)
    {
        std::vector<std::string> shown;
        ScriptedModalResponder script;
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog));
            // The dialog's X field holds the visible spacing and its Y field the snap spacing.
            shown = {dialog.GetDlgItemText(SetupGridId::SpacingX).narrow(),
                     dialog.GetDlgItemText(SetupGridId::SpacingY).narrow()};
            ASSERT_TRUE(TypeInto(dialog, SetupGridId::SpacingX, c.grid));
            ASSERT_TRUE(TypeInto(dialog, SetupGridId::SpacingY, c.snap));
            if (c.close == IDOK)
            {
                EXPECT_TRUE(::SavePicture(dialog, "lighting-plan-command-grid-setup.png"));
            }
            ClickButton(dialog, c.close);
        });
        {
            ScopedModalResponder scoped(script);
            QTest::mouseClick(Control().GetToolBar()->GetWidget(), Qt::LeftButton, {}, centre);
            // The dialog may open only after the click has returned, so the wait stays inside the
            // block where the responder is in force.
            ASSERT_TRUE(RunUntil([&] { return script.Finished(); })) << c.name;
        }
        EXPECT_TRUE(script.Surprises().empty()) << c.name;
        // Both cases must open on 1 and 0.1. For the second this also proves that the cancelled
        // dialog left nothing behind.
        EXPECT_EQ(shown, (std::vector<std::string>{"1", "0.1"})) << c.name;
        EXPECT_DOUBLE_EQ(Pane().GetGrid().visibleSpacing, c.visible) << c.name;
        EXPECT_DOUBLE_EQ(Pane().GetGrid().snapSpacing, c.snapSpacing) << c.name;
    }
    EXPECT_TRUE(SavePicture(host->GetWidget(), "lighting-plan-command-grid"));
}

} // namespace
