/*
 * Edits several properties of many lights at once. At setup each field shows the value the lights
 * share, or a blank or mixed state where they differ. Changing a field ticks its Modify box, and
 * on OK only the ticked fields are gathered into one action that the show executes over all the
 * lights offering IProperties. The plan's entry point first breaks fixtures down into their
 * compartments, then runs the same dialog. The position list and the show's position container
 * must keep the same order, since an index into one is used for the other.
 */
#include "kscore/dialogs/MultipleFixtureProperties.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/adjust/PropertiesAction.h"
#include "kscore/model/IPosition.h"
#include "zaf/interfaces/IProperties.h"

#include <cstring>

namespace ManyId = MultipleFixtureId;

namespace {

constexpr DWORD kManyEditStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The Position list has no CBS_SORT, unlike a list chosen by text: its entries must stay in the
// order they are added, because the selected index is used to fetch the position from the
// container.
const DialogItem kManyItems[] = {
    {"static", -1, "&Group:", 7, 9, 50, 8, SS_LEFT},
    {"edit", ManyId::Group, "", 60, 7, 120, 12, kManyEditStyle},
    {"button", ManyId::ModifyGroup, "Modify Group", 188, 8, 70, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "Gel Colour:", 7, 27, 50, 8, SS_LEFT},
    {"edit", ManyId::Gel, "", 60, 25, 120, 12, kManyEditStyle},
    {"button", ManyId::ModifyGel, "Modify Gel", 188, 26, 70, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "&Template:", 7, 45, 50, 8, SS_LEFT},
    {"edit", ManyId::Template, "", 60, 43, 120, 12, kManyEditStyle},
    {"button", ManyId::ModifyTemplate, "Modify Template", 188, 44, 70, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"static", -1, "&Position:", 7, 63, 50, 8, SS_LEFT},
    {"combobox", ManyId::Position, "", 60, 61, 120, 80, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"button", ManyId::ModifyPosition, "Modify Position", 188, 62, 70, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", ManyId::ShowOnPlan, "&Show on LX plan:", 7, 81, 100, 10, WS_TABSTOP | BS_AUTO3STATE},
    {"button", ManyId::ModifyShow, "Modify Show", 188, 81, 70, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", IDOK, "OK", 154, 100, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 208, 100, 50, 14, WS_TABSTOP},
};
const DialogResource kManyDialog{"Multiple Fixture Properties",
                                 0,
                                 0,
                                 266,
                                 121,
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                 8,
                                 kManyItems};

// A light counts as shown on the plan when its value is this far from 0.
constexpr double kManyShownThreshold = 0.1;

// Hands out the pointer stored in the payload without adding a reference, so the caller must take
// its own while the value still lives. Null for a value of another type or a null one.
IUnknown *ManyInterfaceOf(const PropertyValue &value)
{
    IUnknown *object = nullptr;
    if (value.Code() == BinStruct::Interface && !value.IsNull())
        std::memcpy(&object, value.Payload(), sizeof object);
    return object;
}

// Brings the three numeric types to double so that one threshold test serves them all. A value of
// any other type counts as 0, which SetupWindow takes as not shown.
double ManyNumberOf(const PropertyValue &value)
{
    switch (value.Code())
    {
    case BinStruct::Int32: {
        LONG number = 0;
        std::memcpy(&number, value.Payload(), sizeof number);
        return number;
    }
    case BinStruct::UInt32: {
        DWORD number = 0;
        std::memcpy(&number, value.Payload(), sizeof number);
        return number;
    }
    case BinStruct::Double: {
        double number = 0;
        std::memcpy(&number, value.Payload(), sizeof number);
        return number;
    }
    default:
        return 0;
    }
}

// A light without IProperties yields the value as constructed, and a failed read is not reported.
PropertyValue ManyPropertyOf(IFixtureComp *light, DWORD id)
{
    PropertyValue value;
    if (const COMPtr<IProperties> properties = QueryAs<IProperties>(light))
        properties->GetProperty(id, &value);
    return value;
}

} // namespace

// The Modify boxes have no entries here: the user may tick or clear them by hand, and their state
// is first read in CmOk.
DEFINE_RESPONSE_TABLE1(MultipleFixtureProperties, TDialog)
EV_EN_CHANGE(ManyId::Group, EvGroupChange), EV_EN_CHANGE(ManyId::Gel, EvGelChange),
    EV_EN_CHANGE(ManyId::Template, EvTemplateChange), EV_CBN_SELCHANGE(ManyId::Position, EvPositionChange),
    EV_BN_CLICKED(ManyId::ShowOnPlan, EvShowClicked), END_RESPONSE_TABLE;

MultipleFixtureProperties::MultipleFixtureProperties(TWindow *parent, IKestraneDocument *show,
                                                     const InterfaceArray<IFixtureComp> &lights,
                                                     TModule *module)
    : TDialog(parent, kManyDialog, module), mShow(show), mLights(lights),
      mGroup(new StringEdit(this, ManyId::Group)), mGel(new StringEdit(this, ManyId::Gel)),
      mTemplate(new StringEdit(this, ManyId::Template)), mPosition(new TComboBox(this, ManyId::Position)),
      mShowOnPlan(new TCheckBox(this, ManyId::ShowOnPlan))
{
}

// The text shared by all the lights, else empty. With the texts A, A, B the third ends the search
// and the field starts blank. An empty result therefore means no lights, differing texts or a
// shared empty text.
ORX::String MultipleFixtureProperties::commonText(DWORD propertyId) const
{
    ORX::String common;
    for (DWORD i = 0; i < mLights.GetSize(); ++i)
    {
        const ORX::String text = ManyPropertyOf(mLights.At(i), propertyId).AsString();
        if (i == 0)
            common = text;
        else if (text != common)
            return {};
    }
    return common;
}

void MultipleFixtureProperties::SetupWindow()
{
    TDialog::SetupWindow();
    IContainer *positions = mShow ? mShow->GetPositions() : nullptr;
    DWORD count = 0;
    if (positions)
        positions->GetCount(&count);
    // A position that cannot be read still gets an entry, with an empty name. Skipping it would
    // shift the later entries against the container, and CmOk would then assign the wrong
    // position.
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IPosition> position;
        ORX::String name;
        if (SUCCEEDED(positions->GetItemAs(i, IPosition::iid, position.putVoid())) && position)
            position->GetName(&name);
        mPosition->AddString(name);
    }
    mGroup->SetText(commonText(kGroupId));
    mGel->SetText(commonText(kGelId));
    mTemplate->SetText(commonText(kTemplateId));

    const DWORD lights = mLights.GetSize();
    DWORD shown = 0;
    for (DWORD i = 0; i < lights; ++i)
    {
        const double value = ManyNumberOf(ManyPropertyOf(mLights.At(i), kShowOnPlanId));
        if (value <= -kManyShownThreshold || value >= kManyShownThreshold)
            ++shown;
    }
    // Three lights with values 1, 0 and 1 give shown = 2, so the box starts mixed. With no lights
    // both counts are 0, and the first test leaves it unchecked.
    mShowOnPlan->SetCheck(shown == 0 ? BST_UNCHECKED : shown == lights ? BST_CHECKED : BST_INDETERMINATE);

    COMPtr<IUnknown> common;
    bool same = lights > 0;
    for (DWORD i = 0; i < lights && same; ++i)
    {
        // Each pointer is asked for IUnknown because COM promises one identical IUnknown pointer
        // per object, while pointers to its other interfaces may differ. The temporary property
        // value lives to the end of this declaration, so the query runs before it goes.
        const COMPtr<IUnknown> position(ManyInterfaceOf(ManyPropertyOf(mLights.At(i), kPositionId)),
                                        IID_IUnknown);
        if (i == 0)
            common = position;
        else
            same = position.get() == common.get();
    }
    // The index stays -1, nothing selected, when the lights' positions differ or when they all
    // have none. For positions P, P and null the third light clears same, and the lookup is
    // skipped.
    LONG index = -1;
    if (same && common && positions)
        positions->IndexOf(common.get(), &index);
    mPosition->SetSelIndex(static_cast<int>(index));
    // Set last: filling the edit fields above raises change notifications too, and these must not
    // tick the Modify boxes.
    mReady = true;
}

// Ticks a Modify box in answer to a change by the user. It never clears one, so putting the old
// text back leaves the box ticked.
void MultipleFixtureProperties::tick(int id)
{
    if (mReady)
        CheckDlgButton(id, BST_CHECKED);
}

void MultipleFixtureProperties::EvGroupChange()
{
    tick(ManyId::ModifyGroup);
}

void MultipleFixtureProperties::EvGelChange()
{
    tick(ManyId::ModifyGel);
}

void MultipleFixtureProperties::EvTemplateChange()
{
    tick(ManyId::ModifyTemplate);
}

void MultipleFixtureProperties::EvPositionChange()
{
    tick(ManyId::ModifyPosition);
}

void MultipleFixtureProperties::EvShowClicked()
{
    tick(ManyId::ModifyShow);
}

void MultipleFixtureProperties::CmOk()
{
    PropertyIdValues values;
    const auto ticked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    if (ticked(ManyId::ModifyGroup))
        values.push_back({kGroupId, PropertyValue::OfString(mGroup->GetText())});
    if (ticked(ManyId::ModifyGel))
        values.push_back({kGelId, PropertyValue::OfString(mGel->GetText())});
    if (ticked(ManyId::ModifyTemplate))
        values.push_back({kTemplateId, PropertyValue::OfString(mTemplate->GetText())});
    // With nothing selected the object stays null, and a ticked box then writes a null position to
    // the lights.
    if (ticked(ManyId::ModifyPosition))
    {
        COMPtr<IPosition> position;
        const int selected = mPosition->GetSelIndex();
        if (IContainer *positions = mShow ? mShow->GetPositions() : nullptr; positions && selected >= 0)
            positions->GetItemAs(static_cast<DWORD>(selected), IPosition::iid, position.putVoid());
        IUnknown *object = position.get();
        values.push_back({kPositionId, PropertyValue(BinStruct::Interface, &object)});
    }
    // The property takes only 1 or 0: a box left mixed is written as 0, just as a clear one is.
    if (ticked(ManyId::ModifyShow))
        values.push_back(
            {kShowOnPlanId, PropertyValue::OfInt32(mShowOnPlan->GetCheck() == BST_CHECKED ? 1 : 0)});
    TDialog::CmOk();
    if (!mShow)
        return;
    // The action works on IProperties, so lights that do not offer it are left out. All ticked
    // values go into a single action, run through the show under one name.
    InterfaceArray<IProperties> objects;
    for (DWORD i = 0; i < mLights.GetSize(); ++i)
        if (const COMPtr<IProperties> properties = QueryAs<IProperties>(mLights.At(i)))
            objects.Add(properties.get());
    COMPtr<IAction> action(new PropertiesAction(ORX::String(kUndoName), objects, std::move(values)));
    mShow->ExecuteAction(action.get());
}

// The result of Execute is not needed, as CmOk has already applied the changes by the time it
// returns.
void RunMultipleFixtureProperties(TWindow *parent, IKestraneDocument *show,
                                  const InterfaceArray<IFixtureComp> &lights, TModule *module)
{
    MultipleFixtureProperties dialog(parent, show, lights, module);
    dialog.Execute();
}

// Every compartment counts as a light of its own: two fixtures with 1 and 4 compartments give the
// dialog 5 lights. Null fixtures and compartments that cannot be fetched are passed over.
void RunPlanMultipleFixtureProperties(TWindow *parent, IKestraneDocument *show,
                                      const InterfaceArray<IFixture> &fixtures, TModule *module)
{
    InterfaceArray<IFixtureComp> lights(32);
    for (DWORD i = 0; i < fixtures.GetSize(); ++i)
    {
        IFixture *fixture = fixtures.At(i);
        const DWORD count = fixture ? fixture->GetCompartmentCount() : 0;
        for (DWORD c = 0; c < count; ++c)
        {
            COMPtr<IFixtureComp> light;
            if (SUCCEEDED(fixture->GetCompartment(c, light.put())) && light)
                lights.Add(light.get());
        }
    }
    RunMultipleFixtureProperties(parent, show, lights, module);
}
