#pragma once
// One to-do item of a show, kept in the show's to-do list. It reads and writes itself on the framework's
// binary stream, and its class object rebuilds an item from a stream that holds one.
//
// Record: u16 version 1, the text in the stream's string form, u8 done (0 or 1). The version is read
// without being tested (any version reads like 1); any non-zero done byte reads as done.

#include "kscore/document/objects/IToDoItem.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IPersistObject.h"

class ToDoItem final : public ComObject<IToDoItem, IPersistObject, Mixin<NamedObjectDiags<"ToDoItem">>>
{
public:
    static constexpr WORD kVersion = 1;
    static constexpr WORD kClassIndex = 34;

    // Not done yet.
    explicit ToDoItem(const ORX::String &text);
    // Empty, then read from the stream.
    explicit ToDoItem(IBinInStream *stream);

    // IToDoItem
    BYTE IsDone() override { return mDone ? 1 : 0; }
    HRESULT GetText(ORX::String *out) override;

    // IPersistObject: Load and Save answer S_OK; the stream keeps its own state.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // (the core's id category << 16) | 34, computed on first use.
    static ClassId ToDoItemClassId();

private:
    ~ToDoItem() override = default;

    ORX::String mText;
    bool mDone = false;
};
