#pragma once
// The "Library" page of the lighting plan's side panel: the show's fixture library grouped by category or
// by manufacturer, the types of the chosen group, the chosen type's symbol (a metre across, as a light of
// the type draws it) and picture, and the number of the channel the next inserted fixture takes. Choosing
// a type makes it the type the insert-fixture tool places; a double click also makes that tool the active
// one; dragging a type onto the plan inserts one there. The pane follows every change of the library made
// anywhere (a type imported, made, removed or edited, and the undo of an edit): the groups are made again,
// and the group shown and the type chosen stay while the library has them.

#include "kscore/lib/windows/ContainerFollower.h"
#include "kscore/lib/windows/ContainerList.h"
#include "kscore/model/FixtureTypeIndex.h"
#include "kscore/model/IDrawing.h"
#include "kscore/model/IFixtureClass.h"
#include "platform/owl/TWindow.h"

#include <vector>

class ADJEdit;
class DrawingControl;
class LightingPlanControl;
class PictureControl;
class TComboBox;
struct IKestraneDocument;

namespace FixtureLibraryPaneId {
inline constexpr int FixtureList = 102;
inline constexpr int GroupList = 103;
inline constexpr int Grouping = 104;
inline constexpr int NextChannel = 105;
} // namespace FixtureLibraryPaneId

// The types of one group of the library, shown by their names; the drag source of the pane.
class PlanTypeList final : public TypedContainerList<IFixtureClass>
{
public:
    PlanTypeList(TWindow *parent, int id);
    ORX::String TypedItemText(IFixtureClass *type) override;
};

class FixtureLibraryPane final : public TWindow
{
public:
    enum Grouping : DWORD
    {
        kByCategory = 0,
        kByManufacturer = 1,
    };
    // Posted to the pane once the library changed.
    static constexpr UINT kLibraryChanged = WM_USER + 0x62;

    FixtureLibraryPane(TWindow *parent, IKestraneDocument *show, LightingPlanControl &control);
    ~FixtureLibraryPane() override;

    // The pane is opened (its page shown): the library's types are taken and listed. Until the pane is first
    // opened or asked for a grouping or a group it follows the library without having its types taken, so a
    // plan that opens at the start leaves the library in its file.
    void Opened();
    // The groups of the library by the grouping, filed as the library dialogs file them.
    void SetGrouping(Grouping grouping);
    Grouping GetGrouping() const { return mGrouping; }
    std::vector<ORX::String> GroupNames() const;
    // Shows the group's types in the fixture list; nothing for a name that is no group.
    void ShowGroup(const ORX::String &name);
    // The type selected in the fixture list becomes the type to insert and is previewed.
    void ChooseSelectedType();

    TComboBox *GetGroupingCombo() const { return mGroupingCombo; }
    TListBox *GetGroupList() const { return mGroups; }
    PlanTypeList *GetFixtureList() const { return mFixtures; }
    DrawingControl *GetPreview() const { return mPreview; }
    PictureControl *GetPicture() const { return mPicture; }
    ADJEdit *GetNextChannelEdit() const { return mNextChannel; }
    // The width the pane asks for: 40 average characters of its font.
    int PreferredWidth() const;

    DECLARE_RESPONSE_TABLE(FixtureLibraryPane);

protected:
    void SetupWindow() override;

private:
    void EvSize(UINT sizeType, const TSize &size);
    void GroupingChosen();
    void GroupChosen();
    void TypeChosen();
    void TypeDoubleClicked();
    LRESULT EvLibraryChanged(WPARAM, LPARAM);
    void Layout();
    void fillGroups();
    void followLibrary();

    IKestraneDocument *mShow;
    // Whether the pane has had the library's types taken (listed them once).
    bool mTaken = false;
    LightingPlanControl &mControl;
    COMPtr<IContainer> mLibrary;
    Grouping mGrouping = kByCategory;
    FixtureTypeIndex mIndex;
    // The group whose types the fixture list shows.
    ORX::String mShownGroup;
    ContainerFollower mLibraryFollower;
    TComboBox *mGroupingCombo;
    TListBox *mGroups;
    PlanTypeList *mFixtures;
    DrawingControl *mPreview;
    PictureControl *mPicture;
    ADJEdit *mNextChannel;
    // The symbol the preview shows, held while it shows it.
    COMPtr<IDrawing> mPreviewSymbol;
};
