#pragma once

#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"

struct ICue;
struct ICueManager;
struct IKestraneDocument;

// The show's cue list as a grid, one row per cue in the list's order. Column 0 marks the loaded cue with
// ">" (looked at when the cell is asked for); 1 the cue's number text, 3 its type name, 5 to 7 its name,
// prompt and notes (typed texts stored at once, as the cue information stores them); for a scene cue 4 its
// fade type (0 automatic, 1 by hand; a change is one undoable step of the show's history) and 8 its scene's
// power in kW with two decimals in the user's number form. Every other column id is the id of an adjuster of
// the row's cue, shown and typed into through one undoable step of the show's history ("Ind." and the times).
// The number and the power are read-only.
class CueDataSource final : public IndexGridDataSource
{
public:
    enum Column : std::uint32_t
    {
        kLoadedColumn = 0,
        kNumberColumn = 1,
        kIndicatorColumn = 2,
        kTypeColumn = 3,
        kFadeTypeColumn = 4,
        kNameColumn = 5,
        kPromptColumn = 6,
        kNotesColumn = 7,
        kPowerColumn = 8,
    };

    // The show outlives its views: the source keeps its undo history without a reference.
    explicit CueDataSource(IKestraneDocument *document);

    NKGrid::CellData *GetCellData(int columnId, int row) override;

    // The cue at the row, borrowed (the list keeps it); null past the list.
    ICue *GetCue(int row) const;

private:
    ~CueDataSource() override = default;

    COMPtr<IKestraneDocument> mDocument;
    IUndoHistory *mHistory = nullptr;
    COMPtr<ICueManager> mCueManager;
};
