#include "kscore/document/cues/grid/CueDataSource.h"

#include "kscore/document/ICueManager.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/ICue.h"
#include "kscore/engine/ICueInformation.h"
#include "kscore/engine/IScene.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/lib/adjust/grid/AdjusterCellData.h"
#include "latticor/StandardCells.h"
#include "zaf/client/ActionBase.h"
#include "zaf/interfaces/IAdjusterSite.h"
#include "zaf/interfaces/ICustomDocument.h"

#include <cstdio>
#include <utility>

namespace {

COMPtr<ICueManager> cueManagerOf(IKestraneDocument *document)
{
    return COMPtr<ICueManager>(document ? document->GetCueManager() : nullptr);
}

COMPtr<IContainer> cuesOf(ICueManager *manager)
{
    COMPtr<IContainer> cues;
    if (manager)
        manager->GetCues(cues.put());
    return cues;
}

// A text of the cue information at one row of the list, found again on every call, so a cell outliving
// an edit of the list shows and changes whatever cue stands at its row then.
class CueInformationAdp : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    CueInformationAdp(IContainer *cues, int row) : mCues(cues), mRow(row) {}

protected:
    COMPtr<ICueInformation> information() const
    {
        COMPtr<ICueInformation> information;
        if (mCues && mRow >= 0)
            mCues->GetItemAs(static_cast<DWORD>(mRow), ICueInformation::iid, information.putVoid());
        return information;
    }
    // The text the getter gives, empty without a cue information.
    ORX::String read(void (ICueInformation::*get)(ORX::String *)) const
    {
        ORX::String text;
        if (const COMPtr<ICueInformation> found = information())
            (found.get()->*get)(&text);
        return text;
    }
    void write(void (ICueInformation::*set)(const ORX::String &), const ORX::String &text) const
    {
        if (const COMPtr<ICueInformation> found = information())
            (found.get()->*set)(text);
    }

private:
    COMPtr<IContainer> mCues;
    int mRow;
};

// The number is changed by the renumbering commands, never typed into the grid.
class GetCueNumberAdp final : public CueInformationAdp
{
public:
    using CueInformationAdp::CueInformationAdp;
    ORX::String GetString() override { return read(&ICueInformation::GetNumberText); }
    void SetString(const ORX::String &) override {}
};

class GetCueNameAdp final : public CueInformationAdp
{
public:
    using CueInformationAdp::CueInformationAdp;
    ORX::String GetString() override { return read(&ICueInformation::GetName); }
    void SetString(const ORX::String &text) override { write(&ICueInformation::SetName, text); }
};

class GetCuePromptAdp final : public CueInformationAdp
{
public:
    using CueInformationAdp::CueInformationAdp;
    ORX::String GetString() override { return read(&ICueInformation::GetPrompt); }
    void SetString(const ORX::String &text) override { write(&ICueInformation::SetPrompt, text); }
};

class GetCueNotesAdp final : public CueInformationAdp
{
public:
    using CueInformationAdp::CueInformationAdp;
    ORX::String GetString() override { return read(&ICueInformation::GetNotes); }
    void SetString(const ORX::String &text) override { write(&ICueInformation::SetNotes, text); }
};

// The load of the cue's scene in kW, rounded to two decimals; the scene's channels decide it, so typing
// changes nothing. The C library's form follows the user's locale: a German user reads 1,50.
class GetScenePowerAdp final : public NKGrid::RefCounted<NKGrid::CellStringData>
{
public:
    explicit GetScenePowerAdp(COMPtr<ISceneCue> cue) : mCue(std::move(cue)) {}
    ORX::String GetString() override
    {
        COMPtr<IScene> scene;
        if (!mCue || FAILED(mCue->GetScene(scene.put())) || !scene)
            return {};
        char text[20];
        std::snprintf(text, sizeof text, "%.2f", scene->GetPower() / 1000.0);
        return ORX::String(text);
    }
    void SetString(const ORX::String &) override {}

private:
    COMPtr<ISceneCue> mCue;
};

// A scene cue's fade type set from the cue list, as one undoable step. Done and undone, the cue's row (found
// by the cue, wherever it stands by then) is painted again.
class SetFadeTypeAction final : public ActionBase
{
public:
    SetFadeTypeAction(COMPtr<ISceneCue> cue, COMPtr<IContainer> cues, DWORD before, DWORD after)
        : ActionBase(ORX::String("Set fade type")), mCue(std::move(cue)), mCues(std::move(cues)),
          mBefore(before), mAfter(after)
    {
    }

protected:
    bool DoIt() override
    {
        Apply(mAfter);
        return true;
    }
    void UndoIt() override { Apply(mBefore); }

private:
    ~SetFadeTypeAction() override = default;
    void Apply(DWORD type)
    {
        mCue->SetFadeType(type);
        LONG row = -1;
        if (mCues && mCues->IndexOf(mCue.get(), &row) == S_OK && row >= 0)
            mCues->NotifyChanged(static_cast<DWORD>(row), 0x80000000);
    }

    COMPtr<ISceneCue> mCue;
    COMPtr<IContainer> mCues;
    DWORD mBefore;
    DWORD mAfter;
};

// 0 for a cue that fades by itself, 1 for one faded by hand: the places of "Auto Fade" and "Manual Fade" in
// the column's list. A change is one step of the show's history.
class GetSceneFadeTypeAdp final : public NKGrid::RefCounted<NKGrid::CellUint32Data>
{
public:
    GetSceneFadeTypeAdp(COMPtr<ISceneCue> cue, COMPtr<IContainer> cues, IExecutor *executor)
        : mCue(std::move(cue)), mCues(std::move(cues)), mExecutor(executor)
    {
    }
    std::uint32_t GetValue() override { return mCue ? mCue->GetFadeType() : 0; }
    void SetValue(std::uint32_t value) override
    {
        const DWORD type = value == 0 ? 0 : 1;
        if (!mCue || type == mCue->GetFadeType())
            return;
        COMPtr<IAction> action(new SetFadeTypeAction(mCue, mCues, mCue->GetFadeType(), type));
        if (mExecutor)
            mExecutor->Execute(action.get());
        else
        {
            SHORT flags = 0;
            action->Execute(&flags);
        }
    }

private:
    COMPtr<ISceneCue> mCue;
    COMPtr<IContainer> mCues;
    COMPtr<IExecutor> mExecutor;
};

} // namespace

CueDataSource::CueDataSource(IKestraneDocument *document)
    : IndexGridDataSource(cuesOf(cueManagerOf(document).get()).get()), mDocument(document),
      mCueManager(cueManagerOf(document))
{
    COMPtr<IUndoHistory> history;
    if (const COMPtr<ICustomDocument> framework = QueryAs<ICustomDocument>(document);
        framework && SUCCEEDED(framework->GetUndoHistory(history.put())))
        mHistory = history.get();
}

ICue *CueDataSource::GetCue(int row) const
{
    // Borrowed: the list holds the cue.
    return ItemAs<ICue>(row).get();
}

NKGrid::CellData *CueDataSource::GetCellData(int columnId, int row)
{
    if (row < 0 || row >= GetNumRows())
        return nullptr;
    IContainer *cues = GetContainer();
    switch (static_cast<std::uint32_t>(columnId))
    {
    case kLoadedColumn:
        return mCueManager && mCueManager->GetLoadedCueIndex() == row ? new NKGrid::ReadOnlyString(">")
                                                                      : nullptr;
    case kNumberColumn:
        return new GetCueNumberAdp(cues, row);
    case kTypeColumn: {
        const COMPtr<ICue> cue = ItemAs<ICue>(row);
        ORX::String type;
        if (!cue)
            return nullptr;
        cue->GetTypeName(&type);
        return new NKGrid::ReadOnlyString(type);
    }
    case kFadeTypeColumn: {
        COMPtr<ISceneCue> cue = ItemAs<ISceneCue>(row);
        return cue ? new GetSceneFadeTypeAdp(std::move(cue), cues, mHistory) : nullptr;
    }
    case kNameColumn:
        return new GetCueNameAdp(cues, row);
    case kPromptColumn:
        return new GetCuePromptAdp(cues, row);
    case kNotesColumn:
        return new GetCueNotesAdp(cues, row);
    case kPowerColumn: {
        COMPtr<ISceneCue> cue = ItemAs<ISceneCue>(row);
        return cue ? new GetScenePowerAdp(std::move(cue)) : nullptr;
    }
    default: {
        // "Ind." and the times: the adjuster of that id on the cue's own site.
        const COMPtr<IAdjusterSite> site = ItemAs<IAdjusterSite>(row);
        COMPtr<IAdjuster> adjuster;
        if (!site || FAILED(site->GetAdjuster(static_cast<DWORD>(columnId), adjuster.put())) || !adjuster)
            return nullptr;
        return new AdjusterCellData(mHistory, adjuster.get());
    }
    }
}
