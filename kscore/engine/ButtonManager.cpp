/*
 * Keeps the button pages in one container and puts a chooser adjuster over it, whose selected
 * index is the current page. Buttons are reached through that selection or by searching page
 * names, and both ways end in buttonOf. The down, up and press operations search by name and play
 * macros inside a PlayThrough scope. Writing and reading leave the page list to the container's
 * own persistence, after a version word.
 */
#include "kscore/engine/ButtonManager.h"

#include "kscore/engine/ButtonPage.h"
#include "kscore/lib/adjust/IndexAdjusterClass.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "zaf/client/FrameworkServices.h"

ButtonManager::ButtonManager(AdjusterSite &site)
{
    // The container must exist before the chooser, which is built over it. GetButton relies on
    // this order: a non-null chooser means mPages can be used unchecked.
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
    // Without a chooser the -1 comes back as 0xFFFFFFFF, so a caller must check the result before
    // using it as a position.
    LONG selected = -1;
    if (mChooser)
        mChooser->GetSelectedIndex(&selected);
    return static_cast<DWORD>(selected);
}

IKSButton *ButtonManager::buttonOf(IButtonPage *page, DWORD number)
{
    COMPtr<IContainer> buttons;
    COMPtr<IKSButton> button;
    if (!page || FAILED(page->GetButtons(buttons.put())) || !buttons ||
        FAILED(buttons->GetItemAs(number, IKSButton::iid, button.putVoid())))
        return nullptr;
    // Borrowed: the page keeps its buttons, and the container the page.
    return button.get();
}

IKSButton *ButtonManager::GetButton(DWORD number) const
{
    LONG selected = -1;
    // A negative index is turned away before the cast, which would make -1 position 4294967295.
    if (!mChooser || FAILED(mChooser->GetSelectedIndex(&selected)) || selected < 0)
        return nullptr;
    COMPtr<IButtonPage> page;
    if (FAILED(mPages->GetItemAs(static_cast<DWORD>(selected), IButtonPage::iid, page.putVoid())))
        return nullptr;
    return buttonOf(page.get(), number);
}

IKSButton *ButtonManager::FindButton(const ORX::String &page, DWORD number) const
{
    DWORD count = 0;
    if (!mPages || FAILED(mPages->GetCount(&count)))
        return nullptr;
    for (DWORD position = 0; position < count; ++position)
    {
        COMPtr<IButtonPage> candidate;
        ORX::String name;
        // A page that cannot be fetched or named is skipped. The first match ends the search even
        // if it has no such button, so a later page of the same name is not tried.
        if (SUCCEEDED(mPages->GetItemAs(position, IButtonPage::iid, candidate.putVoid())) && candidate &&
            SUCCEEDED(candidate->GetName(&name)) && name == page)
            return buttonOf(candidate.get(), number);
    }
    return nullptr;
}

bool ButtonManager::ButtonDown(const ORX::String &page, DWORD number)
{
    // Must live until Down returns, since play reads the player during that call. With no action
    // player set, an enclosing scope's player stays in force.
    const Button::PlayThrough through(&mActionPlayer);
    IKSButton *button = FindButton(page, number);
    return button && SUCCEEDED(button->Down());
}

bool ButtonManager::ButtonUp(const ORX::String &page, DWORD number)
{
    const Button::PlayThrough through(&mActionPlayer);
    IKSButton *button = FindButton(page, number);
    return button && SUCCEEDED(button->Up());
}

bool ButtonManager::PressButton(const ORX::String &page, DWORD number)
{
    const Button::PlayThrough through(&mActionPlayer);
    IKSButton *button = FindButton(page, number);
    return button && SUCCEEDED(button->Press());
}

HRESULT ButtonManager::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(mPages.get());
    if (!form)
        return E_FAIL;
    WriteUInt32(stream, kVersion);
    if (const HRESULT saved = form->Save(stream); FAILED(saved))
        return saved;
    return stream->GetStatus();
}

HRESULT ButtonManager::Read(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    // The returned number is not used, as every accepted version is read the same way.
    ReadVersion(reader, kVersion);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(mPages.get());
    if (!form)
        return E_FAIL;
    // The container keeps its pages unless the whole list reads.
    return form->Load(stream);
}

COMPtr<IAction> ButtonManager::CreateNewButtonPageAction(const ORX::String &name)
{
    if (!mPages)
        return {};
    // A new page has no reference yet, so this pointer holds it while the action is made.
    COMPtr<ButtonPage> page(new ButtonPage(name));
    ORX::String actionName("Create new button page");
    return COMPtr<IAction>(
        mPages->CreateInsertAction(&actionName, -1, static_cast<IButtonPage *>(page.get())));
}
