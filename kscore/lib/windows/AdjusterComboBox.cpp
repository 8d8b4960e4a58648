#include "kscore/lib/windows/AdjusterComboBox.h"

#include <algorithm>
#include <vector>

namespace {
// The texts of the adjuster's choices in its order, the first choice first; none when it has no choices.
std::vector<ORX::String> ChoiceTexts(IAdjuster &adjuster)
{
    std::vector<ORX::String> texts;
    DWORD data = 0;
    ORX::String text;
    if (adjuster.GetFirstChoice(&data, &text) != S_OK)
        return texts;
    texts.push_back(text);
    while (adjuster.GetNextChoice(&data, &text) == S_OK)
        texts.push_back(text);
    return texts;
}
} // namespace

AdjusterComboBox::AdjusterComboBox(TWindow *parent, int id, int x, int y, int w, int h, TModule *)
    : TComboBox(parent, id, x, y, w, h, CBS_DROPDOWNLIST), AdjusterControl(true)
{
}

AdjusterComboBox::AdjusterComboBox(TWindow *parent, int resourceId, TModule *)
    : TComboBox(parent, resourceId), AdjusterControl(true)
{
}

void AdjusterComboBox::SetupWindow()
{
    TComboBox::SetupWindow();
    // A choice is the adjuster's step: a key on the closed box waits for Return or the focus leaving, and
    // Escape takes it back, so stepping through the choices makes no step of each.
    ReportKeysOnAccept();
    ShowRange();
    ShowValue();
    HookParent();
}

void AdjusterComboBox::ShowValue()
{
    Adjuster *adjuster = GetAdjuster();
    if (!IsCreated() || !adjuster)
        return;
    LONG index = -1;
    if (adjuster->GetSelectedIndex(&index) != S_OK)
        index = -1;
    SetSelIndex(index);
}

void AdjusterComboBox::ShowRange()
{
    Adjuster *adjuster = GetAdjuster();
    if (!adjuster || !IsCreated())
        return;
    ClearList();
    for (const ORX::String &text : ChoiceTexts(*adjuster))
        AddString(text);
    ShowValue();
}

void AdjusterComboBox::GetLayoutSize(const AdjusterFormMetrics &metrics, ControlLayoutSize &size)
{
    Adjuster *adjuster = GetAdjuster();
    const std::vector<ORX::String> texts = adjuster ? ChoiceTexts(*adjuster) : std::vector<ORX::String>();
    if (texts.empty())
        return;
    int longest = 20;
    for (const ORX::String &text : texts)
        longest = std::max(longest, static_cast<int>(text.length()) * metrics.aveCharWidth);
    AdjusterControl::GetLayoutSize(metrics, size);
    mFieldHeight = size.windowHeight;
    size.windowHeight = 20 * size.rowHeight;
    size.preferredWidth = std::max(size.preferredWidth, longest);
}

void AdjusterComboBox::Place(const TRect &rect)
{
    const int height = mFieldHeight > 0 ? std::min(rect.Height(), mFieldHeight) : rect.Height();
    MoveWindow(rect.left, rect.top, rect.Width(), height);
}

void AdjusterComboBox::ParentMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsOwnNotification(message, wParam, lParam, CBN_SELENDOK))
        Chosen();
}

void AdjusterComboBox::Chosen()
{
    Adjuster *adjuster = GetAdjuster();
    const int index = GetSelIndex();
    if (index == -1 || !adjuster)
        return;
    DWORD data = 0;
    ORX::String text;
    if (adjuster->GetChoice(index, &data, &text) != S_OK)
        return;
    // The choice is one undo step like every other edit.
    if (IAction *action = adjuster->MakeSelectDataAction(data, 1))
        ExecuteAction(action);
    else
        ShowValue();
}
