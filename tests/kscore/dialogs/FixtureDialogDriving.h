#pragma once
// What the fixture dialogs' tests do as a user besides typing: clicks (left, right, double) on a line of a
// list through the dialog's window, as the window system delivers them, ticks of check boxes, clicks on a
// sheet's tabs; and the fixture types they build their libraries of.

#include "kscore/model/FixtureClass.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TPropertySheet.h"

#include <QPoint>

#include <string>
#include <vector>

// A type of the kind (0 plain, 1 intelligent) and compartments, with its name, category and manufacturer.
COMPtr<FixtureClass> NamedType(const char *name, const char *category, const char *manufacturer,
                               DWORD kind = 0, DWORD compartments = 1);

// The texts of the list's lines (a list box or a list view), in order.
std::vector<std::string> LineTexts(TDialog &dialog, int id);
// The centre of the line of the list in the list's own coordinates; (-1, -1) when it has no such line.
QPoint LineCentre(TDialog &dialog, int id, int line);
// A click on the line of the list through the dialog's window: the button pressed and let go there (twice
// for a double click).
bool ClickLine(TDialog &dialog, int id, int line, Qt::MouseButton button = Qt::LeftButton,
               bool twice = false);
// A click on the box of a check box or radio button.
void TickBox(TDialog &dialog, int id);
TPropertyPage &PageOf(TDialog &sheet, int index);
// A click on the sheet's tab; true once the page shows.
bool ClickSheetTab(TDialog &sheet, int index);
