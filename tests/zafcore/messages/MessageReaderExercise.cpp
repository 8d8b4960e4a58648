/*
 * Opens the given bytes once to learn whether they form a stream at all, then hands them to four
 * readers in turn, each over a new stream. What a reader makes goes to useObject, which tries the
 * message, macro and list interfaces and descends into nested lists. guarded turns a thrown XORX
 * into the reader's answer, so one reader's failure doesn't keep the next from running.
 */
#include "tests/zafcore/messages/MessageReaderExercise.h"

#include "tests/zafcore/messages/MessageWorld.h"
#include "zaf/client/XORX.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IMessageDescription.h"
#include "zafcore/messages/Macro.h"
#include "zafcore/messages/MessageContainer.h"
#include "zafcore/messages/StandardMsgClass.h"

namespace {
// Declared ahead because useList and useObject call each other: a block is a message that also has
// a list.
void useObject(IUnknown *object);

// Every message of a list, used in turn.
void useList(IMessageContainer *list)
{
    DWORD count = 0;
    list->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IMessage> message;
        if (SUCCEEDED(list->GetAt(i, message.put())) && message)
            useObject(message.get());
    }
    COMPtr<IMessageContainer> copy;
    list->Copy(copy.put());
}

void useMessage(IMessage *message)
{
    COMPtr<IMessage> clone;
    message->Clone(clone.put());
    // length goes in as the buffer's capacity, so it is set right before the call that may change
    // it.
    char text[256];
    DWORD length = sizeof text;
    if (COMPtr<IMessageDescription> description = QueryAs<IMessageDescription>(message))
        description->GetMessageText(text, &length);
    ORX::String described;
    message->Describe(&described);
    void *data = nullptr;
    message->GetData(&data);
    COMPtr<IBinOutStream> out = NewMemoryStream();
    message->Save(out.get());
    if (COMPtr<ISettingsMessage> setting = QueryAs<ISettingsMessage>(message))
    {
        COMPtr<IUnknown> key;
        setting->GetSettingsKey(key.put());
    }
}

void useMacro(IMacro *macro)
{
    // One variable serves the three calls, as the values themselves don't matter here.
    DWORD value = 0;
    macro->GetMessageCount(&value);
    macro->GetSavedSize(&value);
    macro->GetAccelerator(&value);
    COMPtr<IMacro> clone;
    macro->Clone(clone.put());
}

void useObject(IUnknown *object)
{
    // The three checks aren't exclusive: a block is used as a message and then as a list.
    if (COMPtr<IMessage> message = QueryAs<IMessage>(object))
        useMessage(message.get());
    if (COMPtr<IMacro> macro = QueryAs<IMacro>(object))
        useMacro(macro.get());
    if (COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(object))
        useList(list.get());
}

// A reader's answer; a thrown XORX answers its code.
template <class Read> HRESULT guarded(Read read)
{
    try
    {
        return read();
    }
    catch (const XORX &error)
    {
        return error.hr;
    }
}
} // namespace

MessageReadOutcome ExerciseMessageReader(const std::string &bytes)
{
    TestFramework();
    const Bytes data(bytes.begin(), bytes.end());
    MessageReadOutcome outcome;
    // InputStream would turn a refusal or a thrown XORX into a null pointer; opening directly
    // keeps the code.
    outcome.opened = guarded([&] {
        COMPtr<IBinInStreamClass> streams;
        TestFramework()->GetClassObject(ZafClass::BinInStream, IBinInStreamClass::iid, streams.putVoid());
        COMPtr<IBinInStream> stream;
        return streams->CreateOnBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), stream.put());
    });
    // The readers need an open stream, so their answers stay at the initial values.
    if (FAILED(outcome.opened))
        return outcome;

    outcome.list = guarded([&] {
        COMPtr<IBinInStream> in = InputStream(data);
        COMPtr<IUnknown> list(static_cast<IMessageContainer *>(new MessageContainer(nullptr)));
        const HRESULT hr = QueryAs<IPersistObject>(list.get())->Load(in.get());
        // Used even after a failed Load, because a list must remain usable then.
        useObject(list.get());
        return hr;
    });
    outcome.macro = guarded([&] {
        COMPtr<IBinInStream> in = InputStream(data);
        COMPtr<IPersistObject> macro;
        const HRESULT hr = Macro::CreateFromStream(in.get(), macro.put());
        if (macro)
            useObject(macro.get());
        return hr;
    });
    outcome.standard = guarded([&] {
        COMPtr<IBinInStream> in = InputStream(data);
        COMPtr<IPersistObject> message;
        const HRESULT hr =
            StandardMsgClass::Instance().CreateFromStream(ZafClass::StandardMessage, in.get(), message.put());
        if (message)
            useObject(message.get());
        return hr;
    });
    outcome.objects = guarded([&] {
        COMPtr<IBinInStream> in = InputStream(data);
        // The object pointer is scoped to one pass, so each object is released before the next
        // read. A read that succeeds without giving an object counts too.
        for (; outcome.objectsRead < kMaximumObjects; ++outcome.objectsRead)
        {
            COMPtr<IPersistObject> object;
            const HRESULT hr = in->ReadPersistObject(object.put());
            if (FAILED(hr))
                return hr;
            if (object)
                useObject(object.get());
        }
        return S_OK;
    });
    return outcome;
}
