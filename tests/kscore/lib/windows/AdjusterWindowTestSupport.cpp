/*
 * Gives window tests a lamp whose five properties are adjusters, a shown frame to put controls in
 * and an undo history. SetUp needs the real framework before it creates the history and the lamp,
 * and it activates the frame last so that controls can take the focus. The lamp acts as the site
 * of its own adjusters and logs the id of each one that reports a change. TearDown deletes the
 * frame's controls first, then empties the history.
 */
#include "tests/kscore/lib/windows/AdjusterWindowTestSupport.h"

#include "kscore/lib/windows/AdjusterDialog.h"
#include "platform/owl/Screen.h"
#include "tests/common/RealFramework.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

// The colour adjuster is built from the list of colours, so colours has to stay declared before
// colour.
Lamp::Lamp()
    : colours(new ADJ::DiscreteData), colour(Adjuster::StaticLifetime, colours.get(), kColourId, kColourId)
{
    colours->AddItem("Red", 10);
    colours->AddItem("Green", 20);
    colours->AddItem("Blue", 30);
    name.SetName("Name");
    name.SetText("Spot 1", true);
    level.SetName("Level");
    level.SetRange(0, 100, 50, "");
    fade.SetName("Fade time");
    fade.SetRange(0, 10, 0.1);
    fade.SetDouble(2.5, true);
    enabled.SetName("Enabled");
    colour.SetName("Colour");
    colour.SelectIndex(0);
    for (Adjuster *adjuster : std::initializer_list<Adjuster *>{&name, &level, &fade, &enabled, &colour})
        AddAdjuster(adjuster);
}

HRESULT Lamp::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown && iid != IAdjusterSite::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IAdjusterSite *>(this);
    AddRef();
    return S_OK;
}

ULONG Lamp::Release()
{
    // The count starts at zero and the first holder makes it one. It is copied to a local because
    // the member is gone after the delete.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

void Lamp::OnAdjusterChanged(IAdjuster *adjuster, bool)
{
    reports.push_back(adjuster->GetId());
}

void AddLampRows(AdjusterDialogBase &dialog, Lamp &lamp)
{
    dialog.AddAdjuster(kAdjusterEditKind, "Name", &lamp.name);
    dialog.AddAdjuster(kAdjusterHorzSliderKind, "Level", &lamp.level);
    dialog.AddAdjuster(kAdjusterEditKind, "Fade time", &lamp.fade);
    dialog.AddAdjuster(kAdjusterCheckBoxKind, "Enabled", &lamp.enabled);
    dialog.AddAdjuster(kAdjusterComboBoxKind, "Colour", &lamp.colour);
}

void ClickCheckBox(TWindow &box)
{
    QWidget *widget = box.GetWidget();
    QStyleOptionButton option;
    option.initFrom(widget);
    // The click goes to the middle of the box as the style draws it, since the middle of a wide
    // widget may lie elsewhere.
    const QRect indicator = widget->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, indicator.center());
}

bool ShowAndActivate(TWindow &window)
{
    window.Show(SW_SHOW);
    return ActivateWindow(window.GetWidget());
}

void AdjusterWindowTest::SetUp()
{
    ASSERT_TRUE(EnsureRealFramework());
    history = CreateUndoHistory();
    lamp = COMPtr<Lamp>(new Lamp);
    frame.Attr.W = 500;
    frame.Attr.H = 300;
    ASSERT_TRUE(frame.Create());
    frame.Show(SW_SHOW);
    ASSERT_TRUE(ActivateWindow(frame.GetWidget()));
}

void AdjusterWindowTest::TearDown()
{
    // The controls go before the lamp they observe.
    while (!frame.GetChildren().empty())
        delete frame.GetChildren().back();
    // SetUp can stop before it creates the history.
    if (history)
        history->Clear();
}

bool AdjusterWindowTest::Focus(TWindow &window)
{
    window.SetFocus();
    return RunUntil([&] { return QApplication::focusWidget() == window.GetWidget(); });
}

TRect AdjusterWindowTest::PlaceInParent(const TWindow &window)
{
    const TRect screen = window.GetWindowRect();
    const TPoint origin = ClientToScreen(window.GetParent()->GetHandle(), {0, 0});
    // A window at screen x 110 in a client area starting at 100 has its left at 10.
    return {screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y};
}

int AdjusterWindowTest::UndoSteps()
{
    int steps = 0;
    while (history->CanUndo() == S_OK && history->Undo() == S_OK)
        ++steps;
    // Redoes just as many steps as were undone, so the model ends where it was.
    for (int i = 0; i < steps; ++i)
        history->Redo();
    return steps;
}
