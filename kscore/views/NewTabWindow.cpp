/*
 * Builds a page of links from the document's view classes and turns a click on one into a new tab
 * of the container. The constructor collects the offered classes once and makes a link for each;
 * Layout then places the links in columns whenever the size changes. A link's control id, its
 * place in mLinks and its class in mOffered are all derived from the same index, so the order of
 * the two vectors must not change after construction.
 */
#include "kscore/views/NewTabWindow.h"

#include "kscore/lib/windows/HyperlinkControl.h"
#include "kscore/views/MultiViewSite.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <algorithm>

// clang-format off
DEFINE_RESPONSE_TABLE1(NewTabWindow, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

namespace {

constexpr DWORD kOfferedToNewTabs = 0x10;

// Collects the view classes that offer themselves to new tabs; answers S_OK so every class is visited.
class OfferedClasses final : public ComObject<IViewClassAction>
{
public:
    // Writes straight into the page's own vector, so it must not be used after the page is gone.
    explicit OfferedClasses(std::vector<COMPtr<IDocViewClass>> &offered) : mOffered(offered) {}
    HRESULT Execute(IDocViewClass *viewClass) override
    {
        DWORD flags = 0;
        // A class whose flags cannot be read is left out.
        if (viewClass && SUCCEEDED(viewClass->GetFlags(&flags)) && (flags & kOfferedToNewTabs))
            mOffered.emplace_back(viewClass);
        return S_OK;
    }

private:
    std::vector<COMPtr<IDocViewClass>> &mOffered;
};

} // namespace

NewTabWindow::NewTabWindow(MultiViewSite *container, IDocument *document)
    : TWindow(container), mContainer(container)
{
    // The page starts hidden; the container's showCurrent shows it when its tab is in front.
    Attr.Style &= ~WS_VISIBLE;
    auto *heading = new HyperlinkControl(this, -1);
    heading->Attr.X = 20;
    heading->Attr.Y = 20;
    heading->Attr.W = 200;
    heading->Attr.H = 50;
    heading->SetFont("MS Shell Dlg 2", 24);
    heading->SetColor(TColor(210, 210, 255));
    heading->SetText("Which window would you like to open as a new tab?");
    // The heading does not answer the mouse.
    heading->EnableWindow(false);
    // The heading takes index 0, so the link of mOffered[i] is mLinks[i + 1].
    mLinks.push_back(heading);

    COMPtr<IDocumentClass> documentClass;
    if (document && SUCCEEDED(document->GetDocumentClass(documentClass.put())) && documentClass)
    {
        COMPtr<OfferedClasses> collect(new OfferedClasses(mOffered));
        documentClass->VisitViewClasses(collect.get());
    }
    for (std::size_t i = 0; i < mOffered.size(); ++i)
    {
        // EvCommand subtracts kFirstChoiceId to get back to the class: id 202 is mOffered[2].
        auto *choice = new HyperlinkControl(this, kFirstChoiceId + static_cast<int>(i));
        choice->Attr.X = kChoiceX;
        choice->Attr.Y = kFirstChoiceY + kChoiceStep * static_cast<int>(i);
        choice->Attr.W = 200;
        choice->Attr.H = 50;
        choice->SetFont("MS Shell Dlg 2", 18);
        choice->SetColor(TColor(150, 150, 255));
        ORX::String name;
        mOffered[i]->GetName(&name);
        choice->SetText(name.narrow().c_str());
        mLinks.push_back(choice);
    }
}

void NewTabWindow::SetupWindow()
{
    TWindow::SetupWindow();
    // AutoSize needs the created windows, so it runs after the base call and before Layout reads
    // the text sizes.
    for (HyperlinkControl *link : mLinks)
        link->AutoSize();
    Layout();
}

HyperlinkControl *NewTabWindow::GetChoice(std::size_t i) const
{
    // The heading comes first.
    return i + 1 < mLinks.size() ? mLinks[i + 1] : nullptr;
}

void NewTabWindow::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    Layout();
}

void NewTabWindow::Layout()
{
    // Fewer than two entries means the heading alone, with nothing to place.
    if (!IsCreated() || mLinks.size() < 2)
        return;
    // For a height of 400 and links 30 high, (400 - 90 - 30) / 70 gives 4 and so 5 rows, the last
    // from 370 to 400.
    const int height = GetClientRect().Height();
    int linkHeight = 0;
    for (std::size_t i = 1; i < mLinks.size(); ++i)
        linkHeight = std::max(linkHeight, mLinks[i]->GetTextSize().cy);
    // As many rows as end above the page's bottom; at least one.
    const int rows = std::max(1, 1 + (height - kFirstChoiceY - linkHeight) / kChoiceStep);
    int x = kChoiceX;
    int columnWidth = 0;
    for (std::size_t i = 1; i < mLinks.size(); ++i)
    {
        const int row = static_cast<int>(i - 1) % rows;
        // Row 0 starts a new column except for the first link. With 5 rows the sixth link moves
        // right by the widest link of the first column plus the gap.
        if (row == 0 && i > 1)
        {
            x += columnWidth + kColumnGap;
            columnWidth = 0;
        }
        HyperlinkControl *link = mLinks[i];
        const TSize size = link->GetTextSize();
        link->MoveWindow(x, kFirstChoiceY + kChoiceStep * row, size.cx, size.cy, false);
        columnWidth = std::max(columnWidth, static_cast<int>(size.cx));
    }
    Invalidate();
}

LRESULT NewTabWindow::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    const int choice = static_cast<int>(id) - kFirstChoiceId;
    // Ids outside the choices belong to the base class.
    if (choice < 0 || choice >= static_cast<int>(mOffered.size()))
        return TWindow::EvCommand(id, control, notifyCode);
    ClassId classId = 0;
    if (COMPtr<IZAFClassObject> object =
            QueryAs<IZAFClassObject>(mOffered[static_cast<std::size_t>(choice)].get());
        object && SUCCEEDED(object->GetClassId(&classId)))
    {
        // The order matters: the new tab goes in just before "New tab", which is the place
        // SelectLastViewTab selects.
        mContainer->AddTabView(classId);
        mContainer->SelectLastViewTab();
    }
    return 0;
}
