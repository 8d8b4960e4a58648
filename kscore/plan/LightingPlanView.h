#pragma once
// The "Lighting Plan" view of a show: the show's plan in the plan control on the left (its edits going to
// the show's undo history, the insert-fixture tool after the control's own tools) and a side panel on the
// right with two pages, "Properties" (the selected items' properties) and "Library" (the fixture library,
// from which types are dragged onto the plan). The plan control takes fixture types dropped on it.

#include "kscore/plan/LightingPlanControl.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "zaf/client/ViewBase.h"

class FixtureLibraryPane;
class PropertiesPane;
class TTabControl;
struct NMHDR;

class LightingPlanView : public TWindow, public ViewBase
{
public:
    static constexpr int kSideTabsId = 1015;
    // The plan opens at 1:25 of its size on the screen, where the snap grid's 0.1 m is about 15 pixels.
    static constexpr double kOpeningScale = 0.04;
    enum SidePage : int
    {
        kPropertiesPage = 0,
        kLibraryPage = 1,
    };

    LightingPlanView(TWindow *parent, IDocument *document, TModule *module);
    ~LightingPlanView() override;

    // Null when the document is not a show.
    LightingPlanControl *Control() const { return mControl; }
    PropertiesPane *Properties() const { return mProperties; }
    FixtureLibraryPane *Library() const { return mLibrary; }
    TTabControl *SideTabs() const { return mSideTabs; }
    int GetSidePage() const { return mSidePage; }
    void ShowSidePage(int page);
    // The side panel's width: 40 average characters of the library's font.
    int SideWidth() const;

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(LightingPlanView);

protected:
    void SetupWindow() override;

private:
    void SideTabChanged(NMHDR &header);
    void Layout();

    LightingPlanControl *mControl = nullptr;
    PropertiesPane *mProperties = nullptr;
    FixtureLibraryPane *mLibrary = nullptr;
    TTabControl *mSideTabs = nullptr;
    int mSidePage = kPropertiesPage;
};
