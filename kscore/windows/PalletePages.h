#pragma once
// The list pages of the Palletes sheet: "Effects" (the show's effects list, "Create..." and "Organise..."),
// "Cues" (the cue pallete's buttons and "Organise...") and "Groups" (the plot groups' buttons and
// "Organize..."). Each page lays its list over a hidden placeholder of its resource; the organise buttons
// open the show's organise dialog over the page's container with the page's caption. A wheel turned over
// the Groups page moves the levels of the mimic's selected attributes by one step a notch (ten with the
// left Shift key down), one undoable step of the show each. The pages borrow the show: the sheet holds it.
// GUI thread.

#include "platform/owl/TPropertySheet.h"

struct IKestraneDocument;
class CuePaletteWindow;
class EffectsWindow;
class PlotGroupsWindow;

namespace PalleteId {
// The Effects page.
inline constexpr int EffectsPlace = 1075;
inline constexpr int CreateEffect = 102;
inline constexpr int OrganizeEffects = 1118;
// The Cues page.
inline constexpr int CuesPlace = 1237;
inline constexpr int OrganizeCues = 102;
// The Groups page.
inline constexpr int GroupsPlace = 1238;
inline constexpr int OrganizeGroups = 102;
} // namespace PalleteId

class EffectsPalletePage final : public TPropertyPage
{
public:
    EffectsPalletePage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module = nullptr);

    EffectsWindow &List() { return *mList; }

    // The show's new effect from the mimic's selection: of the kind the effect-type chooser gives, named
    // apart from the others, as one undoable step of the show.
    void CmCreate();
    void CmOrganize();

    DECLARE_RESPONSE_TABLE(EffectsPalletePage);

protected:
    void SetupWindow() override;

private:
    IKestraneDocument *mDocument;
    EffectsWindow *mList;
};

class CuePalletePage final : public TPropertyPage
{
public:
    CuePalletePage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module = nullptr);

    CuePaletteWindow &List() { return *mList; }

    void CmOrganize();

    DECLARE_RESPONSE_TABLE(CuePalletePage);

protected:
    void SetupWindow() override;

private:
    IKestraneDocument *mDocument;
    CuePaletteWindow *mList;
};

class PlotGroupPage final : public TPropertyPage
{
public:
    // A notch of the wheel, and the steps of one notch with the left Shift key down.
    static constexpr int kWheelNotch = 120;
    static constexpr int kShiftSteps = 10;

    PlotGroupPage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module = nullptr);

    PlotGroupsWindow &List() { return *mList; }

    void CmOrganize();
    void EvMouseWheel(UINT keys, int delta, const TPoint &point);

    DECLARE_RESPONSE_TABLE(PlotGroupPage);

protected:
    void SetupWindow() override;

private:
    IKestraneDocument *mDocument;
    PlotGroupsWindow *mList;
};
