#pragma once
// The common base of every adjuster: name, ids, value kind, the site it reports to, its lifetime
// mode, its subject face (forwarded to the framework's event map) and the change protocol.
//
// Change protocol: every operation that changes the value stores it (after the subclass's clamping,
// rounding or lookup), marks the adjuster valid and calls NotifyChanged: the site hears of it first
// (unless reporting to the site is suspended), then the observers receive the message id with data 0.
// Limit changes send kAdjusterRangeChanged instead and do not report to the site.

#include "zaf/client/PropertyValue.h"
#include "zaf/client/ZAFSubject.h"
#include "zaf/interfaces/IAdjusterSite.h"

#include <memory>

class Adjuster;

// Something that shows an adjuster it does not keep alive (an adjuster without a count of its own: a member
// of a page, a dialog or a model object). The adjuster tells it when it ends, so that whatever is torn
// down first, nothing reaches the adjuster afterwards.
class AdjusterBinding
{
public:
    // The adjuster is being destroyed: forget it without calling it.
    virtual void AdjusterEnding(Adjuster *adjuster) = 0;

protected:
    AdjusterBinding() = default;
    AdjusterBinding(const AdjusterBinding &) = delete;
    AdjusterBinding &operator=(const AdjusterBinding &) = delete;
    ~AdjusterBinding() = default;

private:
    friend class Adjuster;
    AdjusterBinding *mNextBinding = nullptr;
};

class Adjuster : public IAdjuster, public ZAFSubject
{
public:
    enum Lifetime : LONG
    {
        // A member of its owner: AddRef and Release answer 1 and change nothing.
        StaticLifetime = 0,
        // Counts its own references and deletes itself at the last Release.
        CountedLifetime = 1,
        // Lives as long as its site: AddRef and Release are the site's.
        SiteLifetime = 2,
    };

    Adjuster(LONG lifetime, LONG valueKind, DWORD adjusterId, DWORD messageId);
    Adjuster(LONG lifetime, LONG valueKind);
    // Copies every field but the reference count (the copy starts unreferenced); the subject face is
    // new. The copy points at the original's site until a site adds it.
    Adjuster(const Adjuster &other);
    Adjuster &operator=(const Adjuster &) = delete;
    // Tells its bindings that it ends; forgets every observer and subscription of the subject face.
    ~Adjuster() override;

    // Answers IUnknown and ISubject, both with the subject face.
    // Hand-written: whether the count is its own, its site's or none is chosen at run time.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    DWORD GetId() override { return mAdjusterId; }
    HRESULT GetName(ORX::String *name) override;
    HRESULT SetText(const ORX::String &text, DWORD unused) override;
    HRESULT GetText(ORX::String *text) override;
    HRESULT SetValue(const PropertyValue &value) override;
    HRESULT SetDouble(double value) override;
    HRESULT GetValue(PropertyValue *value) override;
    double GetPosition() override { return Position(); }
    HRESULT GetSelectedData(DWORD *data) override;
    HRESULT SelectData(DWORD data) override;
    HRESULT GetFirstChoice(DWORD *data, ORX::String *text) override;
    HRESULT GetNextChoice(DWORD *data, ORX::String *text) override;
    HRESULT GetChoice(LONG index, DWORD *data, ORX::String *text) override;
    HRESULT SelectIndex(LONG index) override;
    HRESULT GetSelectedIndex(LONG *index) override;
    HRESULT GetSelectedChoice(DWORD *data, ORX::String *text) override;
    IAction *MakeSelectDataAction(DWORD data, DWORD unused) override;
    // Ignores the parameters.
    HRESULT Configure(const ORX::String &parameters) override;

    // The operations that subclasses supply, with the final flag handed on to the site.
    virtual void SetDouble(double value, bool final) = 0;
    virtual ORX::String Name() const { return mName ? *mName : ORX::String(); }
    virtual void Increment(LONG count, bool final) = 0;
    virtual void Decrement(LONG count, bool final) = 0;
    virtual void SetText(const ORX::String &text, bool final) = 0;
    virtual ORX::String Units() const = 0;
    // The value as display text; the empty text while the adjuster is not valid.
    virtual ORX::String Text() const = 0;
    virtual bool CanIncrement() const = 0;
    virtual bool CanDecrement() const = 0;

    void SetName(const ORX::String &name)
    {
        mName = name.empty() ? nullptr : std::make_unique<ORX::String>(name);
    }
    void SetIds(DWORD adjusterId, DWORD messageId);
    DWORD MessageId() const { return mMessageId; }
    LONG ValueKind() const { return mValueKind; }
    IAdjusterSite *Site() const { return mSite; }
    // Only a site's AddAdjuster points an adjuster at its site.
    void SetSite(IAdjusterSite *site) { mSite = site; }
    bool IsValid() const { return mValid; }

    // A binding (on one adjuster's list at a time) hears of the adjuster's end until it is removed; a copy
    // of the adjuster has none.
    void AddBinding(AdjusterBinding *binding);
    void RemoveBinding(AdjusterBinding *binding);

    // The site (when reporting to it), then the observers with the message id.
    void NotifyChanged(bool final);
    // As NotifyChanged, but the site hears of it even while reporting is suspended.
    void NotifyChangedAlways(bool final);
    // A dragged slider suspends reporting to the site, so the site sees one change per drag while
    // the observers see every step; resuming reports that one change.
    void SuspendSiteNotification() { mReportToSite = false; }
    void ResumeSiteNotification(bool final);

    // A record with type code 0 only makes the adjuster invalid; a null record reads as 0, 0.0 or the
    // empty text. Values arrive with the final flag false.
    void SetValueFromBinStruct(const PropertyValue &value);
    PropertyValue ValueAsBinStruct();
    PropertyValue GetValueAsBinStruct() { return ValueAsBinStruct(); }

protected:
    // The second step of the change protocol, for subclasses that store their value themselves.
    void MarkValid() { mValid = true; }
    void MarkInvalid() { mValid = false; }

private:
    bool mValid = true;
    // Most adjusters have no name of their own: a text is made only for one given. A text object is large,
    // and a fixture library alone holds a hundred thousand adjusters and more.
    std::unique_ptr<ORX::String> mName;
    LONG mValueKind;
    IAdjusterSite *mSite = nullptr;
    DWORD mAdjusterId;
    DWORD mMessageId;
    LONG mRefs = 0;
    LONG mLifetime;
    bool mReportToSite = true;
    // The bindings, linked through their own next pointers.
    AdjusterBinding *mBindings = nullptr;
};
