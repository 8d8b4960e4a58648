/*
 * Turns the engine's mover groups into rows of buttons, and a press into one message to the show.
 * The constructor measures the buttons and attaches the listener; SetupWindow makes the first rows
 * and calls Rebuild, which the listener calls again on each fixtures change. A press is known only
 * by its control id, so the ids given out by addRow and AddButtons and the division in EvCommand
 * must stay in step.
 */
#include "kscore/windows/MoversPalletePage.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/EngineNotifications.h"
#include "kscore/engine/IKSLightEngine.h"
#include "kscore/engine/LightingEngine.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TStatic.h"
#include "platform/owl/TextMetrics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/IMessage.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <algorithm>
#include <string>

namespace {
const DialogResource kMoversPage{"Movers", 0, 0, 236, 173, WS_CHILD, 8, {}};

// Buttons a row can hold: "All" and one per fixture, every id inside the row's hundred.
constexpr int kMostFixtureButtons = MoversPalletePage::kIdsPerRow - 1;
// The label is this many average characters of the page's font wide.
constexpr int kLabelChars = 20;
} // namespace

MoverEntry::MoverEntry(TWindow &page, int idBase, int y, int buttonWidth, int buttonHeight)
    : mPage(page), mIdBase(idBase), mX(MoversPalletePage::kMargin), mY(y), mButtonWidth(buttonWidth),
      mButtonHeight(buttonHeight)
{
    const TEXTMETRIC metrics = GetWindowTextMetrics(page);
    const int labelWidth = kLabelChars * metrics.tmAveCharWidth;
    mLabel = new TStatic(&page, idBase, ORX::String(), mX, y + 3, labelWidth, metrics.tmHeight + 4);
    mLabel->Create();
    mX += labelWidth;
    AddButtons(5);
}

// Buttons are only appended, so the size of mButtons is the next button's index and id offset, and
// mX is its left edge. A count of 12 on a fresh row of six makes buttons 6 to 12 and shows all 13;
// a later count of 3 keeps the 13 and shows the first four.
void MoverEntry::AddButtons(int count)
{
    // The extra one is "All". A count of 150 is cut to 99, giving offsets 0 to 99; one more would
    // take the first id of the next row.
    const int shown = count > 0 ? std::min(count, kMostFixtureButtons) + 1 : 0;
    while (static_cast<int>(mButtons.size()) < std::max(shown, 1))
    {
        const int index = static_cast<int>(mButtons.size());
        const ORX::String caption(index == 0 ? std::string("All") : std::to_string(index));
        auto *button = new TButton(&mPage, mIdBase + index, caption, mX, mY, mButtonWidth, mButtonHeight);
        button->Create();
        mButtons.push_back(button);
        mX += mButtonWidth;
    }
    for (int i = 0; i < static_cast<int>(mButtons.size()); ++i)
        mButtons[static_cast<std::size_t>(i)]->Show(i < shown ? SW_SHOW : SW_HIDE);
}

void MoverEntry::SetName(const ORX::String &name)
{
    mName = name;
    mLabel->SetText(name);
}

// Hears the engine say that its fixtures changed.
class MoversPalletePage::Listener final : public UnownedComObject<IObserver>
{
public:
    explicit Listener(MoversPalletePage &page) : mPage(page) {}

    HRESULT Subscribe(IUnknown *subject) override
    {
        if (COMPtr<ISubject> face = QueryAs<ISubject>(subject))
            face->Subscribe(this, FixturesChangedMsgId(), 0);
        return S_OK;
    }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        if (eventId == FixturesChangedMsgId())
            mPage.Rebuild();
        return S_OK;
    }

private:
    MoversPalletePage &mPage;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(MoversPalletePage, TPropertyPage)
    EV_WM_DESTROY,
END_RESPONSE_TABLE;
// clang-format on

MoversPalletePage::MoversPalletePage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module)
    : TPropertyPage(sheet, kMoversPage, ORX::String("Movers"), module), mDocument(document),
      mListener(std::make_unique<Listener>(*this))
{
    // The buttons are sized by a capital X in the screen's font.
    TMemoryDC dc(TBitmap(1, 1));
    const TSize x = dc.GetTextExtent(ORX::String("X"));
    // Multiplying before dividing keeps the half: an X of 8 by 16 pixels gives a button of 20 by
    // 24.
    mButtonWidth = x.cx * 5 / 2;
    mButtonHeight = x.cy * 3 / 2;
    if (LightingEngine *engine = document ? document->GetLightingEngine() : nullptr)
        mListening = SUCCEEDED(static_cast<ISubject *>(engine)->Attach(mListener.get()));
    // The local COMPtr gives its reference back when the constructor ends, so mTarget is good only
    // while something else holds the show.
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(document);
    mTarget = handler.get();
}

MoversPalletePage::~MoversPalletePage()
{
    // The listener is attached in the constructor, so a page whose window was never made gets no
    // EvDestroy to detach it. After EvDestroy this call does nothing.
    stopListening();
}

void MoversPalletePage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    // A row creates its controls at once, so the page's window must exist before the first addRow.
    while (static_cast<int>(mRows.size()) < kFirstRows)
        addRow();
    Rebuild();
}

void MoversPalletePage::addRow()
{
    // With buttons 24 pixels high the rows start at 25, 53 and 81.
    const int y = mRows.empty() ? kMargin : mRows.back()->Y() + mButtonHeight + kRowGap;
    const int idBase = kIdsPerRow * (static_cast<int>(mRows.size()) + 1);
    mRows.push_back(std::make_unique<MoverEntry>(*this, idBase, y, mButtonWidth, mButtonHeight));
}

void MoversPalletePage::Rebuild()
{
    // The engine can notify as soon as the listener is attached, before there is a window to put
    // rows in. SetupWindow calls Rebuild later and reads the groups as they then stand.
    if (!IsCreated())
        return;
    COMPtr<IKSLightEngine> face;
    if (LightingEngine *engine = mDocument ? mDocument->GetLightingEngine() : nullptr)
        engine->QueryInterface(IKSLightEngine::iid, face.putVoid());
    // Without an engine there are 0 groups, so each row takes the clearing branch and face is not
    // used below.
    const DWORD groups = face ? face->GetMoverGroupCount() : 0;
    while (mRows.size() < groups)
        addRow();
    for (DWORD r = 0; r < mRows.size(); ++r)
    {
        MoverEntry &row = *mRows[r];
        if (r >= groups)
        {
            // A row no group needs any more names none: a name without buttons would offer nothing.
            row.AddButtons(0);
            row.SetName(ORX::String());
            continue;
        }
        // Cutting the size as a DWORD, before the cast, keeps a huge value from turning into a
        // negative count.
        row.AddButtons(static_cast<int>(std::min<DWORD>(face->GetMoverGroupSize(r), kIdsPerRow)));
        ORX::String name;
        face->GetMoverGroupName(r, &name);
        row.SetName(name);
    }
}

LRESULT MoversPalletePage::EvCommand(UINT id, HWND, UINT)
{
    // Id 203 is row 1, index 3, and sends place 2; id 200 is that row's "All" and sends -1 as a
    // DWORD. An id below 100 gives row -1 and is dropped.
    const int row = static_cast<int>(id) / kIdsPerRow - 1;
    const int index = static_cast<int>(id) % kIdsPerRow;
    if (row < 0 || row >= static_cast<int>(mRows.size()) || !mTarget)
        return 0;
    BinStruct record(ShowRecordType::kTextUInt);
    record.SetString(0, mRows[static_cast<std::size_t>(row)]->Name());
    record.SetUInt32(1, static_cast<DWORD>(index - 1));
    ZAFMessageSender sender(mTarget, false);
    sender.SendData(mTarget, kSelectMoverGroupMsg, record, 0);
    return 0;
}

void MoversPalletePage::stopListening()
{
    if (!mListening)
        return;
    mListening = false;
    if (IZAFEventMap *map = GetEventMap())
        map->RemoveObserverEverywhere(mListener.get());
}

void MoversPalletePage::EvDestroy()
{
    stopListening();
    TPropertyPage::EvDestroy();
}
