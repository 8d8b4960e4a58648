/*
 * Keeps the rows of a form and turns them into windows in two passes. The first pass of
 * CreateControls makes each row's heading, label and control and gathers the widest label and the
 * widest control wish; the second places everything from the top down. The rows hold references on
 * their adjusters, while the windows belong to the parent, so the pointers to them must be dropped
 * when the parent goes. Adjusters without a site of their own report their changes here, and these
 * go on to the owner.
 */
#include "kscore/lib/windows/AdjusterDialogImpl.h"

#include "kscore/lib/windows/AdjusterDialog.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/TStatic.h"

#include <algorithm>

namespace {
// The gap around and between the rows and columns, and the room a label takes besides its characters.
constexpr int kFormMargin = 10;
constexpr int kLabelExtra = 20;
// The width a row without a control asks for.
constexpr int kNoControlWish = 10;
// Every label id is followed by the ids its row's control may use.
constexpr int kRowIdStep = 16;
// The room between a group's heading and its first row.
constexpr int kHeadingGap = 2;
} // namespace

AdjusterDialogImpl::AdjusterDialogImpl(AdjusterDialogBase *owner) : mOwner(owner)
{
    SetDiagnosticName("AdjusterDialogImpl");
}

AdjusterDialogImpl::~AdjusterDialogImpl()
{
    RemoveAdjusters();
}

void AdjusterDialogImpl::AddAdjuster(DWORD kind, const ORX::String &label, Adjuster *adjuster)
{
    // A null adjuster adds no row, so the other methods use a row's adjuster unchecked.
    if (!adjuster)
        return;
    mRows.push_back({kind, label, COMPtr<Adjuster>(adjuster), mGroup, nullptr, nullptr, nullptr, {}});
    // An object's adjuster stays on its object's site: its undo steps and change reports stay the object's.
    if (!adjuster->Site())
        AdjusterSite::AddAdjuster(adjuster);
}

void AdjusterDialogImpl::deleteWindows()
{
    for (Row &row : mRows)
    {
        // Deletes the control object as well, so the pointers are cleared below and a second call
        // finds nothing to delete.
        if (row.control)
            row.control->DeleteWindows();
        delete row.labelWindow;
        delete row.headingWindow;
        row.control = nullptr;
        row.labelWindow = nullptr;
        row.headingWindow = nullptr;
    }
}

void AdjusterDialogImpl::Clear()
{
    // The controls go while the rows still hold their adjusters, so each unbinds from a live one.
    deleteWindows();
    RemoveAdjusters();
    mRows.clear();
    mGroup = ORX::String();
}

void AdjusterDialogImpl::ForgetOwner()
{
    // Deletes nothing: the windows are the parent's. The rows and their adjusters stay, so
    // RowValues still answers.
    mOwner = nullptr;
    for (Row &row : mRows)
    {
        row.control = nullptr;
        row.labelWindow = nullptr;
        row.headingWindow = nullptr;
    }
}

void AdjusterDialogImpl::OnAdjusterChanged(IAdjuster *adjuster, bool final)
{
    if (mOwner)
        mOwner->OnAdjusterChanged(adjuster, final);
}

int AdjusterDialogImpl::CreateControls(TWindow *parent, int maximumWidth)
{
    if (!parent)
        return 0;
    const AdjusterFormMetrics metrics = mMetrics ? *mMetrics : AdjusterFormMetrics::Of(*parent, mFont);
    // A repeated layout makes all windows anew from the same rows, with the font and executor set
    // by now.
    deleteWindows();
    const TFont headingFont(mFont ? mFont->GetFaceName() : ORX::String(), mFont ? mFont->GetHeight() : 0,
                            FW_BOLD);
    // Ids advance by 17 a row: label 1 and control 17, then label 18 and control 34. Headings use
    // -1 and take none.
    int id = 1;
    int labels = 0;
    int wish = 0;
    const ORX::String *group = nullptr;
    for (Row &row : mRows)
    {
        // Only the row just before is compared, so a group taken up again gets another heading:
        // rows in groups A, A, B, A have one above the first, third and fourth.
        if (!row.group.empty() && (!group || *group != row.group))
        {
            row.headingWindow = new TStatic(parent, -1, row.group, 0, 0, 0, 0, SS_LEFT);
            row.headingWindow->Create();
            row.headingWindow->SetWindowFont(headingFont);
        }
        group = &row.group;
        row.labelWindow = new TStatic(parent, id, row.label, 0, 0, 0, 0, SS_RIGHT);
        row.labelWindow->Create();
        if (mFont)
            row.labelWindow->SetWindowFont(*mFont);
        id += kRowIdStep;
        const AdjusterControlClassBase *controlClass = mClasses.Find(row.kind);
        row.control = controlClass ? controlClass->CreateControl(parent, id) : nullptr;
        id += 1;
        int rowWish = kNoControlWish;
        if (row.control)
        {
            // Executor and adjuster are set before the window is made, so its setup already finds
            // what to show.
            row.control->SetExecutor(mExecutor.get());
            row.control->SetAdjuster(row.adjuster.get());
            row.control->CreateWindows();
            if (mFont)
                row.control->SetWindowsFont(*mFont);
            // A control that has no wish of its own (a list without choices) keeps the default.
            row.control->AdjusterControl::GetLayoutSize(metrics, row.size);
            row.control->GetLayoutSize(metrics, row.size);
            rowWish = row.size.preferredWidth;
        }
        labels = std::max(labels, static_cast<int>(row.label.length()) * metrics.aveCharWidth + kLabelExtra);
        wish = std::max(wish, rowWish);
    }
    // The limit covers both columns. With labels of 80, a wish of 180 and a maximum of 200 the
    // wish drops to 120; the controls then start at 100 and are 90 wide, and the form's width
    // comes to exactly 200. The margins are thus taken out of the control column.
    if (maximumWidth != -1)
        wish = std::min(wish, maximumWidth - labels);
    const int controlX = labels + 2 * kFormMargin;
    const int controlWidth = wish - 3 * kFormMargin;
    const int labelHeight = metrics.cyVScroll + 4;
    int y = kFormMargin;
    for (Row &row : mRows)
    {
        if (row.headingWindow)
        {
            // Starts at the left margin and ends level with the controls' right edge.
            row.headingWindow->MoveWindow(kFormMargin, y, controlX + controlWidth - kFormMargin, labelHeight);
            y += labelHeight + kHeadingGap;
        }
        // Centres one line of text beside the control: with a label height of 21 and characters 13
        // high it moves down by 4.
        row.labelWindow->MoveWindow(kFormMargin, y + (labelHeight - metrics.charHeight) / 2, labels,
                                    labelHeight);
        int rowHeight = labelHeight;
        if (row.control)
        {
            // Only the row height moves the next row down. The window may be higher, as a
            // drop-down list's includes its list, and then reaches over the rows below.
            rowHeight = std::max(rowHeight, row.size.rowHeight);
            row.control->Place({controlX, y, controlX + controlWidth, y + row.size.windowHeight});
        }
        y += rowHeight + kFormMargin;
    }
    mWidth = controlX + controlWidth + kFormMargin;
    mHeight = y;
    parent->Invalidate();
    return mHeight;
}

PropertyIdValues AdjusterDialogImpl::RowValues(const std::set<DWORD> *filter) const
{
    PropertyIdValues values;
    for (const Row &row : mRows)
    {
        const DWORD id = row.adjuster->GetId();
        // Rows that share an adjuster id each give a pair of their own.
        if (filter && !filter->count(id))
            continue;
        PropertyValue value;
        static_cast<IAdjuster *>(row.adjuster.get())->GetValue(&value);
        values.push_back({id, value});
    }
    return values;
}
