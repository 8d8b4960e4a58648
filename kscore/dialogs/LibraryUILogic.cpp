/*
 * Shows a fixture library as a list of groups and a list of the chosen group's types, and lets a
 * type be copied or dragged out. The library is filed into an index by BuildIndex, FillList lists
 * its keys, and a chosen key goes through showGroup to the type list and then ShowFixtureType. The
 * grouping picked for the index and the grouping of the group on show are kept apart, so they
 * differ after OnGroupingChanged until another group is shown. SetControls has to come before
 * SetupList, which skips the controls it lacks.
 */
#include "kscore/dialogs/LibraryUILogic.h"

#include "kscore/lib/windows/PictureControl.h"
#include "kscore/model/FixtureClass.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/TPopupMenu.h"
#include "zaf/client/FrameworkServices.h"

namespace {

// The drop source's answer: the system's cursors show the drag.
constexpr HRESULT kTypeDragDefaultCursors = 0x00040102;

// A drag of a fixture type ends when Escape is pressed (cancelled) or the left button is let go (dropped).
class TypeDropSource final : public ComObject<IDropSource>
{
public:
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override
    {
        // Escape is tested first, so it cancels even when the button has been let go by the same
        // call.
        if (escapePressed)
            return DRAGDROP_S_CANCEL;
        return (keyState & MK_LBUTTON) == 0 ? DRAGDROP_S_DROP : S_OK;
    }
    HRESULT GiveFeedback(DWORD) override { return kTypeDragDefaultCursors; }
};

} // namespace

DEFINE_RESPONSE_TABLE1(LightListBox, ContainerList)
EV_WM_CONTEXTMENU, END_RESPONSE_TABLE;

LightListBox::LightListBox(TWindow *parent, int resourceId, IContainer *library)
    : TypedContainerList<IFixtureClass>(parent, resourceId, nullptr), mLibrary(library)
{
    SetDropSource(COMPtr<IDropSource>(new TypeDropSource).get());
}

ORX::String LightListBox::TypedItemText(IFixtureClass *type)
{
    ORX::String name;
    if (type)
        type->GetName(&name);
    return name;
}

COMPtr<IFixtureClass> LightListBox::GetSelectedType()
{
    COMPtr<IUnknown> item;
    if (!GetSelectedItem(item.put()) || !item)
        return {};
    return QueryAs<IFixtureClass>(item.get());
}

void LightListBox::EvContextMenu(HWND, const TPoint &point)
{
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kCreateCopy, "Create Copy");
    // TPM_RETURNCMD makes the call return the chosen command; a menu closed without a choice
    // returns 0 and ends at the next test.
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point, GetHandle()));
    if (chosen != kCreateCopy)
        return;
    const COMPtr<IFixtureClass> type = GetSelectedType();
    // The selection is tested first, so mMayCopy is not asked when there is nothing to copy.
    // Without a callback, copying is allowed.
    if (!type || (mMayCopy && !mMayCopy()))
        return;
    // The copy is a type of its own: with its source's id the lights of both, saved and read again, would
    // take one of the two types.
    auto *source = dynamic_cast<FixtureClass *>(type.get());
    // Only a type implemented by FixtureClass can be copied; for any other the copy stays null and
    // nothing is appended.
    const COMPtr<FixtureClass> copy = source ? source->CopyAsNewType() : COMPtr<FixtureClass>();
    if (!copy || !mLibrary || FAILED(mLibrary->Append(static_cast<IFixtureClass *>(copy.get()))))
        return;
    if (mCopied)
        mCopied();
}

LibraryUILogic::LibraryUILogic(IContainer *library) : mLibrary(library) {}

LibraryUILogic::~LibraryUILogic() = default;

void LibraryUILogic::Release()
{
    mIndex.Clear();
    mCurrentGroup.reset();
    mCurrentKey.clear();
    mLibrary.reset();
}

void LibraryUILogic::SetControls(TComboBox *grouping, TListWindow *groups, LightListBox *types)
{
    mGrouping = grouping;
    mGroupList = groups;
    mTypes = types;
}

void LibraryUILogic::SetupList()
{
    if (mGrouping)
    {
        mGrouping->ClearList();
        mGrouping->AddString("Category");
        mGrouping->AddString("Manufacturer");
        // OnGroupingChanged reads the choice back by position, so the order of the two strings
        // above matters: 0 is category, 1 manufacturer.
        mGrouping->SetSelIndex(mByManufacturer ? 1 : 0);
    }
    BuildIndex();
    FillList();
}

ORX::String LibraryUILogic::keyOf(IFixtureClass *type) const
{
    return FixtureTypeIndex::KeyOf(type, mByManufacturer);
}

void LibraryUILogic::BuildIndex()
{
    mIndex.Build(mLibrary.get(), mByManufacturer);
}

// Files one type without a rebuild. The group list is not refilled, so a new group shows only
// after FillList.
void LibraryUILogic::AddToIndex(IFixtureClass *type)
{
    mIndex.Add(type, mByManufacturer);
}

void LibraryUILogic::FillList()
{
    if (!mGroupList)
        return;
    mGroupList->DeleteAllItems();
    int index = 0;
    for (const ORX::String &key : mIndex.Keys())
        mGroupList->InsertItem(index++, key);
}

IContainer *LibraryUILogic::GetGroup(const ORX::String &key) const
{
    return mIndex.GetGroup(key);
}

std::vector<ORX::String> LibraryUILogic::GroupKeys() const
{
    return mIndex.Keys();
}

void LibraryUILogic::OnSelectionChanged()
{
    if (!mGroupList)
        return;
    const int selected = mGroupList->GetSelIndex();
    if (selected < 0)
        return;
    const ORX::String key = mGroupList->GetItemText(selected, 0);
    showGroup(key, mByManufacturer, mIndex.GroupOrEmpty(key));
    ShowFixtureType();
}

// Key and grouping are kept so that Follow can find the group again after a rebuild. A null group
// leaves mCurrentGroup empty, and the next Follow then treats nothing as shown.
void LibraryUILogic::showGroup(const ORX::String &key, bool byManufacturer, IContainer *group)
{
    mCurrentKey = key;
    mCurrentByManufacturer = byManufacturer;
    mCurrentGroup = COMPtr<IContainer>(group);
    if (mTypes)
        mTypes->SetContainer(mCurrentGroup.get());
}

void LibraryUILogic::selectGroupLine(const ORX::String &key)
{
    for (int i = 0; mGroupList && i < mGroupList->GetItemCount(); ++i)
        if (mGroupList->GetItemText(i, 0) == key)
        {
            mGroupList->SetSel(i, true);
            break;
        }
}

void LibraryUILogic::ShowGroupOf(IFixtureClass *type)
{
    if (!mGroupList || !type)
        return;
    // The key comes from the type as it is now, so an edit that moved it leads to its new group,
    // provided the index was rebuilt first.
    const ORX::String key = keyOf(type);
    selectGroupLine(key);
    showGroup(key, mByManufacturer, GetGroup(key));
    if (!mTypes || !mCurrentGroup)
        return;
    LONG line = -1;
    if (SUCCEEDED(mCurrentGroup->IndexOf(type, &line)) && line >= 0)
        mTypes->SetSelIndex(static_cast<int>(line));
    ShowFixtureType();
}

void LibraryUILogic::OnGroupingChanged()
{
    if (!mGrouping)
        return;
    const int selected = mGrouping->GetSelIndex();
    if (selected < 0)
        return;
    // The type list is left alone and still shows a group of the former grouping, which Follow
    // allows for.
    mByManufacturer = selected != 0;
    BuildIndex();
    FillList();
}

void LibraryUILogic::Follow()
{
    // Taken before showGroup gives the type list its container again, and held so the type can be
    // looked up afterwards.
    const COMPtr<IFixtureClass> chosen = mTypes ? mTypes->GetSelectedType() : COMPtr<IFixtureClass>();
    const bool shown = static_cast<bool>(mCurrentGroup);
    const bool earlierGrouping = shown && mCurrentByManufacturer != mByManufacturer;
    COMPtr<IContainer> group;
    if (earlierGrouping)
    {
        // The type list shows a group of the grouping chosen before the last change: that group as it is now.
        mByManufacturer = mCurrentByManufacturer;
        BuildIndex();
        group = COMPtr<IContainer>(GetGroup(mCurrentKey));
        // The two flags differed, so negating the shown one restores the user's choice: shown by
        // category (false) with manufacturer chosen (true), the flag goes to false for the rebuild
        // and back to true.
        mByManufacturer = !mCurrentByManufacturer;
    }
    BuildIndex();
    FillList();
    if (!shown)
        return;
    // After a change of grouping the listed lines belong to the other grouping, so none is
    // selected for the old key.
    if (!earlierGrouping)
    {
        group = COMPtr<IContainer>(GetGroup(mCurrentKey));
        selectGroupLine(mCurrentKey);
    }
    showGroup(mCurrentKey, mCurrentByManufacturer, group.get());
    LONG line = -1;
    if (mTypes && chosen && group && SUCCEEDED(group->IndexOf(chosen.get(), &line)) && line >= 0)
        mTypes->SetSelIndex(static_cast<int>(line));
    ShowFixtureType();
}

void LibraryUILogic::ShowFixtureType()
{
    // Without a selected type this still runs on: the picture gets an empty name and the callback
    // null.
    const COMPtr<IFixtureClass> type = mTypes ? mTypes->GetSelectedType() : COMPtr<IFixtureClass>();
    if (mPicture)
    {
        ORX::String image;
        if (type)
            type->GetImage(&image);
        mPicture->LoadPicture(image);
        mPicture->Invalidate();
    }
    if (mTypeShown)
        mTypeShown(type.get());
}
