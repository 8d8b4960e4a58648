#pragma once
// The grid of a show's lights: one row per light of a container of the show (the fixture views give it
// the show's list of all lights), columns bound to the light's properties (FixtureGridDataSource). It takes
// fixture types dropped on it (a fixture type is its own data object) and adds one fixture of the type at
// the channel after the row above the drop line; it inserts fixtures through the fixture palette. Both
// need the grid sorted by channel. GUI thread only.

#include "kscore/windows/FixtureGridDataSource.h"
#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"

#include <functional>

struct IFixtureClass;
struct IFixtureComp;
struct IKestraneDocument;

class FixtureGrid : public NKGrid::Latticor
{
public:
    // The fixture palette: run over the parent with its caption, for adding (it adds the fixtures itself,
    // from the channel, -1 for the next free one) or for changing a type; answers the type chosen, null
    // when cancelled.
    using FixturePalette = std::function<COMPtr<IFixtureClass>(HWND parent, const ORX::String &caption,
                                                               bool add, bool change, LONG channel)>;
    static constexpr int kGridFlags = NKGrid::GridInsertLine | NKGrid::GridRowReplace;

    // The container may be null until AttachDataSource.
    FixtureGrid(IContainer *container, IKestraneDocument *show, TWindow *parent, TModule *module = nullptr);
    ~FixtureGrid() override;

    // Shows the container's lights (replacing any shown before) through a new data source.
    void AttachDataSource(IContainer *container);
    FixtureGridDataSource *GetFixtureSource() const { return mSource.get(); }
    IContainer *GetContainer() const { return mContainer.get(); }
    IKestraneDocument *GetShow() const { return mShow.get(); }

    // A new container of the lights of the selected rows, in row order.
    COMPtr<IContainer> GetSelectedLights();
    // Borrowed; null for a row outside the container.
    IFixtureComp *GetLightAt(int row);
    // The channel an insertion after the row above takes: 0 for row 0, the channel of the light of the row
    // above plus 1, -1 for a negative row.
    LONG ChannelAfterRow(int row);
    // The "Insert Fixture" command: the palette adds fixtures from the channel after the row above.
    void InsertFixtures(int row);
    // True when sorted by channel; otherwise tells the user that insertions need that order.
    bool CheckSortedByChannel();
    // Adds one fixture of the type at the drop line's place (nothing without a drop line).
    void DropFixtureType(IFixtureClass *type);

    void SetFixturePalette(FixturePalette palette) { mPalette = std::move(palette); }
    bool HasFixturePalette() const { return static_cast<bool>(mPalette); }
    const FixturePalette &GetFixturePalette() const { return mPalette; }

    // The drop line for a point of the grid (client coordinates) and its removal.
    void ShowDropLine(int y) { DrawDragInsertLine(y); }
    void HideDropLine() { RemoveDrawDragInsertLine(); }
    int GetDropPosition() const { return GetInsertPos(); }

protected:
    void SetupWindow() override;

private:
    COMPtr<IContainer> mContainer;
    COMPtr<IKestraneDocument> mShow;
    COMPtr<FixtureGridDataSource> mSource;
    FixturePalette mPalette;
};
