#pragma once
// Browsing the fixture library: the types filed into groups by category (or by manufacturer), the group
// list, the list of the chosen group's types and, where the window has them, the previews of the chosen
// type's plan symbol and picture. The library dialogs embed one each. GUI thread only.
//
// The window follows every change of the library, made in it or anywhere else (Follow): the index is built
// again, and the group shown and the type chosen stay shown and chosen while the library has them.

#include "kscore/lib/naming/FixtureGroupNames.h"
#include "kscore/lib/windows/ContainerList.h"
#include "kscore/model/FixtureTypeIndex.h"
#include "kscore/model/IFixtureClass.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListWindow.h"
#include "zaf/interfaces/IContainer.h"

#include <functional>
#include <string>
#include <utility>

class PictureControl;

// The list of a group's fixture types, by name, with a "Create Copy" menu: the copy goes to the end of the
// library, the owner is told (to keep the library), and the window files it with the others as it follows
// the library. Dragging a type out carries the type itself.
class LightListBox : public TypedContainerList<IFixtureClass>
{
public:
    // The menu's one command.
    static constexpr UINT kCreateCopy = 100;

    LightListBox(TWindow *parent, int resourceId, IContainer *library);

    ORX::String TypedItemText(IFixtureClass *type) override;
    // The type of the selected line; null without one.
    COMPtr<IFixtureClass> GetSelectedType();
    void EvContextMenu(HWND window, const TPoint &point);
    // Asked before a copy is made: false (the user told why) leaves the library as it is.
    void MayCopy(std::function<bool()> mayCopy) { mMayCopy = std::move(mayCopy); }
    // Called once a copy has joined the library.
    void OnCopied(std::function<void()> copied) { mCopied = std::move(copied); }

    DECLARE_RESPONSE_TABLE(LightListBox);

private:
    COMPtr<IContainer> mLibrary;
    std::function<bool()> mMayCopy;
    std::function<void()> mCopied;
};

class LibraryUILogic
{
public:
    static constexpr const char *kNoCategory = kNoCategoryGroup;
    static constexpr const char *kNoManufacturer = kNoManufacturerGroup;

    // The library's container of types (held); no controls yet.
    explicit LibraryUILogic(IContainer *library);
    ~LibraryUILogic();
    LibraryUILogic(const LibraryUILogic &) = delete;
    LibraryUILogic &operator=(const LibraryUILogic &) = delete;

    // The controls of the window that shows the logic; the previews may be none.
    void SetControls(TComboBox *grouping, TListWindow *groups, LightListBox *types);
    void SetPicturePreview(PictureControl *picture) { mPicture = picture; }
    // Hears the type chosen in the type list (null when none is), after the previews show it.
    void SetTypeShown(std::function<void(IFixtureClass *type)> shown) { mTypeShown = std::move(shown); }

    // Fills the grouping choice, builds the index and lists the groups.
    void SetupList();
    void BuildIndex();
    void AddToIndex(IFixtureClass *type);
    void FillList();
    // A click on the group list: its selected group's types fill the type list.
    void OnSelectionChanged();
    // The group that files the type chosen in the group list, its types in the type list with the type
    // chosen there: after an edit the lists show the type as it is now, where it is filed now.
    void ShowGroupOf(IFixtureClass *type);
    // The grouping choice was made: the index is rebuilt and the groups listed again.
    void OnGroupingChanged();
    // The library changed: the index is built again and the groups listed again; the group the type list
    // showed shows again (as its types are now, under the grouping it was chosen in) with the type chosen
    // there while they are still there, and the previews follow.
    void Follow();
    // The type list's selection moved: the previews follow it.
    void ShowFixtureType();

    // Lets go of the library, the index and the shown group; the lists show nothing more.
    void Release();
    IContainer *GetLibrary() const { return mLibrary.get(); }
    IContainer *GetCurrentGroup() const { return mCurrentGroup.get(); }
    bool IsGroupedByManufacturer() const { return mByManufacturer; }
    // The group's container (null for a group the index does not hold).
    IContainer *GetGroup(const ORX::String &key) const;
    // The group texts in the index's order.
    std::vector<ORX::String> GroupKeys() const;

private:
    ORX::String keyOf(IFixtureClass *type) const;
    // The type list shows the group (none: nothing), of that text in that grouping.
    void showGroup(const ORX::String &key, bool byManufacturer, IContainer *group);
    void selectGroupLine(const ORX::String &key);

    COMPtr<IContainer> mLibrary;
    FixtureTypeIndex mIndex;
    COMPtr<IContainer> mCurrentGroup;
    // The text of the group the type list shows and the grouping it was chosen in.
    ORX::String mCurrentKey;
    bool mCurrentByManufacturer = false;
    bool mByManufacturer = false;
    TComboBox *mGrouping = nullptr;
    TListWindow *mGroupList = nullptr;
    LightListBox *mTypes = nullptr;
    PictureControl *mPicture = nullptr;
    std::function<void(IFixtureClass *type)> mTypeShown;
};
