/*
 * Keeps a line of text and a done mark, and moves both to and from a binary stream in one fixed
 * order. An item built from a stream starts empty and is filled by Load.
 */
#include "kscore/document/objects/ToDoItem.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IBinStream.h"

ToDoItem::ToDoItem(const ORX::String &text) : mText(text) {}

ToDoItem::ToDoItem(IBinInStream *stream)
{
    Load(stream);
}

HRESULT ToDoItem::GetText(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mText;
    return S_OK;
}

HRESULT ToDoItem::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    // Every version so far has the same three fields: a newer one reads like the first.
    WORD version = 0;
    stream->ReadUInt16(&version);
    ORX::String text;
    stream->ReadString(&text);
    BYTE done = 0;
    stream->ReadUInt8(&done);
    mText = text;
    mDone = done != 0;
    return S_OK;
}

HRESULT ToDoItem::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // Load reads the three fields back by position alone, so their order and widths must change in
    // both methods together.
    stream->WriteUInt16(kVersion);
    stream->WriteString(&mText);
    stream->WriteUInt8(mDone ? 1 : 0);
    return S_OK;
}

HRESULT ToDoItem::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ToDoItemClassId();
    return S_OK;
}

ClassId ToDoItem::ToDoItemClassId()
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // The index 34 is 0x22 in the low word, so a category of 5 would give 0x00050022.
    return (static_cast<ClassId>(category) << 16) | kClassIndex;
}
