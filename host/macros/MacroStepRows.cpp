/*
 * Shows a macro's nested lists as one flat sequence of rows and maps rows back to list positions.
 * Rebuild walks the tree and records runs, stretches of consecutive rows that belong to one list;
 * lookups and edits go through findRun. An edit shifts the rows behind it, so InsertAt and
 * DeleteAt finish with Rebuild, and no run pointer may be kept beyond that.
 */
#include "host/macros/MacroStepRows.h"

#include "zaf/interfaces/IMessage.h"

namespace {
bool isBlock(IMessage *message)
{
    return message && QueryAs<IMessageContainer>(message);
}
} // namespace

void MacroStepRows::SetRoot(IUnknown *root)
{
    mRoot = COMPtr<IUnknown>(root);
    Rebuild();
}

void MacroStepRows::Rebuild()
{
    mRuns.clear();
    int counter = 0;
    if (COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(mRoot.get()))
        walk(list.get(), counter, 0);
    // Set before the observer runs, so that it can already read the new rows.
    mRowCount = counter;
    if (mObserver)
        mObserver();
}

// For steps A, block B holding C and D, then E, the rows are 0 to 4. The runs are 0-1 with offset
// 0, 2-3 with offset -2 for the inner list, and 4 with offset -2. Row 4 thus maps to position 2 of
// the outer list, where E stands.
void MacroStepRows::walk(IMessageContainer *list, int &counter, int depth)
{
    int runStartRow = counter;
    int position = 0;
    int runStartPosition = 0;
    COMPtr<IEnumMessages> messages;
    if (FAILED(list->EnumMessages(messages.put())) || !messages)
        return;
    for (;;)
    {
        COMPtr<IMessage> message;
        ULONG fetched = 0;
        if (messages->Next(1, message.put(), &fetched) != S_OK || fetched != 1 || !message)
            break;
        ++counter;
        if (COMPtr<IMessageContainer> inner = QueryAs<IMessageContainer>(message.get()))
        {
            // The run is closed behind the block's own row, because the next rows belong to the
            // inner list. The outer list resumes in a new run after the walk.
            mRuns.push_back({COMPtr<IMessageContainer>(list), depth, runStartRow, counter,
                             runStartPosition - runStartRow});
            walk(inner.get(), counter, depth + 1);
            ++position;
            runStartRow = counter;
            runStartPosition = position;
        }
        else
            ++position;
    }
    // Skips an empty run, as for an empty list or one that ends with a block.
    if (counter != runStartRow)
        mRuns.push_back(
            {COMPtr<IMessageContainer>(list), depth, runStartRow, counter, runStartPosition - runStartRow});
}

const StepRun *MacroStepRows::findRun(int row) const
{
    for (const StepRun &run : mRuns)
        if (run.firstRow <= row && row < run.endRow)
            return &run;
    return nullptr;
}

IMessage *MacroStepRows::MessageAtRow(int row, int *depth) const
{
    if (depth)
        *depth = 0;
    const StepRun *run = findRun(row);
    if (!run)
        return nullptr;
    if (depth)
        *depth = run->depth;
    const int position = row + run->indexOffset;
    // The list may have changed since the last Rebuild, so the position is checked against its
    // present length.
    DWORD count = 0;
    run->list->GetCount(&count);
    if (position < 0 || static_cast<DWORD>(position) >= count)
        return nullptr;
    COMPtr<IMessage> message;
    run->list->GetAt(static_cast<DWORD>(position), message.put());
    // The list keeps the step.
    return message.get();
}

ORX::String MacroStepRows::RowText(int row) const
{
    int depth = 0;
    IMessage *message = MessageAtRow(row, &depth);
    if (!message)
        return {};
    ORX::String text;
    message->Describe(&text);
    return ORX::String(std::u16string(static_cast<std::size_t>(depth), u'\t')) + text;
}

bool MacroStepRows::InsertAt(int row, IMessage *message)
{
    if (!message || isBlock(message))
        return false;
    // No rows yet: the first step goes straight into the root list.
    if (mRuns.empty())
    {
        COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(mRoot.get());
        if (!list || FAILED(list->Insert(0, message)))
            return false;
    }
    else
    {
        // A row at or past the end appends behind the last row, in the list that row belongs to.
        // In the example above, row 5 gives 5 - 2 = 3, the end of the outer list.
        const StepRun &run = row < mRowCount && findRun(row) ? *findRun(row) : mRuns.back();
        const int at = (row < mRowCount ? row : run.endRow) + run.indexOffset;
        if (at < 0 || FAILED(run.list->Insert(static_cast<DWORD>(at), message)))
            return false;
    }
    Rebuild();
    return true;
}

bool MacroStepRows::DeleteAt(int row)
{
    bool removed = false;
    IMessage *message = MessageAtRow(row);
    // Blocks are not removed here; the call then answers false.
    if (message && !isBlock(message))
    {
        const StepRun *run = findRun(row);
        removed = SUCCEEDED(run->list->RemoveAt(static_cast<DWORD>(row + run->indexOffset)));
    }
    Rebuild();
    return removed;
}
