#pragma once
// The two views of the show's lights: "Fixtures", every light with all its properties, and "Patch", the
// same grid reduced to channel, dimmer and scale. Each has a view id of its own, made from its category.
// The Fixtures view prints and previews the show's fixture list (BuildFixtureList) through the show's
// printing service; File, Print and Print Preview are greyed where the show has none. Its own menu,
// "Fixtures", holds "Reports...": the show's reports dialog over the view.

#include "kscore/views/FixtureViewBase.h"

class ZAFCommandGroup;

class FixturesView final : public FixtureViewBase
{
public:
    // The commands' indexes in the view's command category.
    static constexpr WORD kReportsCommand = 6;

    FixturesView(TWindow *parent, IDocument *document, TModule *module);
    static DWORD ViewId();
    // The view's category, whose dynamic id makes its view id and its commands' ids.
    static constexpr GUID kCategory = MakeGuid("{D857DB01-7F28-11D4-9244-960421000000}");
    // The view class's commands: the "Fixtures" menu and its "Reports...".
    static void AddCommands(ZAFCommandGroup &group);

    ZAF_DECLARE_EVENT_TABLE(FixtureViewBase)

    // Prints (or previews) the fixture list; E_FAIL without a printing service.
    HRESULT PrintFixtureList(bool preview);

private:
    void onPrint();
    void onPrintPreview();
    void onPrintState(IZAFCommandEnabler *enabler);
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
