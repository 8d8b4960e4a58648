#pragma once
// The "Channel Organizer": every channel number of the show from 1 in a grid, used or un-used (un-used
// rows in light grey), where the operator inserts empty numbers above the selected row, deletes selected
// un-used numbers and drags channels to new numbers. Nothing reaches the show until OK, which hands it the
// new order as one undoable "Organize channels" (also when nothing changed); Cancel drops the list. The
// dialog can be resized: the grid takes the room left of the buttons.

#include "kscore/dialogs/ChannelOrganizerData.h"
#include "latticor/Latticor.h"
#include "platform/owl/TDialog.h"

struct IKestraneDocument;
class ChannelOrganizerDialog;

namespace ChannelOrganizerId {
inline constexpr int GridPlace = 1134;
inline constexpr int Insert = 102;
inline constexpr int Delete = 1118;
} // namespace ChannelOrganizerId

class ChannelOrganizerGrid : public NKGrid::Latticor
{
public:
    static constexpr TColor kUnusedColour{BYTE(230), BYTE(230), BYTE(230)};

    ChannelOrganizerGrid(ChannelOrganizerDialog &dialog, ChannelOrganizerData &data, TModule *module);

    // The selection shows in the row labels only: the cells keep their colours.
    void OnSetupDC(TDC &dc, int column, int row, NKGrid::CellState state, bool selected,
                   bool highlighted) override;
    TColor GetBackgroundColor(TColor colour, int column, int row, bool selected, bool highlighted) override;
    void OnReorderRows(unsigned long count, unsigned long *rows, unsigned long insertPos) override;

private:
    ChannelOrganizerData &mData;
};

class ChannelOrganizerDialog : public TDialog
{
public:
    ChannelOrganizerDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
    ~ChannelOrganizerDialog() override;

    ChannelOrganizerData &Data() { return mData; }
    ChannelOrganizerGrid &Grid() { return *mGrid; }

    void CmOk() override;
    void CmInsert();
    void CmDelete();
    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(ChannelOrganizerDialog);

protected:
    void SetupWindow() override;

private:
    void layout();

    IKestraneDocument *mDocument;
    ChannelOrganizerData mData;
    ChannelOrganizerGrid *mGrid;
};

void RunChannelOrganizerDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
