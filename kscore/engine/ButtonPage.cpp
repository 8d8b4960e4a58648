/*
 * Builds a page with a full set of default buttons and stores or restores it through a stream.
 * Loading replaces the buttons through the slot container's own persistence, tops up a short list
 * and renames the page last. Both directions need that container and return E_FAIL without it.
 */
#include "kscore/engine/ButtonPage.h"

#include "kscore/engine/Button.h"
#include "kscore/lib/naming/StreamShorthands.h"

ButtonPage::ButtonPage(const ORX::String &name) : NamedPage(name)
{
    SetDiagnosticName("ButtonPage");
    for (DWORD i = 0; i < kButtonCount; ++i)
    {
        // The new button has no reference yet; this pointer takes one for the hand-over to the
        // slot.
        COMPtr<Button> button(new Button(i));
        FillSlot(i, static_cast<IKSButton *>(button.get()));
    }
}

ButtonPage::ButtonPage(IBinInStream *stream) : ButtonPage()
{
    mReadResult = Load(stream);
}

HRESULT ButtonPage::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    ReadVersion(reader, kVersion);
    ORX::String name = reader.ReadString();
    // Read only to move past the stored count; the real one comes from the container after
    // loading.
    ReadUInt32(reader);
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    COMPtr<IContainer> buttons;
    if (FAILED(Slots(buttons.put())))
        return E_FAIL;
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(buttons.get());
    if (!form)
        return E_FAIL;
    // The container keeps what it held unless the whole list reads.
    if (const HRESULT read = form->Load(stream); FAILED(read))
        return read;
    DWORD count = 0;
    buttons->GetCount(&count);
    // A list of 32 or more skips the loop, so surplus buttons are kept.
    for (DWORD i = count; i < kButtonCount; ++i)
    {
        COMPtr<Button> button(new Button(i));
        buttons->Append(static_cast<IKSButton *>(button.get()));
    }
    // Set last, so a list that fails to read leaves the old name in place.
    SetName(&name);
    return S_OK;
}

HRESULT ButtonPage::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    COMPtr<IContainer> buttons;
    if (FAILED(Slots(buttons.put())))
        return E_FAIL;
    COMPtr<IPersistObject> form = QueryAs<IPersistObject>(buttons.get());
    if (!form)
        return E_FAIL;
    DWORD count = 0;
    buttons->GetCount(&count);
    WriteUInt32(stream, kVersion);
    WriteString(stream, Name());
    WriteUInt32(stream, count);
    if (const HRESULT saved = form->Save(stream); FAILED(saved))
        return saved;
    return stream->GetStatus();
}

HRESULT ButtonPage::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ButtonPageClassId();
    return S_OK;
}

ClassId ButtonPage::ButtonPageClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    return (static_cast<ClassId>(category) << 16) | kClassIndex;
}
