/*
 * Lets a test work a fixture dialog by control id and line number as a user would with the mouse.
 * LineCentre scrolls a line into view and finds its point, and ClickLine carries that point into
 * window coordinates and clicks the window there. A control that is not an item view, or a line
 * that does not exist, gives an empty list, (-1, -1) or false, so the calling test fails on its
 * own check.
 */
#include "tests/kscore/dialogs/FixtureDialogDriving.h"

#include "tests/platform/owl/OwlTestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

COMPtr<FixtureClass> NamedType(const char *name, const char *category, const char *manufacturer, DWORD kind,
                               DWORD compartments)
{
    COMPtr<FixtureClass> type(new FixtureClass(kind, compartments));
    type->Name().SetText(ORX::String(name), true);
    type->Category().SetText(ORX::String(category), true);
    type->Manufacturer().SetText(ORX::String(manufacturer), true);
    return type;
}

std::vector<std::string> LineTexts(TDialog &dialog, int id)
{
    std::vector<std::string> texts;
    auto *view = qobject_cast<QAbstractItemView *>(dialog.GetDlgItemWidget(id));
    if (!view || !view->model())
        return texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts.push_back(view->model()->index(row, 0).data().toString().toStdString());
    return texts;
}

QPoint LineCentre(TDialog &dialog, int id, int line)
{
    auto *view = qobject_cast<QAbstractItemView *>(dialog.GetDlgItemWidget(id));
    if (!view || !view->model() || line < 0 || line >= view->model()->rowCount())
        return {-1, -1};
    const QModelIndex index = view->model()->index(line, 0);
    // The scroll comes first because visualRect answers where the line is at the current scroll
    // position.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    return view->viewport()->mapTo(view,
                                   QPoint(std::min(rect.left() + 20, rect.center().x()), rect.center().y()));
}

bool ClickLine(TDialog &dialog, int id, int line, Qt::MouseButton button, bool twice)
{
    QWidget *view = dialog.GetDlgItemWidget(id);
    const QPoint at = LineCentre(dialog, id, line);
    if (!view || at.x() < 0)
        return false;
    auto *list = qobject_cast<QAbstractItemView *>(view);
    QWidget *target = list ? list->viewport() : view;
    const QPoint inTarget = target->mapFrom(view, at);
    // The click goes to the native window and not to the widget, so Qt itself finds the widget
    // under the point.
    QWindow *window = view->window()->windowHandle();
    const QPoint inWindow = target->mapTo(view->window(), inTarget);
    if (twice)
        QTest::mouseDClick(window, button, {}, inWindow);
    else
        QTest::mouseClick(window, button, {}, inWindow);
    return true;
}

void TickBox(TDialog &dialog, int id)
{
    auto *button = qobject_cast<QAbstractButton *>(dialog.GetDlgItemWidget(id));
    ASSERT_NE(button, nullptr) << "button " << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

TPropertyPage &PageOf(TDialog &sheet, int index)
{
    return *static_cast<TPropertySheet &>(sheet).GetPages().at(static_cast<std::size_t>(index));
}

bool ClickSheetTab(TDialog &sheet, int index)
{
    auto *bar = sheet.GetWidget()->findChild<QTabBar *>();
    if (!bar || index >= bar->count())
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    // True is answered only when the page has become visible, so a caller can work its controls at
    // once.
    return RunUntil([&sheet, index] { return PageOf(sheet, index).GetWidget()->isVisible(); });
}
