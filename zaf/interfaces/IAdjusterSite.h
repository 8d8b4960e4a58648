#pragma once
// Adjuster sites: the objects that own adjusters, offer them by id, save and restore their values,
// and tell their observers when they must be read again.

#include "zaf/interfaces/IAdjuster.h"

// Told by a site's observer list that the site must be read again.
struct ISimpleObserver : IUnknown
{
    static constexpr IID iid = MakeGuid("{D0FBEC55-3CA8-4F9B-A62E-58A5A4EDF9BF}");
    virtual HRESULT OnChanged() = 0;
};

struct ISimpleObservers : IUnknown
{
    static constexpr IID iid = MakeGuid("{BC2F3CEA-4086-47FB-974B-9CD7F16290AD}");
    // The same observer may be added twice; each entry holds a reference.
    virtual HRESULT Add(ISimpleObserver *observer) = 0;
    // Drops the first equal entry; S_OK also when there is none.
    virtual HRESULT Remove(ISimpleObserver *observer) = 0;
    virtual HRESULT NotifyAll() = 0;
};

// A saved set of adjuster values; only the site that made it reads it.
struct IAdjusterSiteState : IUnknown
{
    static constexpr IID iid = MakeGuid("{FB26EEEA-55E2-47CA-BEFA-5620BBBAB468}");
};

struct IEnumIAdjuster : IUnknown
{
    static constexpr IID iid = MakeGuid("{07E5E42F-D0F4-4DE3-B17D-02F1B0CCC9AD}");
    // Each adjuster handed out carries a reference. S_OK when count were copied, else S_FALSE;
    // E_POINTER for a null array, or a null fetched with a count other than 1.
    virtual HRESULT Next(ULONG count, IAdjuster **adjusters, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumIAdjuster **out) = 0;
};

struct IAdjusterSite : IUnknown
{
    static constexpr IID iid = MakeGuid("{8D709551-CE48-45A9-9CB5-53709AE2C00F}");
    // The site's own adjuster of the id, else the first sub-site's; null when none has it. S_OK.
    virtual HRESULT GetAdjuster(DWORD id, IAdjuster **out) = 0;
    virtual HRESULT EnumAdjusters(IEnumIAdjuster **out) = 0;
    // Borrowed: no reference is added.
    virtual ISimpleObservers *GetObservers() = 0;
    virtual HRESULT SaveState(IAdjusterSiteState **out) = 0;
    virtual HRESULT RestoreState(IAdjusterSiteState *state) = 0;
    // S_FALSE when the site's own list has no adjuster of the id.
    virtual HRESULT SetAdjusterValue(DWORD id, const PropertyValue &value) = 0;
    virtual HRESULT GetAdjusterValue(DWORD id, PropertyValue *value) = 0;

protected:
    virtual ~IAdjusterSite() = default;

public:
    // The text of undo actions that change the adjuster.
    virtual ORX::String UndoText(IAdjuster *adjuster) = 0;
    // Every value change of one of the site's adjusters, after the value is stored.
    virtual void OnAdjusterChanged(IAdjuster *adjuster, bool final) = 0;
};
