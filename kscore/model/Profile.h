#pragma once
// A named dimmer profile of the show (see IProfile). Its name is the text of a name adjuster on the
// profile's own adjuster site, so the property grid, the explorer and the profile dialogs show and rename
// it like any other value, with undo. Its record: u32 version 1, the name, u32 curve version 1, the 256
// output points and the 256 set flags (one byte each).

#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/naming/AdjusterNamedObject.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/ProfileCurve.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IClonable.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/IPersistObject.h"

class Profile final : public ComObject<AdjusterNamedObject, IProfile, IPersistObject, IClonable, IKSObject,
                                       AdjusterSite, Mixin<ZAFObjectDiags>>
{
public:
    static constexpr DWORD kVersion = 1;
    static constexpr DWORD kCurveVersion = 1;
    static constexpr LONG kObjectType = 4;
    static constexpr DWORD kClassIndex = 26;
    // The name adjuster's ids.
    static constexpr DWORD kNameId = 0x80118029;
    static constexpr DWORD kNameMessageId = 0x82000029;

    // An empty name and a fresh curve.
    Profile();
    Profile(const ORX::String &name, const ProfileCurve &curve);
    // The straight profile "Straight 0-<percent>%": point 255 at percent of full, rounded.
    explicit Profile(DWORD percent);
    // A fresh profile, then Load (see ReadResult).
    explicit Profile(IBinInStream *stream);

    HRESULT ReadResult() const { return mReadResult; }
    const ProfileCurve &Curve() const { return mCurve; }

    // IProfile
    DWORD GetSize() override { return ProfileCurve::kSize; }
    bool IsPointSet(BYTE input) override { return mCurve.IsSet(input); }
    BYTE GetPoint(BYTE input) override { return mCurve.Point(input); }
    void SetPoint(BYTE input, BYTE value, bool rebuild) override;
    void ClearPoint(BYTE input) override;
    void Rebuild() override { mCurve.Rebuild(); }
    IProfile *Duplicate() override;
    HRESULT CopyFrom(IProfile *other) override;
    DWORD GetUseCount() override { return mUseCount; }
    void AddUse() override { ++mUseCount; }
    void RemoveUse() override;
    BYTE Map(BYTE input) override { return mCurve.Map(input); }

    // IPersistObject: a record or curve version above 1 throws NeedAppUpdate; a record cut short fails
    // with the stream's failure and leaves the curve as it was.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // IClonable: a copy (name, curve and use count, on an adjuster site of its own), handed out as
    // IProfile.
    HRESULT Clone(IUnknown **out) override;

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

private:
    Profile(const Profile &other);
    ~Profile() override = default;

    ProfileCurve mCurve;
    DWORD mUseCount = 0;
    HRESULT mReadResult = S_OK;
};

// (the core's id category << 16) | 26.
ClassId ProfileClassId();
