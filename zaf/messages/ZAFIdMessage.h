#pragma once
// The framework's base message: a reference-counted object named by a 32-bit framework id, with
// flags, a sender token, an optional settings key and an optional view target. Every message class
// of the host and of the framework server derives from it.
//
// Faces: IMessageDescription, IModifyMessage, IMessage (also its IPersistObject and ISettingsMessage
// face, and its identity), the settings-key face, IViewSpecificMessage and the diagnostics face.
// Flag 0x20 makes the message carry a setting: it then answers ISettingsMessage and the key
// interfaces (its own id serves as the key while it holds no key object). Flag 0x40 aims it at one
// view: it then answers IViewSpecificMessage. The flags are read at the time of each query.
//
// Stored form: u16 version 1, id, u32 flags, when flag 0x40 the view id and u32 view value, then the
// settings key as an object (null allowed).

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPart.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IMessageDescription.h"
#include "zaf/interfaces/ISRKeyClass.h"

#include <ostream>

class ZAFIdMessage : public ComObject<Also<IMessage, ISettingsMessage>, IMessageDescription, IModifyMessage,
                                      Mixin<ISettingsMessage>, Mixin<IViewSpecificMessage>,
                                      Mixin<ZAFObjectDiags>, Also<IPersistObject, ISettingsMessage>>
{
public:
    // A non-zero view id adds flag 0x40; a key is held with one reference and adds flag 0x20.
    ZAFIdMessage(ZAFId id, DWORD flags, ZAFId viewId, DWORD viewValue, IUnknown *settingsKey);
    ZAFIdMessage &operator=(const ZAFIdMessage &) = delete;

    // IMessageDescription
    HRESULT GetMessageText(char *buffer, DWORD *length) override;

    // IModifyMessage
    HRESULT SetId(ZAFId id) override;
    HRESULT SetFlags(DWORD bits) override;
    // An id message has no parameters: E_NOTIMPL.
    HRESULT EditData(HWND parent, IUnknown *factory, void *reserved) override;

    // IMessage. Load answers ZAF_E_MESSAGE_VERSION for a version above 1 and reads nothing more; a
    // failed read is answered and leaves the message as it was.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetId(ZAFId *id) override;
    HRESULT GetFlags(DWORD *flags) override;
    HRESULT Clone(IMessage **out) override;
    // No data record: null and E_NOTIMPL.
    HRESULT GetData(void **data) override;
    HRESULT SetSender(IMessageHandler *sender) override;
    // -1 when the token is the sender, else 0.
    HRESULT IsFromSender(IMessageHandler *sender, SHORT *answer) override;
    // "Message id: " and the id's text.
    HRESULT Describe(ORX::String *text) override;
    // Without flag 0x20 null; with it the key object, or the message's own key face.
    HRESULT GetSettingsKey(IUnknown **key) override;

    // IViewSpecificMessage
    HRESULT GetViewTarget(DWORD *viewId, DWORD *viewValue) override;

    using ZAFObjectDiags::GetName;

    // "Id: 0x", the id in hexadecimal and a blank; subclasses add their own text.
    virtual void Dump(std::ostream &text) const;
    // A new message of the same class with no reference, or null when none can be made.
    virtual ZAFIdMessage *Duplicate() const = 0;
    virtual ClassId GetStaticClassId() const = 0;

    ZAFId Id() const { return mId; }
    DWORD Flags() const { return mFlags; }

protected:
    // A message of the same id, flags, sender, settings key (one more reference) and view target,
    // with a reference count of its own.
    ZAFIdMessage(const ZAFIdMessage &source);
    ~ZAFIdMessage() override;

    // The setting and view-target faces, answered as the message's flags and key stand at the query.
    HRESULT QueryMore(REFIID iid, void **out) override;

    // The id's text from the framework's id factory.
    ORX::String IdText() const;

private:
    // The key face, answered only with flag 0x20: a key made of the message's id.
    class KeyFace final : public ComPart<ISettingsRegistrarKey_PersistID>
    {
    public:
        explicit KeyFace(ZAFIdMessage &owner);
        // 1 (a key made of one id); E_FAIL without flag 0x20.
        HRESULT GetKind(LONG *kind) override;
        // "ZAFId: " and the id's text; E_FAIL without flag 0x20.
        HRESULT GetDescription(IAutoORXString *text) override;
        // No category: 0.
        HRESULT GetCategory(DWORD *category) override;
        // The message's id; E_FAIL without flag 0x20.
        HRESULT GetId(ZAFId *id) override;

    private:
        ZAFIdMessage &mOwner;
    };

    bool carriesSetting() const { return (mFlags & MsgFlag::Setting) != 0; }

    ZAFId mId;
    DWORD mFlags;
    // An opaque token, compared and never called.
    IMessageHandler *mSender = nullptr;
    COMPtr<IUnknown> mSettingsKey;
    ZAFId mViewId;
    DWORD mViewValue;
    KeyFace mKeyFace;
};
