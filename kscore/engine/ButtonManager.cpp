#include "kscore/engine/ButtonManager.h"

#include "kscore/engine/ButtonPage.h"
#include "kscore/lib/adjust/IndexAdjusterClass.h"
#include "zaf/client/FrameworkServices.h"

ButtonManager::ButtonManager(AdjusterSite &site)
{
    if (!CreateContainer(mPages.put()) || !mPages)
        return;
    mChooserClass =
        COMPtr<IAdjusterClass>(IndexAdjusterClass::Create(0, "ButtonPages", mPages.get(), nullptr));
    if (FAILED(mChooserClass->CreateAdjuster(0, kChooserAdjusterId, kChooserMessageId, mChooser.put())))
        return;
    if (auto *adjuster = dynamic_cast<Adjuster *>(mChooser.get()))
        site.AddAdjuster(adjuster);
}

bool ButtonManager::LoadPage(const ORX::String &name)
{
    return mChooser && mChooser->SetText(name, 0) == S_OK;
}

DWORD ButtonManager::CurrentPage() const
{
    LONG selected = -1;
    if (mChooser)
        mChooser->GetSelectedIndex(&selected);
    return static_cast<DWORD>(selected);
}

IKSButton *ButtonManager::GetButton(DWORD number) const
{
    LONG selected = -1;
    if (!mChooser || FAILED(mChooser->GetSelectedIndex(&selected)) || selected < 0)
        return nullptr;
    COMPtr<IButtonPage> page;
    COMPtr<IContainer> buttons;
    COMPtr<IKSButton> button;
    if (FAILED(mPages->GetItemAs(static_cast<DWORD>(selected), IButtonPage::iid, page.putVoid())) || !page ||
        FAILED(page->GetButtons(buttons.put())) || !buttons ||
        FAILED(buttons->GetItemAs(number, IKSButton::iid, button.putVoid())))
        return nullptr;
    // Borrowed: the page keeps its buttons, and the container the page.
    return button.get();
}

COMPtr<IAction> ButtonManager::CreateNewButtonPageAction(const ORX::String &name)
{
    if (!mPages)
        return {};
    COMPtr<ButtonPage> page(new ButtonPage(name));
    ORX::String actionName("Create new button page");
    return COMPtr<IAction>(
        mPages->CreateInsertAction(&actionName, -1, static_cast<IButtonPage *>(page.get())));
}
