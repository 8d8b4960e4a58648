#include "kscore/views/NewTabWindow.h"

#include "kscore/lib/windows/HyperlinkControl.h"
#include "kscore/views/MultiViewSite.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IDocument.h"
#include "zaf/interfaces/IObjectFactory.h"

namespace {

constexpr DWORD kOfferedToNewTabs = 0x10;

// Collects the view classes that offer themselves to new tabs; answers S_OK so every class is visited.
class OfferedClasses final : public ComObject<IViewClassAction>
{
public:
    explicit OfferedClasses(std::vector<COMPtr<IDocViewClass>> &offered) : mOffered(offered) {}
    HRESULT Execute(IDocViewClass *viewClass) override
    {
        DWORD flags = 0;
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
    mLinks.push_back(heading);

    COMPtr<IDocumentClass> documentClass;
    if (document && SUCCEEDED(document->GetDocumentClass(documentClass.put())) && documentClass)
    {
        COMPtr<OfferedClasses> collect(new OfferedClasses(mOffered));
        documentClass->VisitViewClasses(collect.get());
    }
    for (std::size_t i = 0; i < mOffered.size(); ++i)
    {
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
    for (HyperlinkControl *link : mLinks)
        link->AutoSize();
}

LRESULT NewTabWindow::EvCommand(UINT id, HWND control, UINT notifyCode)
{
    const int choice = static_cast<int>(id) - kFirstChoiceId;
    if (choice < 0 || choice >= static_cast<int>(mOffered.size()))
        return TWindow::EvCommand(id, control, notifyCode);
    ClassId classId = 0;
    if (COMPtr<IZAFClassObject> object =
            QueryAs<IZAFClassObject>(mOffered[static_cast<std::size_t>(choice)].get());
        object && SUCCEEDED(object->GetClassId(&classId)))
    {
        mContainer->AddTabView(classId);
        mContainer->SelectLastViewTab();
    }
    return 0;
}
