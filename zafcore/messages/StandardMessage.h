#pragma once
// The framework's standard message (class id 0x80000007): an id message with a typed parameter
// record (a BinStruct), made by the standard message factory. The host's message editor gives its
// text and edits its record.
//
// Stored form: u32 version 1, u32 data size (the record's size in the stored 32-bit layout), the id
// message's form, then the record.

#include "zaf/client/BinStruct.h"
#include "zaf/messages/ZAFIdMessage.h"

class StandardMessage final : public ZAFIdMessage
{
public:
    // A new message with the record, with one reference.
    static COMPtr<IMessage> Create(ZAFId id, DWORD flags, ZAFId viewId, DWORD viewValue,
                                   IUnknown *settingsKey, BinStruct record);
    // Reads a message stored after its class id. A version of 2 or more answers ZAF_E_MESSAGE_VERSION;
    // a data size other than the size of the record read, or a record that would pass the data size,
    // is refused with E_FAIL.
    static HRESULT CreateFromStream(IBinInStream *stream, IMessage **out);

    // The message's own record, changeable in place (its size must stay).
    HRESULT GetData(void **data) override;
    // The text the host's message editor gives; S_FALSE and an empty text without an editor.
    HRESULT Describe(ORX::String *text) override;
    // Has the host's message editor edit the record in place; S_FALSE without an editor.
    HRESULT EditData(HWND parent, IUnknown *factory, void *reserved) override;
    // The id message part, then the record; a failed record read leaves the record as it was.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

    // The id message's text, "Data: " and the record's fields.
    void Dump(std::ostream &text) const override;
    ZAFIdMessage *Duplicate() const override;
    ClassId GetStaticClassId() const override { return ZafClass::StandardMessage; }

    const BinStruct &Record() const { return mRecord; }

private:
    StandardMessage(ZAFId id, DWORD flags, ZAFId viewId, DWORD viewValue, IUnknown *settingsKey,
                    BinStruct record);
    StandardMessage(const StandardMessage &source) = default;
    ~StandardMessage() override = default;

    // The id message part, then a record of at most maxStoredSize bytes.
    HRESULT loadParts(IBinInStream *stream, DWORD maxStoredSize);

    BinStruct mRecord;
};
