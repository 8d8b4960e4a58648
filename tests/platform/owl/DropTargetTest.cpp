// Data objects dropped on a window with a drop target: the target hears the drag enter, move over the
// window and drop, in screen coordinates, with the data object the drag carries; its answer is the drag's
// effect; a target that refuses the entry hears nothing more of that drag; drags of other data never reach
// it. A window keeps one target until it is revoked.

#include "platform/owl/DropTarget.h"
#include "platform/com/ComObject.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/DragMimeData.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace droptargettest {

// A data object that renders nothing: only its identity travels.
class EmptyData final : public ComObject<IDataObject>
{
public:
    // Every format is turned down with the same failure, so a target that tried to read the object
    // would get no contents; the tests tell one object from another by its address alone.
    HRESULT GetData(FORMATETC *, STGMEDIUM *) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return DV_E_FORMATETC; }
    HRESULT QueryGetData(FORMATETC *) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
};

// Writes down what it is told and answers the effect (or the entry result) it was given.
class RecordingTarget final : public ComObject<IDropTarget>
{
public:
    // DragEnter alone answers enterResult; DragOver and Drop answer S_OK, and all three hand back
    // the one effect.
    RecordingTarget(HRESULT enterResult, DWORD effect) : mEnter(enterResult), mEffect(effect) {}
    // The effect is written even when the entry fails, so the refused row returns E_UNEXPECTED
    // together with DROPEFFECT_MOVE and shows that the result decides, not the effect.
    HRESULT DragEnter(IDataObject *data, DWORD, TPoint point, DWORD *effect) override
    {
        // A data object other than the expected one adds a suffix that no expected call has, so a
        // wrong object fails the comparison of the call lists.
        calls.push_back("enter " + at(point) + (data == expected ? "" : " other data"));
        *effect = mEffect;
        return mEnter;
    }
    HRESULT DragOver(DWORD, TPoint point, DWORD *effect) override
    {
        calls.push_back("over " + at(point));
        *effect = mEffect;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject *data, DWORD, TPoint point, DWORD *effect) override
    {
        calls.push_back("drop " + at(point) + (data == expected ? "" : " other data"));
        *effect = mEffect;
        return S_OK;
    }
    std::vector<std::string> calls;
    // Compared by address and not owned: whoever sets it keeps the object alive, as the COMPtr in
    // the first test does.
    IDataObject *expected = nullptr;

private:
    static std::string at(TPoint point) { return std::to_string(point.x) + "," + std::to_string(point.y); }
    HRESULT mEnter;
    DWORD mEffect;
};

using DropTargetTest = OwlTest;

// The events are sent straight to the widget, with no real drag. Each row has its own window,
// target and data object, and sends the entry, a move and then a leave or a drop.
TEST_F(DropTargetTest, TheTargetHearsTheDragInScreenPointsAndItsEffectIsTheDrags)
{
    struct Case
    {
        const char *name;
        HRESULT enter;
        DWORD effect;
        bool leave;
        std::vector<std::string> calls; // with $ for the screen point of (10, 20)
        bool dropped;
        Qt::DropAction action;
    };
    const Case cases[] = {
        {"taken as a move",
         S_OK,
         DROPEFFECT_MOVE,
         false,
         {"enter $", "over $", "drop $"},
         true,
         Qt::MoveAction},
        {"taken as a copy",
         S_OK,
         DROPEFFECT_COPY,
         false,
         {"enter $", "over $", "drop $"},
         true,
         Qt::CopyAction},
        {"refused at its entry", E_UNEXPECTED, DROPEFFECT_MOVE, false, {"enter $"}, false, Qt::IgnoreAction},
        {"left before the drop",
         S_OK,
         DROPEFFECT_MOVE,
         true,
         {"enter $", "over $", "leave"},
         false,
         Qt::IgnoreAction},
    };
    for (const Case &c : cases)
    {
        TWindow window(nullptr);
        ASSERT_TRUE(window.Create()) << c.name;
        // Away from the screen's origin, widget and screen points differ: with the widget's corner
        // at (100, 200), its point (10, 20) is (110, 220) on the screen, and a target told the
        // widget's point would write 10,20.
        window.GetWidget()->move(100, 200);
        COMPtr<RecordingTarget> target(new RecordingTarget(c.enter, c.effect));
        COMPtr<EmptyData> data(new EmptyData);
        target->expected = data.get();
        ASSERT_EQ(RegisterDragDrop(window.GetHandle(), target.get()), S_OK) << c.name;
        QWidget *widget = window.GetWidget();
        // Asked of the widget, not added up from the move, so the expectation holds wherever the
        // window really ended up.
        const QPoint global = widget->mapToGlobal(QPoint(10, 20));
        const std::string point = std::to_string(global.x()) + "," + std::to_string(global.y());

        // The events keep a bare pointer to the mime data, so it has to outlive them; declared
        // after the data object, it also goes before it.
        std::unique_ptr<QMimeData> mime(NewDragMimeData(data.get()));
        // Both actions are offered so that the target's effect picks between them: MOVE gives
        // MoveAction and COPY gives CopyAction from the same offer.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(10, 20), offered, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(widget, &enter);
        // The refused row is sent this move and the drop as well, yet its list of calls ends at
        // the entry.
        QDragMoveEvent move(QPoint(10, 20), offered, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
        QDropEvent drop(QPointF(10, 20), offered, mime.get(), Qt::LeftButton, {});
        if (c.leave)
        {
            QDragLeaveEvent leave;
            QApplication::sendEvent(widget, &leave);
        }
        else
            QApplication::sendEvent(widget, &drop);

        std::vector<std::string> expected;
        // Each call is a copy, since the row is const and the $ is replaced in it: "over $"
        // becomes "over 110,220" for a widget at (100, 200), while "leave" has no $ and stays.
        for (std::string call : c.calls)
        {
            if (const auto at = call.find('$'); at != std::string::npos)
                call.replace(at, 1, point);
            expected.push_back(call);
        }
        EXPECT_EQ(target->calls, expected) << c.name;
        EXPECT_EQ(enter.isAccepted(), SUCCEEDED(c.enter)) << c.name;
        if (c.dropped)
        {
            EXPECT_TRUE(drop.isAccepted()) << c.name;
            EXPECT_EQ(drop.dropAction(), c.action) << c.name;
        }
        EXPECT_EQ(RevokeDragDrop(window.GetHandle()), S_OK) << c.name;
    }
}

TEST_F(DropTargetTest, AWindowKeepsOneTargetUntilRevokedAndOtherDragsNeverReachIt)
{
    TWindow window(nullptr);
    ASSERT_TRUE(window.Create());
    COMPtr<RecordingTarget> target(new RecordingTarget(S_OK, DROPEFFECT_MOVE));
    struct Step
    {
        const char *name;
        HRESULT result;
        bool accepts;
    };
    const HWND handle = window.GetHandle();
    // The calls run while the array is filled, from top to bottom, so each answer depends on the
    // ones above it; swapping rows changes the results.
    const Step steps[] = {
        {"register", RegisterDragDrop(handle, target.get()), true},
        {"register again", RegisterDragDrop(handle, target.get()), true},
        {"revoke", RevokeDragDrop(handle), false},
        {"revoke again", RevokeDragDrop(handle), false},
    };
    const HRESULT expected[] = {S_OK, DRAGDROP_E_ALREADYREGISTERED, S_OK, DRAGDROP_E_NOTREGISTERED};
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(steps[i].result, expected[i]) << steps[i].name;
    // The window has no target at this point, so E_INVALIDARG comes from the null argument and not
    // from a registration in the way; the S_OK below shows neither call left one behind.
    EXPECT_EQ(RegisterDragDrop(handle, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(nullptr, target.get()), E_INVALIDARG);

    // Text dragged from elsewhere carries no data object: the target is not told of it.
    ASSERT_EQ(RegisterDragDrop(handle, target.get()), S_OK);
    QMimeData text;
    text.setText("Par 64");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(window.GetWidget(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(target->calls.empty());
}

} // namespace droptargettest
