/*
 * Drives a page from object properties to rows and back. SetupWindow finds a description and has
 * AddRowsFromDescription make the rows, and only then creates the controls. From then on
 * OnAdjusterChanged gathers the ids of touched adjusters in mChanged, and Apply uses that set as a
 * filter on the form's rows before it empties it. Setup and Apply therefore share mChanged as the
 * record of what is still to be written.
 */
#include "kscore/lib/windows/AdjusterPropertyPage.h"

#include <new>

const DialogResource kBlankPropertyPageResource{"",  0,        0, 325,
                                                218, WS_CHILD, 8, std::span<const DialogItem>()};

AdjusterPropertyPage::AdjusterPropertyPage(TPropertySheet *sheet, const ORX::String &title, TModule *module)
    : TPropertyPage(sheet, kBlankPropertyPageResource, title, module)
{
}

AdjusterPropertyPage::AdjusterPropertyPage(TPropertySheet *sheet, const ORX::String &title, TModule *module,
                                           const ORX::String &undoName, IExecutor *executor,
                                           IAdjusterFactory *factory,
                                           const InterfaceArray<IProperties> &objects)
    : AdjusterPropertyPage(sheet, title, module)
{
    mUndoName = undoName;
    mObjects.AppendArray(objects);
    mExecutor = COMPtr<IExecutor>(executor);
    mFactory = COMPtr<IAdjusterFactory>(factory);
}

AdjusterPropertyPage::~AdjusterPropertyPage() = default;

AdjusterPropertyPage *AdjusterPropertyPage::Make(TPropertySheet *sheet, const ORX::String &title,
                                                 TModule *module)
{
    // Yields null when the memory cannot be allocated, so callers must test the result.
    return new (std::nothrow) AdjusterPropertyPage(sheet, title, module);
}

AdjusterPropertyPage *AdjusterPropertyPage::Make(TPropertySheet *sheet, const ORX::String &title,
                                                 TModule *module, const ORX::String &undoName,
                                                 IExecutor *executor, IAdjusterFactory *factory,
                                                 const InterfaceArray<IProperties> &objects)
{
    return new (std::nothrow)
        AdjusterPropertyPage(sheet, title, module, undoName, executor, factory, objects);
}

void AdjusterPropertyPage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    COMPtr<IPropertiesDescription> description;
    // Stops at the first object that supplies a description and passes over null entries. On a
    // second run mDescribed keeps the loop from starting, so description stays empty and the rows
    // are not added twice.
    for (DWORD i = 0; i < mObjects.GetSize() && !description && !mDescribed; ++i)
    {
        if (IProperties *object = mObjects[i])
            object->GetPropertiesDescription(description.put());
    }
    if (mFactory && mObjects.GetSize() > 0 && description)
    {
        AddRowsFromDescription(*description.get());
        mDescribed = true;
    }
    CreateOwnControls();
    // Cleared last, so that an id noted while the rows and controls were being made does not count
    // as a change by the user.
    mChanged.clear();
}

void AdjusterPropertyPage::AddRowsFromDescription(IPropertiesDescription &description)
{
    for (const PropertyIdValue &entry : CollectCommonValues(mObjects))
    {
        DWORD valueType = 0, classId = 0, kind = 0;
        ORX::String label, parameters;
        if (description.GetPropertyDescription(entry.id, &valueType, &label, &parameters, &classId, &kind) !=
            S_OK)
            continue;
        IAdjuster *made = nullptr;
        if (mFactory->CreateAdjuster(classId, 0, entry.id, entry.id, &made) != S_OK || !made)
            continue;
        // Takes over the reference that CreateAdjuster handed out, so every later way out of this
        // pass releases it.
        COMPtr<IAdjuster> adjuster = COMPtr<IAdjuster>::adopt(made);
        // The description's limits first, so that the shared value is not clamped into the class's defaults.
        if (!parameters.empty())
            adjuster->Configure(parameters);
        adjuster->SetValue(entry.value);
        // An adjuster of another implementation gets no row. The group is begun only once a row is
        // certain to follow.
        if (auto *typed = dynamic_cast<Adjuster *>(adjuster.get()))
        {
            ORX::String group;
            description.GetPropertyGroup(entry.id, &group);
            BeginGroup(group);
            AddAdjuster(kind, label, typed);
        }
    }
}

void AdjusterPropertyPage::CreateOwnControls()
{
    CreateControls(this, -1);
}

void AdjusterPropertyPage::OnAdjusterChanged(IAdjuster *adjuster, bool)
{
    // Steps that are not final count too, and the set folds repeated changes of one adjuster into
    // one id.
    if (adjuster)
        mChanged.insert(adjuster->GetId());
}

int AdjusterPropertyPage::Apply()
{
    if (mExecutor)
    {
        // Only what the user changed, and only values the rows hold: a row whose objects differ shows no
        // value until the user gives one, and writing what its adjuster holds would set every object to it.
        std::set<DWORD> written;
        // With rows 1, 2 and 3, changes noted for 2 and 3, and row 3 not valid, written ends up as
        // {2}.
        for (std::size_t i = 0; i < GetForm().RowCount(); ++i)
        {
            Adjuster *adjuster = GetForm().GetAdjuster(i);
            if (adjuster->IsValid() && mChanged.count(adjuster->GetId()))
                written.insert(adjuster->GetId());
        }
        PropertyIdValues values = GetForm().RowValues(&written);
        // Without values no action is executed, so an Apply that changes nothing leaves no entry
        // with the executor.
        if (!values.empty())
        {
            COMPtr<IAction> action(new PropertiesAction(mUndoName, mObjects, std::move(values)));
            mExecutor->Execute(action.get());
        }
        // A later Apply starts from an empty set and writes only what changes after this one.
        mChanged.clear();
    }
    return TPropertyPage::Apply();
}
