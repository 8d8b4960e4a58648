#pragma once
// The two views of the show's lights: "Fixtures", every light with all its properties, and "Patch", the
// same grid reduced to channel, dimmer and scale. Each has a view id of its own, made from its category.
// The Fixtures view prints and previews the show's fixture list (BuildFixtureList) through the show's
// printing service; File, Print and Print Preview are greyed where the show has none. Its own menu,
// "Fixtures", holds "Sort", which orders the grid by channel, position, name, colour, dimmer or group, and
// "Reports...": the show's reports dialog over the view.

#include "kscore/views/FixtureViewBase.h"

class ReportLayout;
class ZAFCommandGroup;

class FixturesView final : public FixtureViewBase
{
public:
    // The commands' indexes in the view's command category: the sort keys, then the reports.
    enum SortCommand : WORD
    {
        kSortByChannel = 0,
        kSortByPosition = 1,
        kSortByName = 2,
        kSortByColour = 3,
        kSortByDimmer = 4,
        kSortByGroup = 5,
    };
    static constexpr WORD kReportsCommand = 6;
    // The grid column each sort command orders by, in command order.
    static constexpr int kSortColumns[] = {2, 7, 1, 5, 12, 3};

    FixturesView(TWindow *parent, IDocument *document, TModule *module);
    static DWORD ViewId();
    // The view's category, whose dynamic id makes its view id and its commands' ids.
    static constexpr GUID kCategory = MakeGuid("{D857DB01-7F28-11D4-9244-960421000000}");
    // The view class's commands: the "Fixtures" menu, its "Sort" entries and its "Reports...".
    static void AddCommands(ZAFCommandGroup &group);

    ZAF_DECLARE_EVENT_TABLE(FixtureViewBase)

    // Prints (or previews) the fixture list; E_FAIL without a printing service.
    HRESULT PrintFixtureList(bool preview);
    // The printed list: the grid's columns 1 to 12 in id order under their titles, each as many average
    // characters wide as the column's pixels hold of the grid's font (a hidden one 0), and the grid's rows
    // in the grid's order.
    void BuildFixtureList(ReportLayout &layout);
    // Orders the grid by the sort command's key, ascending.
    void SortBy(WORD command);

private:
    void onPrint();
    void onPrintPreview();
    void onPrintState(IZAFCommandEnabler *enabler);
    void onSort(DWORD command);
    void onSortState(IZAFCommandEnabler *enabler);
    void onReports();
    void onReportsState(IZAFCommandEnabler *enabler);
};

class PatchView final : public FixtureViewBase
{
public:
    // The columns the patch view keeps.
    static constexpr int kShownColumns[] = {2, 12, 17};

    PatchView(TWindow *parent, IDocument *document, TModule *module);
    static DWORD ViewId();
};
