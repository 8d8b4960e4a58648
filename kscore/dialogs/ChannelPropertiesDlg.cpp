/*
 * Keeps a property sheet in step with the channels selected in a show's mimic, which it observes.
 * A changed selection runs selectionChanged, which rebuilds the caption, the attribute rows and
 * the other two pages from mSelected. Each attribute row is a composite of one live value per
 * edited channel; mRows holds the rows and mValues knows them as watchers, so the two are undone
 * together. Observing ends when the window is destroyed or the sheet deleted, whichever comes
 * first. A modal sheet lives on its caller's stack, while one left open deletes itself.
 */
#include "kscore/dialogs/ChannelPropertiesDlg.h"

#include "kscore/dialogs/ColourPage.h"
#include "kscore/dialogs/DiscreteAttrAdj.h"
#include "kscore/dialogs/LiveMimicValues.h"
#include "kscore/dialogs/PositionPage.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/lib/windows/AdjusterControlClass.h"
#include "kscore/lib/windows/AdjusterPropertyPage.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"

#include <string>

namespace {
constexpr DWORD kLastType = 255;

// The control kind of a fixture type's control name; 0 for a name the sheet does not know.
DWORD KindOfControlName(const ORX::String &name)
{
    static const std::pair<const char *, DWORD> kinds[] = {
        {"Edit", kAdjusterEditKind},
        {"Spinner", kAdjusterSpinnerKind},
        {"HorzontalSlider", kAdjusterHorzSliderKind},
        {"Static", kAdjusterStaticKind},
        {"SliderEdit", kAdjusterSliderEditKind},
        {"CheckBox", kAdjusterCheckBoxKind},
        {"ComboBox", kAdjusterComboBoxKind},
    };
    // The match is exact, case included. An unknown name's 0 is passed on to the attributes page
    // as the row's kind.
    const std::string text = name.narrow();
    for (const auto &[known, kind] : kinds)
        if (text == known)
            return kind;
    return 0;
}

COMPtr<IFixtureClass> FixtureClassOf(IKestraneDocument *document, DWORD channel)
{
    // Stays null without a document, or when the document hands out no type, so callers test it
    // before use.
    COMPtr<IFixtureClass> type;
    if (document)
        document->GetChannelFixtureClass(channel, type.put());
    return type;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(ChannelPropertiesDlg, KSPropertySheet)
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

ChannelPropertiesDlg::ChannelPropertiesDlg(TWindow *parent, IKestraneDocument *document, TModule *module)
    : KSPropertySheet(parent, ORX::String(), document, static_cast<CompositeAction *>(nullptr), 0, false,
                      PSH_NOAPPLYNOW, module),
      mDocument(document), mMimic(document ? document->GetChannelMimic() : nullptr),
      mValues(LiveMimicValues::Create(document))
{
    if (mMimic)
    {
        // mFollowing records that the observer was added, so that stopFollowing removes it once.
        mMimic->AddObserver(this);
        mFollowing = true;
    }
    mAttributes = AdjusterPropertyPage::Make(this, ORX::String("Attributes"), module);
    mAttributes->SetExecutor(QueryAs<IUndoHistory>(document).get());
    mPosition = new PositionPage(this, document, mValues, module);
    mColour = new ColourPage(this, document, mValues, module);
    // Comes last because it fills all three pages, which must exist by then.
    selectionChanged();
}

ChannelPropertiesDlg::~ChannelPropertiesDlg()
{
    // First, so that no mimic call reaches the sheet while its rows are being taken apart.
    stopFollowing();
    mAttributes->Clear();
    clearRows();
    // The show's undo steps made here keep the values; they follow the mimic no longer.
    if (mValues)
        mValues->Detach();
}

void ChannelPropertiesDlg::SetupWindow()
{
    KSPropertySheet::SetupWindow();
    SetCaption(mCaption);
}

void ChannelPropertiesDlg::stopFollowing()
{
    // Runs from both EvDestroy and the destructor; the flag turns the second call into nothing.
    if (mFollowing && mMimic)
        mMimic->RemoveObserver(this);
    mFollowing = false;
}

void ChannelPropertiesDlg::EvDestroy()
{
    stopFollowing();
    // A sheet whose window goes with its parent's waits for the parent to delete it: it follows nothing
    // meanwhile.
    if (mValues)
        mValues->Detach();
    KSPropertySheet::EvDestroy();
}

void ChannelPropertiesDlg::CmOk()
{
    KSPropertySheet::CmOk();
    deleteIfClosed();
}

void ChannelPropertiesDlg::CmCancel()
{
    // The base closes the window first; the sheet may be gone after deleteIfClosed, so nothing may
    // follow that call.
    KSPropertySheet::CmCancel();
    deleteIfClosed();
}

void ChannelPropertiesDlg::DeleteWhenClosed()
{
    mDeleteWhenClosed = true;
    // When the show closes, the window is destroyed before the object, so that EvDestroy still
    // runs on a whole sheet. The callback may touch no member after the delete.
    mShowLink = std::make_unique<ShowWindowLink>(mDocument, [this] {
        Destroy();
        delete this;
    });
}

void ChannelPropertiesDlg::deleteIfClosed()
{
    // A sheet whose window is still there after OK or Cancel has not closed and must live on.
    if (mDeleteWhenClosed && !IsCreated())
        delete this;
}

HRESULT ChannelPropertiesDlg::OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD)
{
    std::vector<DWORD> selected;
    if (mMimic)
        mMimic->GetSelectedChannels(&selected);
    // The range is ignored and the selections are compared, order included. Rebuilding when just
    // levels changed would replace the controls while the user is moving them.
    if (selected != mSelected)
        selectionChanged();
    return S_OK;
}

HRESULT ChannelPropertiesDlg::OnMimicReset()
{
    // Rebuilds without comparing, since after a reset the same channel numbers may stand for
    // something else.
    selectionChanged();
    return S_OK;
}

CompositeAdjuster *ChannelPropertiesDlg::Row(DWORD type) const
{
    for (const auto &[rowType, row] : mRows)
        if (rowType == type)
            return row.get();
    return nullptr;
}

void ChannelPropertiesDlg::clearRows()
{
    for (auto &[type, row] : mRows)
    {
        // The watcher is registered by the row's bare pointer, so it is withdrawn before mRows
        // lets go of the row.
        if (mValues)
            mValues->RemoveWatcher(row.get());
        row->RemoveAll();
    }
    mRows.clear();
}

void ChannelPropertiesDlg::selectionChanged()
{
    mSelected.clear();
    if (mMimic)
        mMimic->GetSelectedChannels(&mSelected);
    if (mValues)
        mValues->Refresh();
    const DWORD count = mValues ? mValues->ChannelMap()->GetChannelCount() : 0;
    std::string caption = "Channel ";
    bool first = true;
    // Channel numbers are zero-based here and shown from 1: channels 0, 1 and 4 give "Channel 1,
    // 2, 5". A selected number past the map's count is left out of the caption but stays in
    // mSelected.
    for (DWORD channel : mSelected)
        if (channel < count)
        {
            caption += (first ? "" : ", ") + std::to_string(channel + 1);
            first = false;
        }
    // Kept as well as set, because the constructor gets here before there is a window; SetupWindow
    // then sets it again.
    mCaption = ORX::String(caption);
    SetCaption(mCaption);
    // The page drops its controls before clearRows empties the rows they were given.
    mAttributes->Clear();
    clearRows();
    if (!mSelected.empty())
        fillAttributes();
    // Before the page has a window there is nowhere to put controls. Once it has one, the rows
    // just added need theirs made here.
    if (mAttributes->IsCreated())
        mAttributes->CreateOwnControls();
    mPosition->SetChannels(mSelected);
    mColour->SetChannels(mSelected);
}

void ChannelPropertiesDlg::fillAttributes()
{
    mEdited.clear();
    const COMPtr<IFixtureClass> type = FixtureClassOf(mDocument, mSelected.front());
    if (!type || !mValues)
        return;
    for (DWORD channel : mSelected)
    {
        // Types are compared by object identity, and the first difference ends the run: for types
        // A, A, B, A the first two channels are edited and the last is not.
        if (FixtureClassOf(mDocument, channel).get() != type.get())
            break;
        mEdited.push_back(channel);
    }
    // The rows are the attributes the first channel's block lays out: those its values were recorded with,
    // which are its type's own unless the type changed since (an attribute lost keeps its value, one gained
    // has none).
    FixtureAttributes *own = nullptr;
    type->GetAttributeTable(&own);
    // The type's own table serves when the channel's map entry names none. The bound on the
    // channel number below protects the index into the entries.
    const FixtureAttributes *table = own;
    if (IChannelMap *map = mValues->ChannelMap(); map && mSelected.front() < kMaxChannels)
        if (const ChannelsDefnStruct *entries = map->GetChannelEntries();
            entries && entries[mSelected.front()].attributes)
            table = entries[mSelected.front()].attributes;
    // Attribute 0 is never laid out as a row. The DWORD counter can pass 255 and end the loop,
    // where a byte would wrap.
    for (DWORD attribute = 1; attribute <= kLastType; ++attribute)
    {
        if (!table || !table->IsLaidOut(attribute))
            continue;
        // The named values come from the first channel's table and serve the whole row.
        ADJ::DiscreteData *choices = table->GetNamedValues(attribute);
        COMPtr<CompositeAdjuster> row;
        std::vector<DWORD> indices;
        for (DWORD channel : mEdited)
        {
            // A channel without a value for this attribute is skipped; the others still form the
            // row.
            const COMPtr<LiveAttributeAdjuster> value = mValues->CreateAdjuster(channel, attribute);
            if (!value)
                continue;
            // The index is taken from the live value itself, before it may be wrapped in a list of
            // named values, because the watcher needs it for each member.
            indices.push_back(value->AttributeIndex());
            COMPtr<Adjuster> member(value.get());
            if (choices)
                member = COMPtr<Adjuster>(new DiscreteAttrAdj(choices, value.get()));
            // The row is made with the first member found and takes that member's id, so an
            // attribute no edited channel has makes no row.
            if (!row)
                row = COMPtr<CompositeAdjuster>(
                    new CompositeAdjuster(Adjuster::CountedLifetime, member->GetId()));
            row->AddAdjuster(member.get());
        }
        if (!row)
            continue;
        ORX::String name = table->AttributeName(attribute);
        if (name.empty())
            name = mValues->ChannelMap()->GetAttributeTypeName(attribute);
        // The row shows what its members show: it is told when one of their attributes changes.
        mValues->AddWatcher(row.get(), std::move(indices));
        mAttributes->AddAdjuster(KindOfControlName(table->GetControlKind(attribute)), name, row.get());
        mRows.emplace_back(attribute, row);
    }
}

HRESULT ShowChannelProperties(TWindow *parent, IKestraneDocument *document, TModule *module, bool modal)
{
    if (!document)
        return E_FAIL;
    if (modal)
    {
        // Lives on the stack, so DeleteWhenClosed must not be called on it.
        ChannelPropertiesDlg sheet(parent, document, module);
        sheet.Execute();
        return S_OK;
    }
    // A sheet left open deletes itself when it is closed, or goes with its parent window.
    auto *sheet = new ChannelPropertiesDlg(parent, document, module);
    // Set before Create, so the link to the show is in place by the time the window appears.
    sheet->DeleteWhenClosed();
    if (!sheet->Create())
    {
        // Without a window no close will ever delete the sheet, so it is deleted here.
        delete sheet;
        return E_FAIL;
    }
    sheet->TWindow::Show(SW_SHOW);
    return S_OK;
}
