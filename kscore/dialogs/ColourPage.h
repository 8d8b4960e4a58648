#pragma once
// The "Colour" page of the channel properties: three sliders, red, green and blue, each moving that
// component of every selected colour-mixing channel together, live (each move one undoable step of the
// show). A channel that mixes cyan, magenta and yellow is driven through the same sliders inverted, so
// red up is cyan down. The show's favourite colours are listed beside them: "Add >>" adds the present mix
// as "Un-named" (each component the slider's position x 255, cut toward zero, so 0.5 gives 127), "<<
// Recall" or a double click sets the mix to a favourite (one undoable step), the list's context menu
// renames or deletes a favourite, "Choose..." sets the mix to a colour picked in the colour chooser and
// "Library..." shows the show's colour library.

#include "kscore/document/objects/IKSColour.h"
#include "kscore/lib/adjust/CompositeAdjuster.h"
#include "kscore/lib/windows/ContainerList.h"
#include "kscore/lib/windows/KSPropertySheet.h"

#include <array>
#include <memory>
#include <vector>

struct IKestraneDocument;
class AdjusterSlider;
class LiveMimicValues;

namespace ColourPageId {
inline constexpr int RedSlider = 1159;
inline constexpr int GreenSlider = 1161;
inline constexpr int BlueSlider = 1162;
inline constexpr int Favourites = 1167;
inline constexpr int Add = 102;
inline constexpr int Recall = 1118;
inline constexpr int Choose = 1168;
inline constexpr int Library = 1169;
} // namespace ColourPageId

namespace FavouriteMenuId {
inline constexpr UINT Rename = 100;
inline constexpr UINT Delete = 101;
} // namespace FavouriteMenuId

// The byte a favourite takes for a component's position: the position x 255, cut toward zero.
DWORD FavouriteByte(double position);

class ColourList final : public TypedContainerList<IKSColour>
{
public:
    using TypedContainerList<IKSColour>::TypedContainerList;
    ORX::String TypedItemText(IKSColour *colour) override;
};

class ColourPage : public KSPropertyPageBase
{
public:
    ColourPage(KSPropertySheet *sheet, IKestraneDocument *document, std::shared_ptr<LiveMimicValues> values,
               TModule *module = nullptr);
    ~ColourPage() override;

    void SetChannels(const std::vector<DWORD> &channels);
    bool HasColour() const { return mHasColour; }
    // Red, green and blue.
    CompositeAdjuster &Component(int index) { return *mComponents[static_cast<std::size_t>(index)].get(); }
    ColourList &Favourites() { return *mFavourites; }

    // The mix set to a COLORREF (red in the low byte), as one undoable step.
    void SetMix(DWORD colourRef);

    IAction *MakeChangeAction() override { return nullptr; }

    void CmAdd();
    void CmRecall();
    // The colour chooser, starting at black; its colour on OK becomes the mix.
    void CmChoose();
    void CmLibrary();
    // The favourites' menu, when the click was on a line of their list.
    void EvContextMenu(HWND window, const TPoint &screenPoint);

    DECLARE_RESPONSE_TABLE(ColourPage);

private:
    void bind(bool bound);

    IKestraneDocument *mDocument;
    std::shared_ptr<LiveMimicValues> mValues;
    std::array<COMPtr<CompositeAdjuster>, 3> mComponents;
    std::array<AdjusterSlider *, 3> mSliders;
    ColourList *mFavourites;
    bool mHasColour = false;
};
