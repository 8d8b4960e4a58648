#pragma once
// The "Position" page of the channel properties: the selected channels that have both a pan and a tilt,
// listed as "Channel n", one of them current, whose pan and tilt the pad, two edits, two sliders and four
// step buttons move live (each change one undoable step of the show; a step button moves one step, sixteen
// while Shift is held). "Home" sends the show its Home Channel message for the current channel. The lower
// half keeps the show's locations: "Add New..." adds an "Un-named" one, a double click recalls one onto
// the stage (the show's Apply Location message), and the list's context menu records the current channel
// into the location (not undoable), renames it ("Re-name object") or deletes it ("Remove Location
// Entry"). The current channel stays current while it stays selected.

#include "kscore/lib/windows/ContainerList.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "kscore/model/ILocation.h"

#include <memory>
#include <vector>

struct IKestraneDocument;
class ADJEdit;
class AdjusterSlider;
class LiveMimicValues;
class PositionControl;
class TButton;

namespace PositionPageId {
inline constexpr int PadPlace = 1090;
inline constexpr int PanEdit = 103;
inline constexpr int TiltEdit = 106;
inline constexpr int PanSlider = 1153;
inline constexpr int TiltSlider = 1154;
inline constexpr int PanDown = 1158;
inline constexpr int PanUp = 1157;
inline constexpr int TiltUp = 102;
inline constexpr int TiltDown = 1118;
inline constexpr int Channels = 1131;
inline constexpr int Locations = 1171;
inline constexpr int AddNew = 1172;
inline constexpr int Home = 1173;
} // namespace PositionPageId

namespace LocationMenuId {
inline constexpr UINT Rename = 100;
inline constexpr UINT Record = 101;
inline constexpr UINT Delete = 102;
} // namespace LocationMenuId

class LocationList final : public TypedContainerList<ILocation>
{
public:
    using TypedContainerList<ILocation>::TypedContainerList;
    ORX::String TypedItemText(ILocation *location) override;
};

class PositionPage : public KSPropertyPageBase
{
public:
    static constexpr LONG kShiftSteps = 16;

    PositionPage(KSPropertySheet *sheet, IKestraneDocument *document, std::shared_ptr<LiveMimicValues> values,
                 TModule *module = nullptr);
    ~PositionPage() override;

    // The selected channels; those with pan and tilt are listed.
    void SetChannels(const std::vector<DWORD> &channels);
    const std::vector<DWORD> &Channels() const { return mChannels; }
    LONG CurrentChannel() const { return mCurrentChannel; }
    PositionControl &Pad() { return *mPad; }
    LocationList &Locations() { return *mLocations; }
    TListBox &ChannelList() { return *mChannelList; }

    IAction *MakeChangeAction() override { return nullptr; }

    void ChannelPicked();
    void CmPanUp() { step(true, 1); }
    void CmPanDown() { step(true, -1); }
    void CmTiltUp() { step(false, 1); }
    void CmTiltDown() { step(false, -1); }
    void CmHome();
    void CmAddNew();
    void LocationDoubleClicked();
    // The locations' menu, when the click was on their list.
    void EvContextMenu(HWND window, const TPoint &screenPoint);

    DECLARE_RESPONSE_TABLE(PositionPage);

protected:
    void SetupWindow() override;

private:
    void refill();
    void bind();
    void step(bool pan, LONG direction);
    void recordLocation(IUnknown *location);
    void renameLocation(IUnknown *location);
    void deleteLocation(IUnknown *location);

    IKestraneDocument *mDocument;
    std::shared_ptr<LiveMimicValues> mValues;
    std::vector<DWORD> mChannels;
    LONG mCurrentIndex = -1;
    LONG mCurrentChannel = -1;
    PositionControl *mPad;
    ADJEdit *mPanEdit;
    ADJEdit *mTiltEdit;
    AdjusterSlider *mPanSlider;
    AdjusterSlider *mTiltSlider;
    TListBox *mChannelList;
    LocationList *mLocations;
};
