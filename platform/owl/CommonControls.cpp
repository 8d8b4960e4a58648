// The common controls' widgets: sliders, up-down arrows, gauges, tab controls, list views and tree views.

#include "platform/owl/CommonControls.h"
#include "platform/owl/DialogControls.h"
#include "platform/owl/WindowHandles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {
// Messages carry signed numbers in an unsigned, pointer-sized WPARAM. Going through intptr_t
// brings the sign back: -1 sent as a WPARAM has all its bits set and comes out as -1 again, which
// the list view reads as every row or as the place before the first.
int intOf(WPARAM value)
{
    return static_cast<int>(static_cast<std::intptr_t>(value));
}

// A null text pointer in a message structure counts as empty text.
QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

// Sliders move themselves, as Windows' trackbars do, and report each move to the parent; a vertical one
// has its minimum at the top. Ticks set one by one (TBM_SETTIC) are drawn by the slider itself, with the
// ends, in place of Qt's evenly spaced ones.
class SliderWidget : public QSlider, public ControlWidget
{
public:
    // The vertical style picks both the Qt orientation and the message that carries the reports,
    // WM_VSCROLL or WM_HSCROLL.
    SliderWidget(const DialogItem &item, QWidget *parent, ControlNotify notify)
        : QSlider(item.style & TBS_VERT ? Qt::Vertical : Qt::Horizontal, parent), mNotify(std::move(notify)),
          mMessage(item.style & TBS_VERT ? WM_VSCROLL : WM_HSCROLL)
    {
        if (item.style & TBS_VERT)
        {
            // Qt puts a vertical slider's minimum at the bottom. Inverting the appearance moves it
            // to the top, and inverting the controls makes the keys follow, so that Down goes
            // towards the maximum and is reported as TB_LINEDOWN.
            setInvertedAppearance(true);
            setInvertedControls(true);
        }
        // The tick interval of 100 set below is as wide as this range, which is why it marks just
        // the two ends.
        setRange(0, 100);
        setPageStep(20);
        if (item.style & TBS_NOTICKS)
            setTickPosition(NoTicks);
        else if (item.style & TBS_BOTH)
            setTickPosition(TicksBothSides);
        else
            setTickPosition(item.style & TBS_TOP ? TicksAbove : TicksBelow);
        // Without TBS_AUTOTICKS only the ends are marked.
        setTickInterval(item.style & TBS_AUTOTICKS ? 1 : 100);
        // While this is false, UpdateTicks stretches the interval to the full width of a new
        // range, so that no marks appear between the ends.
        mAutoTicks = item.style & TBS_AUTOTICKS;
        // actionTriggered covers the user's steps and drags, and sliderReleased ends a drag.
        // setValue raises neither of them, so a position set by the program does not come back as
        // a report.
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { Action(action); });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            mNotify.Scroll(mMessage, TB_THUMBPOSITION, sliderPosition());
            mNotify.Scroll(mMessage, TB_ENDTRACK, 0);
        });
    }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override
    {
        // Signals stay blocked for the whole message, so nothing the program changes here is
        // announced.
        const QSignalBlocker quiet(this);
        switch (message)
        {
        case TBM_GETPOS:
        case WM_SCROLL_TRACKPOS:
            // During a drag the thumb's present place is the answer, otherwise the settled value.
            result = isSliderDown() ? sliderPosition() : value();
            return true;
        case TBM_SETPOS:
            setValue(static_cast<int>(lParam));
            result = 0;
            return true;
        case TBM_GETRANGEMIN:
            result = minimum();
            return true;
        case TBM_GETRANGEMAX:
            result = maximum();
            return true;
        case TBM_SETRANGE:
            // Both ends travel as signed 16-bit halves of lParam: 0x0064FFF6 gives a range from
            // -10 to 100. Larger numbers need TBM_SETRANGEMIN and TBM_SETRANGEMAX, which take a
            // full int.
            setRange(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                     static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam))));
            UpdateTicks();
            result = 0;
            return true;
        case TBM_SETRANGEMIN:
            setMinimum(static_cast<int>(lParam));
            UpdateTicks();
            result = 0;
            return true;
        case TBM_SETRANGEMAX:
            setMaximum(static_cast<int>(lParam));
            UpdateTicks();
            result = 0;
            return true;
        case TBM_SETTIC:
            // Stored unsorted and unchecked. paintEvent skips a tick outside the range, so one set
            // early shows up once the range covers it.
            mTicks.push_back(static_cast<int>(lParam));
            update();
            result = TRUE;
            return true;
        case TBM_GETTIC:
            // The index counts the ticks in the order they were set; outside the list the answer
            // is -1.
            result = intOf(wParam) >= 0 && intOf(wParam) < static_cast<int>(mTicks.size())
                         ? mTicks[static_cast<std::size_t>(intOf(wParam))]
                         : -1;
            return true;
        case TBM_GETNUMTICS:
            // The two ends count as ticks besides those in the list: three set ticks give 5.
            result = tickPosition() == NoTicks ? 0 : static_cast<LRESULT>(mTicks.size()) + 2;
            return true;
        case TBM_CLEARTICS:
            mTicks.clear();
            // With wParam zero the old ticks stay on the screen until something else causes a
            // repaint.
            if (wParam)
                update();
            result = 0;
            return true;
        case TBM_SETTICFREQ:
            // From here on UpdateTicks leaves the interval alone. Zero is raised to 1, since Qt
            // takes an interval of 0 as leave to choose one itself.
            mAutoTicks = true;
            setTickInterval(std::max(1, intOf(wParam)));
            result = 0;
            return true;
        case TBM_SETPAGESIZE:
            // The old page size is the answer, so it is read before it is replaced; the line size
            // below works the same way.
            result = pageStep();
            setPageStep(static_cast<int>(lParam));
            return true;
        case TBM_GETPAGESIZE:
            result = pageStep();
            return true;
        case TBM_SETLINESIZE:
            result = singleStep();
            setSingleStep(static_cast<int>(lParam));
            return true;
        case TBM_GETLINESIZE:
            result = singleStep();
            return true;
        default:
            return false;
        }
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // With no single ticks set, Qt's own painting is enough, its evenly spaced ticks included.
        if (mTicks.empty() || tickPosition() == NoTicks)
            return QSlider::paintEvent(event);
        QPainter painter(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        // The tick marks are left out of the parts the style draws, so that Qt's even spacing does
        // not mix with the lines drawn below.
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
        const bool horizontal = orientation() == Qt::Horizontal;
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const int handleLength = horizontal ? handle.width() : handle.height();
        // The handle's middle marks the value, so it can travel the widget's length less one
        // handle. A width of 210 and a 10-pixel handle leave a span of 200; tick 50 in a range of
        // 0 to 100 falls at 100 plus half a handle, which is 105.
        const int span = (horizontal ? width() : height()) - handleLength;
        constexpr int kTickLength = 4;
        painter.setPen(palette().color(QPalette::WindowText));
        // The ends are added to a copy, so that mTicks keeps just what the program set and
        // TBM_GETTIC's indices stay valid.
        std::vector<int> ticks = mTicks;
        ticks.push_back(minimum());
        ticks.push_back(maximum());
        for (int tick : ticks)
        {
            if (tick < minimum() || tick > maximum())
                continue;
            // upsideDown carries the slider's direction, so the ticks run the same way as the
            // handle, whichever end the minimum is at.
            const int at =
                QStyle::sliderPositionFromValue(minimum(), maximum(), tick, span, option.upsideDown) +
                handleLength / 2;
            const int across = horizontal ? height() : width();
            for (bool near : {true, false})
            {
                // TicksAbove and TicksBelow are single bits that also stand for left and right on
                // a vertical slider. TicksBothSides has both set, so both passes draw.
                const bool wanted = near ? tickPosition() & TicksAbove : tickPosition() & TicksBelow;
                if (!wanted)
                    continue;
                // A line covers four pixels: 0 to 3 at the near edge, or the last four at the far
                // one, such as 26 to 29 in a widget 30 high.
                const int from = near ? 0 : across - kTickLength;
                if (horizontal)
                    painter.drawLine(at, from, at, from + kTickLength - 1);
                else
                    painter.drawLine(from, at, from + kTickLength - 1, at);
            }
        }
    }

private:
    void UpdateTicks()
    {
        // An interval as wide as the range leaves just the ends marked: -10 to 100 gives 110. A
        // range of a single value would give 0, hence the floor of 1.
        if (!mAutoTicks)
            setTickInterval(std::max(1, maximum() - minimum()));
    }

    // Turns a Qt slider action into the scroll code a Windows program expects. When Qt signals the
    // action, sliderPosition() is already the new place while value() may still be the old one.
    // Steps and jumps go out as their code followed by TB_ENDTRACK; a drag sends TB_THUMBTRACK as
    // it moves, and its end is reported by the sliderReleased connection.
    void Action(int action)
    {
        UINT code;
        switch (action)
        {
        case SliderSingleStepAdd:
            code = TB_LINEDOWN;
            break;
        case SliderSingleStepSub:
            code = TB_LINEUP;
            break;
        case SliderPageStepAdd:
            code = TB_PAGEDOWN;
            break;
        case SliderPageStepSub:
            code = TB_PAGEUP;
            break;
        case SliderToMinimum:
            code = TB_TOP;
            break;
        case SliderToMaximum:
            code = TB_BOTTOM;
            break;
        case SliderMove:
            // A move without the thumb held down is no drag and is left unreported.
            if (!isSliderDown())
                return;
            mNotify.Scroll(mMessage, TB_THUMBTRACK, sliderPosition());
            return;
        default:
            return;
        }
        // The report comes once the slider is at its new place.
        setValue(sliderPosition());
        // These codes carry 0 for the position. A parent that wants it can send TBM_GETPOS, which
        // by now answers with the new value.
        mNotify.Scroll(mMessage, code, 0);
        mNotify.Scroll(mMessage, TB_ENDTRACK, 0);
    }

    ControlNotify mNotify;
    UINT mMessage;
    // True once ticks repeat at a steady interval, through TBS_AUTOTICKS or TBM_SETTICFREQ.
    bool mAutoTicks = false;
    // Ticks in the order they were set; the range's ends are not among them.
    std::vector<int> mTicks;
};

// Up-down arrows: a pair of arrow buttons with a 32-bit range and position and, optionally, a buddy whose
// text shows the position.
class UpDownWidget : public QWidget, public ControlWidget
{
public:
    UpDownWidget(const DialogItem &item, QWidget *parent, ControlNotify notify)
        : QWidget(parent), mNotify(std::move(notify)), mStyle(item.style)
    {
        bool horizontal = item.style & UDS_HORZ;
        auto *up = new QToolButton(this);
        auto *down = new QToolButton(this);
        up->setObjectName(QStringLiteral("up"));
        down->setObjectName(QStringLiteral("down"));
        up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        // While a button is held, auto-repeat sends clicked again and again, and Step runs for
        // each of them.
        up->setAutoRepeat(true);
        down->setAutoRepeat(true);
        QBoxLayout *layout =
            horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(this)) : new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Left or down first, as they stand.
        if (horizontal)
        {
            layout->addWidget(down);
            layout->addWidget(up);
        }
        else
        {
            layout->addWidget(up);
            layout->addWidget(down);
        }
        // Step is given the arrow's direction, not an amount; it takes the sign of the change from
        // the order of the range's ends.
        connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
        connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override
    {
        switch (message)
        {
        case UDM_SETRANGE32:
            // The ends are kept as given, even when the first is the larger, because their order
            // decides which way the arrows count. The position is then pulled into the new range.
            mLower = intOf(wParam);
            mUpper = static_cast<int>(lParam);
            mPos = Clamp(mPos);
            result = 0;
            return true;
        case UDM_GETRANGE32:
            // Either pointer may be null when the caller wants just one end.
            if (wParam)
                *reinterpret_cast<int *>(wParam) = mLower;
            if (lParam)
                *reinterpret_cast<int *>(lParam) = mUpper;
            result = 0;
            return true;
        case UDM_SETPOS32:
            // The old position is the answer. The new one is clamped and shown in the buddy, but
            // the parent is not notified, unlike after a step by the user.
            result = mPos;
            mPos = Clamp(static_cast<int>(lParam));
            ShowInBuddy();
            return true;
        case UDM_GETPOS32:
        case WM_SCROLL_TRACKPOS:
            // lParam is an optional error flag for UDM_GETPOS32 alone. WM_SCROLL_TRACKPOS shares
            // the answer, but its lParam is not used as a pointer.
            if (lParam && message == UDM_GETPOS32)
                *reinterpret_cast<BOOL *>(lParam) = FALSE;
            result = mPos;
            return true;
        case UDM_SETBUDDY:
            // The previous buddy is handed back before it is replaced; the new one shows the
            // present position at once when the style asks for that.
            result = reinterpret_cast<LRESULT>(mBuddy);
            mBuddy = reinterpret_cast<HWND>(wParam);
            ShowInBuddy();
            return true;
        case UDM_GETBUDDY:
            result = reinterpret_cast<LRESULT>(mBuddy);
            return true;
        default:
            return false;
        }
    }

private:
    int Clamp(int position) const
    {
        // std::clamp needs its bounds in order, and the range may run downwards: the default of
        // 100 to 0 gives the bounds 0 and 100.
        return std::clamp(position, std::min(mLower, mUpper), std::max(mLower, mUpper));
    }

    // The arrow towards the upper end of the range adds one.
    void Step(int direction)
    {
        // Example: with the default range of 100 down to 0, the up arrow's +1 becomes -1 and 50
        // turns into 49, one nearer to the upper end. With 0 to 100 the same arrow gives 51.
        int delta = mUpper >= mLower ? direction : -direction;
        NMUPDOWN change{};
        // The parent sees the step before it happens. A nonzero answer cancels it, and iDelta is
        // read back below, so a handler can also change its size.
        change.iPos = mPos;
        change.iDelta = delta;
        if (mNotify.Notify(change.hdr, UDN_DELTAPOS) != 0)
            return;
        // Added in 64 bits, since a position near the limit of an int plus the delta could
        // overflow.
        long long next = static_cast<long long>(mPos) + change.iDelta;
        long long low = std::min(mLower, mUpper), high = std::max(mLower, mUpper);
        // Past an end the position stops there, or with UDS_WRAP goes to the opposite end: in 0 to
        // 100, a step to 101 gives 100 without the style and 0 with it.
        if (next < low || next > high)
        {
            if (!(mStyle & UDS_WRAP))
                next = std::clamp(next, low, high);
            else
                next = next < low ? high : low;
        }
        // A step against the end of the range moves nothing, so nothing is reported.
        if (next == mPos)
            return;
        mPos = static_cast<int>(next);
        ShowInBuddy();
        UINT message = mStyle & UDS_HORZ ? WM_HSCROLL : WM_VSCROLL;
        // The position and the buddy's text are both up to date by now, so a handler that reads
        // either one sees the new number.
        mNotify.Scroll(message, SB_THUMBPOSITION, mPos);
        mNotify.Scroll(message, SB_ENDSCROLL, mPos);
    }

    void ShowInBuddy()
    {
        if (mBuddy && (mStyle & UDS_SETBUDDYINT))
            SetControlText(WidgetFromHandle(mBuddy), ORX::String(std::to_string(mPos)));
    }

    ControlNotify mNotify;
    DWORD mStyle;
    // Windows' default range runs from 100 down to 0.
    int mLower = 100;
    // The end that the up arrow moves towards; it may be the smaller number.
    int mUpper = 0;
    int mPos = 0;
    // The buddy is not owned here, and is null when there is none.
    HWND mBuddy = nullptr;
};

// Gauges: a bar filled from the range's lower end to the position.
class GaugeWidget : public QProgressBar, public ControlWidget
{
public:
    GaugeWidget(QWidget *parent) : QProgressBar(parent)
    {
        setRange(0, 100);
        setValue(0);
        // Qt would otherwise print the percentage on the bar.
        setTextVisible(false);
    }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override
    {
        switch (message)
        {
        case PBM_SETRANGE32:
            // The old range comes back packed into two 16-bit halves; PBM_GETRANGE answers with
            // one full end at a time.
            result = MAKELPARAM(minimum(), maximum());
            // An upper end below the lower one is raised to it, which leaves a range of one value.
            setRange(intOf(wParam), std::max(intOf(wParam), static_cast<int>(lParam)));
            // When the new range leaves the value out, Qt resets it to just below the minimum. The
            // clamp then lifts it to the minimum: 80 becomes 0 when the range shrinks to 0 to 50.
            setValue(std::clamp(value(), minimum(), maximum()));
            return true;
        case PBM_GETRANGE:
            // A nonzero wParam asks for the lower end, zero for the upper.
            result = wParam ? minimum() : maximum();
            return true;
        case PBM_SETPOS:
            result = value();
            // Qt ignores a value outside the range, so without the clamp 150 in 0 to 100 would
            // leave the bar where it was instead of filling it.
            setValue(std::clamp(intOf(wParam), minimum(), maximum()));
            return true;
        case PBM_DELTAPOS:
            result = value();
            setValue(std::clamp(value() + intOf(wParam), minimum(), maximum()));
            return true;
        case PBM_SETSTEP:
            result = mStep;
            mStep = intOf(wParam);
            return true;
        case PBM_STEPIT: {
            result = value();
            // Stepping past the end starts again from the lower end.
            long long next = static_cast<long long>(value()) + mStep;
            // What goes past the end is carried over. In 0 to 100, a value of 95 and a step of 10
            // give 105, five past the end, and the bar restarts at 0 + 5 - 1 = 4; a step to 101
            // restarts it at 0.
            setValue(next > maximum() ? minimum() + static_cast<int>(next - maximum()) - 1
                                      : static_cast<int>(next));
            return true;
        }
        case PBM_GETPOS:
            result = value();
            return true;
        default:
            return false;
        }
    }

private:
    // How far PBM_STEPIT moves the bar.
    int mStep = 10;
};

// Tab controls: the user's change is asked of the parent first (TCN_SELCHANGING; a nonzero answer keeps
// the tab) and reported after (TCN_SELCHANGE); the program's TCM_SETCURSEL reports nothing.
class TabControlWidget : public QTabBar, public ControlWidget
{
public:
    TabControlWidget(QWidget *parent, ControlNotify notify) : QTabBar(parent), mNotify(std::move(notify))
    {
        // Tabs keep their own width instead of being stretched across the control.
        setExpanding(false);
        // Qt sends currentChanged for the user's and the program's changes alike, and also when an
        // insertion or removal moves the current tab. mQuiet is how the two kinds are told apart.
        connect(this, &QTabBar::currentChanged, this, [this] {
            if (mQuiet)
                return;
            NMHDR header{};
            mNotify.Notify(header, TCN_SELCHANGE);
        });
    }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override
    {
        int index = intOf(wParam);
        // One past the last tab is not valid here. TCM_INSERTITEM does allow that place, so it
        // tests the index on its own.
        bool valid = index >= 0 && index < count();
        switch (message)
        {
        case TCM_GETITEMCOUNT:
            result = count();
            return true;
        case TCM_INSERTITEM: {
            const auto *item = reinterpret_cast<const TCITEM *>(lParam);
            if (!item || index < 0)
            {
                result = -1;
                return true;
            }
            // The first tab inserted becomes the current one and Qt announces it; the parent
            // should not take that for the user's choice.
            mQuiet = true;
            // An index past the end appends: 9 with three tabs gives 3, and the index really used
            // is the answer.
            index = insertTab(std::min(index, count()),
                              item->mask & TCIF_TEXT ? fromUtf8(item->pszText) : QString());
            // The program's number is kept as the tab's data, with 0 standing in when the mask
            // does not offer one.
            setTabData(index, static_cast<qlonglong>(item->mask & TCIF_PARAM ? item->lParam : 0));
            mQuiet = false;
            result = index;
            return true;
        }
        case TCM_GETITEM:
        case TCM_SETITEM: {
            auto *item = reinterpret_cast<TCITEM *>(lParam);
            if (!item || !valid)
            {
                result = FALSE;
                return true;
            }
            if (message == TCM_SETITEM)
            {
                // Both directions follow the mask: a field whose bit is clear stays as it was, in
                // the tab or in the caller's structure.
                if (item->mask & TCIF_TEXT)
                    setTabText(index, fromUtf8(item->pszText));
                if (item->mask & TCIF_PARAM)
                    setTabData(index, static_cast<qlonglong>(item->lParam));
            }
            else
            {
                // A negative buffer size counts as zero; cast to an unsigned type as it is, it
                // would become a huge one.
                if (item->mask & TCIF_TEXT)
                    owl_detail::CopyText(tabText(index).toStdString(), item->pszText,
                                         static_cast<std::size_t>(std::max(item->cchTextMax, 0)));
                if (item->mask & TCIF_PARAM)
                    item->lParam = static_cast<LPARAM>(tabData(index).toLongLong());
            }
            result = TRUE;
            return true;
        }
        case TCM_DELETEITEM:
            // Removing the current tab makes Qt select another, which would otherwise go out as
            // TCN_SELCHANGE.
            mQuiet = true;
            if (valid)
                removeTab(index);
            mQuiet = false;
            result = valid ? TRUE : FALSE;
            return true;
        case TCM_DELETEALLITEMS:
            mQuiet = true;
            while (count() > 0)
                removeTab(0);
            mQuiet = false;
            result = TRUE;
            return true;
        case TCM_GETCURSEL:
            result = currentIndex();
            return true;
        case TCM_HITTEST: {
            const auto *info = reinterpret_cast<const TCHITTESTINFO *>(lParam);
            // tabAt answers -1 for a point that lies on no tab.
            result = info ? tabAt(QPoint(info->pt.x, info->pt.y)) : -1;
            return true;
        }
        case TCM_SETCURSEL:
            // The answer is the tab selected until now, so it is read before the change. An index
            // without a tab gives -1 and changes nothing.
            result = valid ? currentIndex() : -1;
            if (valid)
            {
                mQuiet = true;
                setCurrentIndex(index);
                mQuiet = false;
            }
            return true;
        default:
            return false;
        }
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The parent is asked before Qt handles the press, while the old tab is still current and
        // its page can still be checked. A press on the current tab or with another button goes
        // straight to Qt.
        int target = tabAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && target >= 0 && target != currentIndex())
        {
            NMHDR header{};
            // Qt does not get to see a refused press, so the tab stays and no TCN_SELCHANGE
            // follows.
            if (mNotify.Notify(header, TCN_SELCHANGING) != 0)
            {
                event->accept();
                return;
            }
        }
        QTabBar::mousePressEvent(event);
    }

private:
    ControlNotify mNotify;
    // Set around the program's own changes, during which currentChanged is not passed on.
    bool mQuiet = false;
};

// List views in report view, over a tree widget without branches: items are rows, subitems columns.
class ListViewWidget : public QTreeWidget, public ControlWidget
{
public:
    ListViewWidget(const DialogItem &item, QWidget *parent, ControlNotify notify)
        : QTreeWidget(parent), mNotify(std::move(notify))
    {
        setRootIsDecorated(false);
        setItemsExpandable(false);
        // With rows declared equally high, Qt need not measure them one by one in a long list.
        setUniformRowHeights(true);
        // A QTreeWidget starts with one column, but a list view has none until LVM_INSERTCOLUMN
        // adds them.
        setColumnCount(0);
        setSelectionMode(item.style & LVS_SINGLESEL ? SingleSelection : ExtendedSelection);
        header()->setSectionsClickable(true);
        header()->setStretchLastSection(false);
        connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
            NMLISTVIEW change{};
            // A click on the header belongs to no row.
            change.iItem = -1;
            change.iSubItem = column;
            mNotify.Notify(change.hdr, LVN_COLUMNCLICK);
        });
        // The signal does not say which rows changed; ReportSelection finds out by comparing with
        // the last snapshot.
        connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { ReportSelection(); });
        connect(this, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem *row, int column) { Activate(NM_CLICK, row, column); });
        connect(this, &QTreeWidget::itemDoubleClicked, this,
                [this](QTreeWidgetItem *row, int column) { Activate(NM_DBLCLK, row, column); });
    }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override
    {
        int index = intOf(wParam);
        switch (message)
        {
        case LVM_INSERTCOLUMN: {
            const auto *column = reinterpret_cast<const LVCOLUMN *>(lParam);
            if (!column || index < 0)
            {
                result = -1;
                return true;
            }
            // A place past the end appends. The tree widget has no call that inserts a column, so
            // the labels are gathered, the new one is put among them, and the header is set again
            // as a whole.
            index = std::min(index, columnCount());
            QStringList labels;
            for (int i = 0; i < columnCount(); ++i)
                labels << headerItem()->text(i);
            labels.insert(index, column->mask & LVCF_TEXT ? fromUtf8(column->pszText) : QString());
            // Existing rows make room for the new column's subitems.
            for (int row = 0; row < topLevelItemCount(); ++row)
            {
                // Texts move from the right end leftwards, so that none is overwritten before it
                // has been copied. With three columns and a new one at 1, text 2 goes to 3, text 1
                // goes to 2, and 1 is then cleared.
                QTreeWidgetItem *item = topLevelItem(row);
                for (int i = columnCount(); i > index; --i)
                    item->setText(i, item->text(i - 1));
                item->setText(index, QString());
            }
            // Raised after the rows have moved, since the loops above count on the old number.
            setColumnCount(static_cast<int>(labels.size()));
            setHeaderLabels(labels);
            // The low two bits of the format hold the alignment; its other bits are dropped.
            int align = (column->mask & LVCF_FMT) ? column->fmt & 3 : LVCFMT_LEFT;
            headerItem()->setTextAlignment(index, AlignmentOf(align));
            // Kept in step with the columns, because LVM_INSERTITEM reads one entry for each of
            // them.
            mAlignments.insert(mAlignments.begin() + index, AlignmentOf(align));
            if (column->mask & LVCF_WIDTH)
                setColumnWidth(index, column->cx);
            result = index;
            return true;
        }
        case LVM_GETCOLUMNWIDTH:
            result = index >= 0 && index < columnCount() ? columnWidth(index) : 0;
            return true;
        case LVM_SETCOLUMNWIDTH:
            if (index < 0 || index >= columnCount())
            {
                result = FALSE;
                return true;
            }
            setColumnWidth(index, static_cast<int>(lParam));
            result = TRUE;
            return true;
        case LVM_GETITEMCOUNT:
            result = topLevelItemCount();
            return true;
        case LVM_INSERTITEM: {
            const auto *item = reinterpret_cast<const LVITEM *>(lParam);
            if (!item || item->iItem < 0)
            {
                result = -1;
                return true;
            }
            // An index past the end appends, and the answer is the place really used.
            int at = std::min(item->iItem, topLevelItemCount());
            auto *row = new QTreeWidgetItem;
            // Qt keeps the alignment with each cell, so a new row has to be given that of its
            // columns.
            for (int i = 0; i < columnCount(); ++i)
                row->setTextAlignment(i, mAlignments[static_cast<std::size_t>(i)]);
            if (item->mask & LVIF_TEXT)
                row->setText(0, fromUtf8(item->pszText));
            // The row's number sits in column 0 whichever subitem a message names; the reports
            // read it from there.
            row->setData(0, Qt::UserRole, static_cast<qlonglong>(item->mask & LVIF_PARAM ? item->lParam : 0));
            mQuiet = true;
            insertTopLevelItem(at, row);
            if ((item->mask & LVIF_STATE) && (item->stateMask & LVIS_SELECTED))
                row->setSelected(item->state & LVIS_SELECTED);
            mQuiet = false;
            // The rows below have moved, so the snapshot is taken anew. With row 0 selected and a
            // row inserted above it, the stale flags would later show row 0 losing the selection
            // and row 1 gaining it.
            RememberSelection();
            result = at;
            return true;
        }
        case LVM_SETITEM:
        case LVM_GETITEM: {
            auto *item = reinterpret_cast<LVITEM *>(lParam);
            // topLevelItem answers null for an index outside the list, which the test below turns
            // into FALSE.
            QTreeWidgetItem *row = item ? topLevelItem(item->iItem) : nullptr;
            // Subitem 0 passes even before a column exists, so a row's text can be set and read by
            // then.
            if (!row || item->iSubItem < 0 || item->iSubItem >= std::max(columnCount(), 1))
            {
                result = FALSE;
                return true;
            }
            if (message == LVM_SETITEM)
            {
                if (item->mask & LVIF_TEXT)
                    row->setText(item->iSubItem, fromUtf8(item->pszText));
                if (item->mask & LVIF_PARAM)
                    row->setData(0, Qt::UserRole, static_cast<qlonglong>(item->lParam));
                if (item->mask & LVIF_STATE)
                    SetState(row, item->state, item->stateMask);
            }
            else
            {
                if (item->mask & LVIF_TEXT)
                    owl_detail::CopyText(row->text(item->iSubItem).toStdString(), item->pszText,
                                         static_cast<std::size_t>(std::max(item->cchTextMax, 0)));
                if (item->mask & LVIF_PARAM)
                    item->lParam = static_cast<LPARAM>(row->data(0, Qt::UserRole).toLongLong());
                // The answer holds just the bits the caller asked about.
                if (item->mask & LVIF_STATE)
                    item->state = StateOf(row) & item->stateMask;
            }
            result = TRUE;
            return true;
        }
        case LVM_SETITEMTEXT:
        case LVM_GETITEMTEXT: {
            auto *item = reinterpret_cast<LVITEM *>(lParam);
            // Here the row comes in wParam, and the structure's own iItem is not read.
            QTreeWidgetItem *row = topLevelItem(index);
            if (!row || !item || item->iSubItem < 0 || item->iSubItem >= std::max(columnCount(), 1))
            {
                result = message == LVM_SETITEMTEXT ? FALSE : 0;
                return true;
            }
            // Writing answers TRUE. Reading passes on what CopyText returns, which
            // TListWindow::GetItemText takes as the text's length.
            if (message == LVM_SETITEMTEXT)
            {
                row->setText(item->iSubItem, fromUtf8(item->pszText));
                result = TRUE;
            }
            else
                result = owl_detail::CopyText(row->text(item->iSubItem).toStdString(), item->pszText,
                                              static_cast<std::size_t>(std::max(item->cchTextMax, 0)));
            return true;
        }
        case LVM_SETITEMSTATE: {
            const auto *item = reinterpret_cast<const LVITEM *>(lParam);
            if (!item)
            {
                result = FALSE;
                return true;
            }
            // Item -1 is every item.
            for (int row = 0; row < topLevelItemCount(); ++row)
            {
                if (index == -1 || row == index)
                    SetState(topLevelItem(row), item->state, item->stateMask);
            }
            // Index -1 succeeds even in an empty list; another index needs a row of its own.
            result = index == -1 || topLevelItem(index) ? TRUE : FALSE;
            return true;
        }
        case LVM_GETITEMSTATE:
            result = topLevelItem(index) ? StateOf(topLevelItem(index)) & static_cast<UINT>(lParam) : 0;
            return true;
        case LVM_GETNEXTITEM: {
            // The first item after index (-1: from the top) with the state asked for.
            result = -1;
            // Each answer can be passed back in to walk the selection. With rows 2 and 5 selected,
            // -1 gives 2, 2 gives 5 and 5 gives -1.
            for (int row = std::max(index + 1, 0); row < topLevelItemCount(); ++row)
            {
                UINT flags = static_cast<UINT>(lParam);
                if ((flags & LVNI_SELECTED) && !topLevelItem(row)->isSelected())
                    continue;
                result = row;
                break;
            }
            return true;
        }
        case LVM_DELETEITEM: {
            QTreeWidgetItem *row = topLevelItem(index);
            // The others keep their selection: none takes the place of a selected item deleted, as in
            // Windows (the item view would select the next one in its place, unreported).
            std::vector<QTreeWidgetItem *> selected;
            for (int at = 0; at < topLevelItemCount(); ++at)
                if (topLevelItem(at) != row && topLevelItem(at)->isSelected())
                    selected.push_back(topLevelItem(at));
            mQuiet = true;
            // Deleting a tree item also takes it out of the widget. For an index without a row
            // this deletes a null pointer, which does nothing.
            delete row;
            // Rows are set both ways, selected or not, so a row that Qt selected during the
            // deletion is cleared again.
            for (int at = 0; at < topLevelItemCount(); ++at)
                topLevelItem(at)->setSelected(std::find(selected.begin(), selected.end(), topLevelItem(at)) !=
                                              selected.end());
            mQuiet = false;
            // The deletion moved the rows below up by one, so the old flags no longer line up with
            // them.
            RememberSelection();
            result = row ? TRUE : FALSE;
            return true;
        }
        case LVM_DELETEALLITEMS:
            mQuiet = true;
            clear();
            mQuiet = false;
            RememberSelection();
            result = TRUE;
            return true;
        default:
            return false;
        }
    }

private:
    static Qt::Alignment AlignmentOf(int format)
    {
        // Left serves for LVCFMT_LEFT and for a value that is none of the three. Vertical centring
        // is added because setting an alignment replaces both directions at once.
        return (format == LVCFMT_RIGHT    ? Qt::AlignRight
                : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                          : Qt::AlignLeft) |
               Qt::AlignVCenter;
    }

    UINT StateOf(QTreeWidgetItem *row) const
    {
        // The two bits are independent: the current row has the focus whether or not it is
        // selected.
        return (row->isSelected() ? LVIS_SELECTED : 0) | (row == currentItem() ? LVIS_FOCUSED : 0);
    }

    void SetState(QTreeWidgetItem *row, UINT state, UINT mask)
    {
        // The program's changes are reported as well, as Windows does.
        if (mask & LVIS_SELECTED)
        {
            // In a single-selection list the old row is cleared first, so that two rows do not end
            // up selected. The clearing raises its own change signal, so the loss is reported
            // before the gain.
            if ((state & LVIS_SELECTED) && selectionMode() == SingleSelection)
                clearSelection();
            row->setSelected(state & LVIS_SELECTED);
        }
        // NoUpdate moves the focus without changing which rows are selected. A clear focus bit in
        // the state leaves the focus where it is.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }

    // Takes a snapshot, one flag per row by position, for ReportSelection to compare with. Code
    // that changes rows while mQuiet is set has to call this afterwards, or the next report would
    // compare different rows.
    void RememberSelection()
    {
        mSelected.clear();
        for (int row = 0; row < topLevelItemCount(); ++row)
            mSelected.push_back(topLevelItem(row)->isSelected());
    }

    // LVN_ITEMCHANGED for each item whose selection changed, those losing it first.
    void ReportSelection()
    {
        if (mQuiet)
            return;
        // The snapshot is renewed before the first notification goes out. A handler may change the
        // selection itself, and the report nested inside that has to start from the present state.
        std::vector<bool> before = mSelected;
        RememberSelection();
        // Rows that the old snapshot did not cover count as unselected before.
        before.resize(mSelected.size(), false);
        // Example: the selection moves from row 1 to row 3. The first pass reports row 1 with
        // LVIS_SELECTED as its old state and 0 as the new one; the second reports row 3 the other
        // way round.
        for (bool gaining : {false, true})
        {
            for (std::size_t row = 0; row < mSelected.size(); ++row)
            {
                // Skips the rows that did not change and those that belong to the other pass.
                if (before[row] == mSelected[row] || mSelected[row] != gaining)
                    continue;
                NMLISTVIEW change{};
                change.iItem = static_cast<int>(row);
                change.uChanged = LVIF_STATE;
                change.uNewState = gaining ? LVIS_SELECTED : 0;
                change.uOldState = gaining ? 0 : LVIS_SELECTED;
                change.lParam = static_cast<LPARAM>(
                    topLevelItem(static_cast<int>(row))->data(0, Qt::UserRole).toLongLong());
                mNotify.Notify(change.hdr, LVN_ITEMCHANGED);
            }
        }
    }

    void Activate(UINT code, QTreeWidgetItem *row, int column)
    {
        NMLISTVIEW click{};
        click.iItem = row ? indexOfTopLevelItem(row) : -1;
        click.iSubItem = column;
        mNotify.Notify(click.hdr, code);
    }

    ControlNotify mNotify;
    // One entry per column, used for the cells of rows inserted later.
    std::vector<Qt::Alignment> mAlignments;
    // The selection by row as it was last reported or silently set.
    std::vector<bool> mSelected;
    bool mQuiet = false;
};

// Tree views. Each item has a handle of its own, a number that is never given out again.
class TreeViewWidget : public QTreeWidget, public ControlWidget
{
public:
    TreeViewWidget(const DialogItem &item, QWidget *parent, ControlNotify notify)
        : QTreeWidget(parent), mNotify(std::move(notify)), mEditLabels((item.style & TVS_EDITLABELS) != 0)
    {
        setHeaderHidden(true);
        setColumnCount(1);
        // Code below takes currentItem() for the selected item, which relies on there being one
        // selection at most.
        setSelectionMode(SingleSelection);
        // F2 edits the selected item's text, as does a click on the item already selected.
        setEditTriggers(mEditLabels ? EditKeyPressed | SelectedClicked : NoEditTriggers);
        connect(this, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
                    // TVM_DELETEITEM sets this flag and sends its own report once the item has
                    // gone.
                    if (mQuiet)
                        return;
                    NMTREEVIEW change{};
                    // The signal arrives while the key or mouse handler is still running, so
                    // mAction names the cause.
                    change.action = mAction;
                    Describe(before, change.itemOld);
                    Describe(now, change.itemNew);
                    mNotify.Notify(change.hdr, TVN_SELCHANGED);
                });
        connect(this, &QTreeWidget::itemExpanded, this,
                [this](QTreeWidgetItem *item) { Expanded(item, TVE_EXPAND); });
        connect(this, &QTreeWidget::itemCollapsed, this,
                [this](QTreeWidgetItem *item) { Expanded(item, TVE_COLLAPSE); });
    }

    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override
    {
        switch (message)
        {
        case TVM_INSERTITEM: {
            const auto *insert = reinterpret_cast<const TVINSERTSTRUCT *>(lParam);
            result = insert ? reinterpret_cast<LRESULT>(Insert(*insert)) : 0;
            return true;
        }
        case TVM_DELETEITEM: {
            auto *item = reinterpret_cast<HTREEITEM>(lParam);
            // Null and TVI_ROOT both stand for the whole tree; another handle has to be a known
            // one.
            const bool all = item == TVI_ROOT || !item;
            QTreeWidgetItem *found = all ? nullptr : ItemOf(item);
            if (!all && !found)
            {
                result = FALSE;
                return true;
            }
            // The selected item going (or one it lies in), the selection moves on: to the next sibling of the
            // item deleted, else the one before it, else its parent; none when the whole tree goes. The
            // holder hears of it once the item has gone, as it hears of the program's selections.
            QTreeWidgetItem *selected = currentItem();
            const bool losing = selected && (all || Contains(found, selected));
            // The old selection is described now, while its handle and number can still be looked
            // up. After the deletion the report carries them as they were.
            NMTREEVIEW change{};
            change.action = TVC_UNKNOWN;
            Describe(selected, change.itemOld);
            mQuiet = true;
            // The selection is moved before the deletion, so that Qt does not choose a successor.
            // Neighbour also needs the item still in its place to find the siblings.
            if (losing)
                setCurrentItem(all ? nullptr : Neighbour(found));
            if (all)
            {
                // The handles go together with the items, but mNext is not set back, so an old
                // handle cannot come to mean a new item.
                clear();
                mItems.clear();
                mHandles.clear();
            }
            else
            {
                // The handles go first, because Forget walks the children and the deletion frees
                // them along with the item.
                Forget(found);
                delete found;
            }
            mQuiet = false;
            result = TRUE;
            if (losing)
            {
                // Sent last, when the tree and both maps agree again, since a handler may send
                // further messages to this control.
                Describe(currentItem(), change.itemNew);
                mNotify.Notify(change.hdr, TVN_SELCHANGED);
            }
            return true;
        }
        case TVM_EXPAND: {
            QTreeWidgetItem *item = ItemOf(reinterpret_cast<HTREEITEM>(lParam));
            if (!item)
            {
                result = FALSE;
                return true;
            }
            // The program's expansions are not reported, as in Windows.
            mQuiet = true;
            // The low two bits hold the action. A toggle opens a closed item and closes an open
            // one.
            UINT how = static_cast<UINT>(wParam) & 3;
            item->setExpanded(how == TVE_EXPAND || (how == TVE_TOGGLE && !item->isExpanded()));
            mQuiet = false;
            result = TRUE;
            return true;
        }
        case TVM_GETCOUNT:
            result = static_cast<LRESULT>(mItems.size());
            return true;
        case TVM_GETNEXTITEM:
            // An unknown or null handle is passed on as a null item, since some of the questions,
            // such as the root or the selected item, need none.
            result = reinterpret_cast<LRESULT>(
                Next(static_cast<UINT>(wParam), ItemOf(reinterpret_cast<HTREEITEM>(lParam))));
            return true;
        case TVM_SELECTITEM: {
            if (static_cast<UINT>(wParam) != TVGN_CARET)
            {
                result = FALSE;
                return true;
            }
            // Selecting by program is reported as TVC_UNKNOWN.
            QTreeWidgetItem *item = ItemOf(reinterpret_cast<HTREEITEM>(lParam));
            // mQuiet is not set here, so the change is reported through currentItemChanged. A null
            // handle clears the selection and counts as success.
            setCurrentItem(item);
            result = item || !lParam ? TRUE : FALSE;
            return true;
        }
        case TVM_EDITLABEL: {
            QTreeWidgetItem *item = ItemOf(reinterpret_cast<HTREEITEM>(lParam));
            if (item)
            {
                setCurrentItem(item);
                // This goes through edit() below, where the holder may refuse. mEditing then tells
                // whether an edit has begun on this item.
                editItem(item, 0);
            }
            result = item && mEditing == item ? TRUE : FALSE;
            return true;
        }
        case TVM_GETITEMRECT: {
            // The RECT serves both ways: its first bytes bring the item's handle in, and the
            // rectangle is later written over them. The handle therefore has to be copied out
            // first, and memcpy does so without reading the RECT as a pointer.
            auto *rect = reinterpret_cast<RECT *>(lParam);
            HTREEITEM handle = nullptr;
            if (rect)
                std::memcpy(&handle, rect, sizeof(handle));
            QTreeWidgetItem *item = ItemOf(handle);
            // An item inside a closed branch has an empty rectangle, so it is answered with FALSE
            // just as an unknown handle is.
            QRect shown = item && !item->isHidden() ? visualItemRect(item) : QRect();
            if (!rect || shown.isEmpty())
            {
                result = FALSE;
                return true;
            }
            // The text's part starts after the branch's indentation; the whole line spans the client area.
            if (!wParam)
                shown = QRect(0, shown.top(), viewport()->width(), shown.height());
            // Qt measures within the viewport, callers within the whole control. QRect's right and
            // bottom are the last pixels inside, a RECT's the first ones outside, hence the + 1
            // below: left 20 and width 50 give right() 69 and a RECT right of 70.
            shown.moveTopLeft(viewport()->mapTo(this, shown.topLeft()));
            *rect = RECT{shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1};
            result = TRUE;
            return true;
        }
        case TVM_HITTEST: {
            auto *hit = reinterpret_cast<TVHITTESTINFO *>(lParam);
            if (!hit)
            {
                result = 0;
                return true;
            }
            // The point arrives in the control's coordinates, while itemAt expects the viewport's.
            QTreeWidgetItem *item = itemAt(viewport()->mapFrom(this, QPoint(hit->pt.x, hit->pt.y)));
            // Off the items this is null, which is also the message's answer.
            hit->hItem = HandleOf(item);
            hit->flags = item ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
            result = reinterpret_cast<LRESULT>(hit->hItem);
            return true;
        }
        case TVM_GETITEM:
        case TVM_SETITEM: {
            auto *item = reinterpret_cast<TVITEM *>(lParam);
            QTreeWidgetItem *found = item ? ItemOf(item->hItem) : nullptr;
            if (!found)
            {
                result = FALSE;
                return true;
            }
            if (message == TVM_SETITEM)
            {
                if (item->mask & TVIF_TEXT)
                    found->setText(0, fromUtf8(item->pszText));
                if (item->mask & TVIF_PARAM)
                    found->setData(0, Qt::UserRole, static_cast<qlonglong>(item->lParam));
                if (item->mask & TVIF_CHILDREN)
                    ShowChildren(found, item->cChildren != 0);
            }
            else
            {
                if (item->mask & TVIF_TEXT)
                    owl_detail::CopyText(found->text(0).toStdString(), item->pszText,
                                         static_cast<std::size_t>(std::max(item->cchTextMax, 0)));
                if (item->mask & TVIF_PARAM)
                    item->lParam = static_cast<LPARAM>(found->data(0, Qt::UserRole).toLongLong());
                // The state is built from what the widget shows now and cut down to the bits asked
                // about.
                if (item->mask & TVIF_STATE)
                    item->state = ((found->isSelected() ? TVIS_SELECTED : 0) |
                                   (found->isExpanded() ? TVIS_EXPANDED : 0)) &
                                  item->stateMask;
                if (item->mask & TVIF_CHILDREN)
                    item->cChildren = found->childCount() > 0 ? 1 : 0;
            }
            result = TRUE;
            return true;
        }
        default:
            return false;
        }
    }

protected:
    // An edit in place starts only when the holder does not refuse it.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        // Qt also calls this for gestures that editTriggers() does not allow, and the holder
        // should not be asked about those. AllEditTriggers is what an edit started by the program
        // passes.
        const bool asked = trigger == AllEditTriggers || (editTriggers() & trigger) != 0;
        QTreeWidgetItem *item = index.isValid() ? itemFromIndex(index) : nullptr;
        // Qt decides alone when there is nothing to ask about. An edit already under way also goes
        // straight through, so that the holder is not asked twice for it.
        if (!mEditLabels || !asked || !item || mEditing)
            return QTreeWidget::edit(index, trigger, event);
        NMTVDISPINFO begin{};
        Describe(item, begin.item);
        // A nonzero answer refuses the edit. The second test covers a holder that deleted the item
        // in its handler, after which the pointer must not be used.
        if (mNotify.Notify(begin.hdr, TVN_BEGINLABELEDIT) != 0 || !ItemOf(begin.item.hItem))
            return false;
        // Set before Qt opens the editor, so that commitData and closeEditor know the item; it is
        // taken back below when Qt starts no edit.
        mEditing = item;
        mCommitted = false;
        if (QTreeWidget::edit(index, trigger, event))
            return true;
        mEditing = nullptr;
        return false;
    }
    // The new text goes to the holder, which decides whether the item takes it.
    void commitData(QWidget *editor) override
    {
        // The base version would write the text into the item, so it is not called; EndEdit does
        // that once the holder agrees. mCommitted lets one text through per edit, should Qt commit
        // again before the editor closes.
        QTreeWidgetItem *item = mEditing;
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!item || !line || mCommitted)
            return;
        mCommitted = true;
        EndEdit(HandleOf(item), line->text().toStdString());
    }
    // A cancelled edit tells the holder with no text.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Both fields are read and cleared before the base call, so that a second call arriving
        // during it finds no edit and reports nothing.
        QTreeWidgetItem *item = mEditing;
        const bool committed = mCommitted;
        mEditing = nullptr;
        mCommitted = false;
        QTreeWidget::closeEditor(editor, hint);
        // A committed edit is already on its way to the holder through commitData, so it does not
        // get a second notification as a cancelled one.
        if (!item || committed)
            return;
        EndEdit(HandleOf(item), std::nullopt);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Qt moves the current item inside the base call, so the report sent from there sees this
        // cause. Changes made afterwards count as the program's again.
        mAction = TVC_BYKEYBOARD;
        QTreeWidget::keyPressEvent(event);
        mAction = TVC_UNKNOWN;
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        mAction = TVC_BYMOUSE;
        QTreeWidget::mousePressEvent(event);
        mAction = TVC_UNKNOWN;
    }

private:
    HTREEITEM Insert(const TVINSERTSTRUCT &insert)
    {
        // Null and TVI_ROOT both stand for the top level. Another handle that finds no item makes
        // the insertion fail with a null handle, before an item has been created.
        QTreeWidgetItem *parent =
            insert.hParent == TVI_ROOT || !insert.hParent ? nullptr : ItemOf(insert.hParent);
        if (insert.hParent && insert.hParent != TVI_ROOT && !parent)
            return nullptr;
        int count = parent ? parent->childCount() : topLevelItemCount();
        // The end is the default place; it also serves when hInsertAfter is null, unknown or an
        // item under another parent.
        int at = count;
        if (insert.hInsertAfter == TVI_FIRST)
            at = 0;
        else if (insert.hInsertAfter != TVI_LAST && insert.hInsertAfter)
        {
            // With siblings a, b and c, inserting after a gives 0 + 1 = 1, and the new item lands
            // before b.
            QTreeWidgetItem *after = ItemOf(insert.hInsertAfter);
            if (after && after->parent() == parent)
                at = (parent ? parent->indexOfChild(after) : indexOfTopLevelItem(after)) + 1;
        }
        auto *item = new QTreeWidgetItem;
        if (insert.item.mask & TVIF_TEXT)
            item->setText(0, fromUtf8(insert.item.pszText));
        // Qt opens an editor just for items with this flag, which a new tree item does not have by
        // itself.
        if (mEditLabels)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (insert.item.mask & TVIF_CHILDREN)
            ShowChildren(item, insert.item.cChildren != 0);
        item->setData(0, Qt::UserRole,
                      static_cast<qlonglong>(insert.item.mask & TVIF_PARAM ? insert.item.lParam : 0));
        // The item has no handle yet, so a report sent during the insertion would describe it with
        // a null one.
        mQuiet = true;
        if (parent)
            parent->insertChild(at, item);
        else
            insertTopLevelItem(at, item);
        mQuiet = false;
        // Both maps gain their entry together, and Forget removes both together, so each stays the
        // reverse of the other.
        auto handle = reinterpret_cast<HTREEITEM>(mNext++);
        mItems[handle] = item;
        mHandles[item] = handle;
        return handle;
    }

    // The holder hears of the edit's end once the editor has gone and Qt's handling of the key or focus
    // change that ended it is over: the holder may run a modal loop (a box refusing the name), in which the
    // editor is closed and freed, while the item view's delegate still holds it on the stack.
    void EndEdit(HTREEITEM handle, std::optional<std::string> text)
    {
        // Queued on this widget, so the call is dropped if the widget is destroyed first. It
        // carries a handle and its own text, because the item may be deleted and the editor gone
        // by the time it runs.
        QMetaObject::invokeMethod(
            this,
            [this, handle, text = std::move(text)]() mutable {
                QTreeWidgetItem *item = ItemOf(handle);
                if (!item)
                    return;
                NMTVDISPINFO end{};
                Describe(item, end.item);
                if (text)
                {
                    // Without text pszText stays null, which tells the holder that the edit was
                    // cancelled. With text it points into the lambda's own string, which lasts
                    // through the notification. The length counts the closing NUL, so "abc" gives
                    // 4.
                    end.item.mask |= TVIF_TEXT;
                    end.item.pszText = text->data();
                    end.item.cchTextMax = static_cast<int>(text->size()) + 1;
                }
                // A nonzero answer accepts the text. The item is looked up again, because the
                // handler may have deleted it.
                if (mNotify.Notify(end.hdr, TVN_ENDLABELEDIT) != 0 && text)
                    if (QTreeWidgetItem *still = ItemOf(handle))
                        still->setText(0, QString::fromStdString(*text));
            },
            Qt::QueuedConnection);
    }

    // An item that says it has children shows its button before they are there.
    static void ShowChildren(QTreeWidgetItem *item, bool children)
    {
        // When no children are promised, the button still appears once there are real ones.
        item->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                               : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }

    // Drops the handles of an item and of everything below it but frees nothing; the caller
    // deletes the item next. If the item's text is being edited, the edit is forgotten too, so
    // that closeEditor does not report on an item that has gone.
    void Forget(QTreeWidgetItem *item)
    {
        if (item == mEditing)
            mEditing = nullptr;
        for (int i = 0; i < item->childCount(); ++i)
            Forget(item->child(i));
        auto found = mHandles.find(item);
        if (found == mHandles.end())
            return;
        mItems.erase(found->second);
        mHandles.erase(found);
    }

    // Whether the item is the outer one or lies inside it.
    static bool Contains(const QTreeWidgetItem *outer, const QTreeWidgetItem *item)
    {
        // Climbs from the item to the top. An item contains itself, so deleting the selected item
        // counts as losing the selection, and so does deleting one of its ancestors.
        for (const QTreeWidgetItem *at = item; at; at = at->parent())
            if (at == outer)
                return true;
        return false;
    }

    // The item selected in place of one deleted: its next sibling, else the sibling before it, else its
    // parent (null at the top).
    QTreeWidgetItem *Neighbour(QTreeWidgetItem *item) const
    {
        QTreeWidgetItem *parent = item->parent();
        const int at = parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
        // Both calls answer null for an index past the end, so the test for a next sibling needs
        // no count.
        const auto sibling = [&](int index) { return parent ? parent->child(index) : topLevelItem(index); };
        // Among a, b and c, deleting b selects c and deleting c selects b; deleting an only child
        // selects its parent.
        if (QTreeWidgetItem *next = sibling(at + 1))
            return next;
        if (at > 0)
            return sibling(at - 1);
        return parent;
    }

    // Handles are looked up and not turned into pointers, so a null handle or that of a deleted
    // item gives null. Messages test for that, and code that has called a handler uses it to see
    // whether an item is still there.
    QTreeWidgetItem *ItemOf(HTREEITEM handle) const
    {
        auto found = mItems.find(handle);
        return found != mItems.end() ? found->second : nullptr;
    }

    // A null item gives a null handle, since the map holds no null key. The results of child(),
    // parent() and currentItem() can therefore be passed in directly.
    HTREEITEM HandleOf(QTreeWidgetItem *item) const
    {
        auto found = mHandles.find(item);
        return found != mHandles.end() ? found->second : nullptr;
    }

    HTREEITEM Next(UINT code, QTreeWidgetItem *item) const
    {
        switch (code)
        {
        case TVGN_ROOT:
            return HandleOf(topLevelItem(0));
        case TVGN_CARET:
            return HandleOf(currentItem());
        case TVGN_CHILD:
            // Without an item, the first top-level item is the answer, as if the root had been
            // named.
            return item ? HandleOf(item->child(0)) : HandleOf(topLevelItem(0));
        case TVGN_PARENT:
            return item ? HandleOf(item->parent()) : nullptr;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!item)
                return nullptr;
            int step = code == TVGN_NEXT ? 1 : -1;
            QTreeWidgetItem *parent = item->parent();
            // The place after the last item and place -1 both give null, which ends a walk in
            // either direction.
            int at = (parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item)) + step;
            return HandleOf(parent ? parent->child(at) : topLevelItem(at));
        }
        default:
            return nullptr;
        }
    }

    void Describe(QTreeWidgetItem *item, TVITEM &out) const
    {
        // The text is not in the mask; a holder that needs it can ask with TVM_GETITEM.
        out.mask = TVIF_HANDLE | TVIF_PARAM;
        out.hItem = HandleOf(item);
        // No item is described by a null handle and 0, as when nothing was selected before.
        out.lParam = item ? static_cast<LPARAM>(item->data(0, Qt::UserRole).toLongLong()) : 0;
    }

    void Expanded(QTreeWidgetItem *item, UINT action)
    {
        if (mQuiet)
            return;
        NMTREEVIEW change{};
        change.action = action;
        Describe(item, change.itemNew);
        // The holder fills in the children first; they show at once, the item being open.
        if (action == TVE_EXPAND)
        {
            // The holder gets a copy, so what it writes there does not reach the second
            // notification.
            NMTREEVIEW expanding = change;
            mNotify.Notify(expanding.hdr, TVN_ITEMEXPANDING);
            // The holder may have deleted the item while handling the first notification, and then
            // there is nothing left to report.
            if (!ItemOf(change.itemNew.hItem))
                return;
        }
        mNotify.Notify(change.hdr, TVN_ITEMEXPANDED);
    }

    ControlNotify mNotify;
    // Handles to items, with mHandles as the way back. An item has its entries from Insert until
    // Forget or the clearing of the tree.
    std::map<HTREEITEM, QTreeWidgetItem *> mItems;
    std::map<QTreeWidgetItem *, HTREEITEM> mHandles;
    // Whether the user may edit texts in place, the item whose text is being edited and whether its new
    // text has gone to the holder.
    bool mEditLabels;
    // Null while no edit is under way.
    QTreeWidgetItem *mEditing = nullptr;
    bool mCommitted = false;
    // Starts at 1, because 0 would be a null handle.
    std::uintptr_t mNext = 1;
    // How the selection is being changed: by the user's keys or mouse, else by the program.
    UINT mAction = TVC_UNKNOWN;
    // Set while the program inserts, deletes or expands, so that the signals these raise are not
    // passed on to the holder.
    bool mQuiet = false;
};
} // namespace

namespace {
// Link controls: the markup text is the widget's title (so the text messages of every control reach it);
// the link part is drawn in the link colour and underlined, with a focus frame while the control has the
// focus.
class LinkWidget : public QWidget, public ControlWidget
{
public:
    LinkWidget(const DialogItem &item, QWidget *parent, ControlNotify notify)
        : QWidget(parent), mNotify(std::move(notify))
    {
        // A child widget has no title bar, so its title is free to hold the markup.
        setWindowTitle(fromUtf8(item.text));
        // With WS_TABSTOP the Tab key reaches the link as well as a click; without it just a click
        // does.
        setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // No message is handled here; false says so to the caller.
    bool ControlMessage(UINT, WPARAM, LPARAM, LRESULT &) override { return false; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The three pieces are drawn on one line, with x moved along by the width of each. The
        // link is measured in the underlined font it is drawn with.
        const Parts text = split();
        QFontMetrics metrics(font());
        const int baseline = metrics.ascent();
        int x = 0;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(x, baseline, text.before);
        x += metrics.horizontalAdvance(text.before);
        QFont linkFont = font();
        linkFont.setUnderline(true);
        painter.setFont(linkFont);
        painter.setPen(palette().color(QPalette::Link));
        painter.drawText(x, baseline, text.link);
        const QRect link(x, 0, QFontMetrics(linkFont).horizontalAdvance(text.link), metrics.height());
        x += link.width();
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(x, baseline, text.after);
        if (hasFocus() && !text.link.isEmpty())
        {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
            // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width
            // and height, hence the -1 for both.
            painter.drawRect(link.adjusted(0, 0, -1, -1));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The click counts when the button comes up over the link; a release elsewhere is left to
        // Qt.
        if (event->button() == Qt::LeftButton && linkRect().contains(event->position().toPoint()))
        {
            NMHDR header{};
            mNotify.Notify(header, NM_CLICK);
            event->accept();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        // Space works like Return, and both are reported as NM_RETURN, which lets the parent tell
        // the keyboard from the mouse.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        {
            NMHDR header{};
            mNotify.Notify(header, NM_RETURN);
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void changeEvent(QEvent *event) override
    {
        // The text to draw comes from the title, so a new title needs a repaint.
        if (event->type() == QEvent::WindowTitleChange)
            update();
        QWidget::changeEvent(event);
    }

private:
    struct Parts
    {
        QString before;
        QString link;
        QString after;
    };
    // Text without "<a>" is all before the link.
    Parts split() const
    {
        const QString text = windowTitle();
        // The opening mark is 3 characters long and the closing one 4. With "See " before the
        // link, "help" inside it and " now" after it, open is 4 and close is 11: the link has 11 -
        // 4 - 3 = 4 characters, and the rest starts at 15.
        const qsizetype open = text.indexOf(QStringLiteral("<a>"), 0, Qt::CaseInsensitive);
        if (open < 0)
            return {text, {}, {}};
        qsizetype close = text.indexOf(QStringLiteral("</a>"), open + 3, Qt::CaseInsensitive);
        // Without a closing mark the link runs to the end of the text. The min below then keeps
        // the start of the rest from going past that end.
        if (close < 0)
            close = text.size();
        return {text.left(open), text.mid(open + 3, close - open - 3),
                text.mid(std::min(close + 4, text.size()))};
    }
    QRect linkRect() const
    {
        // Has to measure as paintEvent does, or the clickable part would drift away from the drawn
        // link. It takes the widget's whole height, so a click just below the letters counts too.
        const Parts text = split();
        QFont linkFont = font();
        linkFont.setUnderline(true);
        return QRect(QFontMetrics(font()).horizontalAdvance(text.before), 0,
                     QFontMetrics(linkFont).horizontalAdvance(text.link), height());
    }

    ControlNotify mNotify;
};
} // namespace

void owl_detail::RegisterCommonControlClasses()
{
    // Each registration ties a window class name to a function that builds its widget from the
    // dialog item. The widget is created as a child of the parent, so Qt deletes it together with
    // that.
    RegisterDialogControlClass(kSysLinkClass,
                               [](const DialogItem &item, QWidget *parent, ControlNotify notify) {
                                   return new LinkWidget(item, parent, std::move(notify));
                               });
    RegisterDialogControlClass(kTrackbarClass,
                               [](const DialogItem &item, QWidget *parent, ControlNotify notify) {
                                   return new SliderWidget(item, parent, std::move(notify));
                               });
    RegisterDialogControlClass(kUpDownClass,
                               [](const DialogItem &item, QWidget *parent, ControlNotify notify) {
                                   return new UpDownWidget(item, parent, std::move(notify));
                               });
    // The gauge sends no notifications and reads no styles, so neither the item nor the notifier
    // is passed on.
    RegisterDialogControlClass(kProgressClass, [](const DialogItem &, QWidget *parent, ControlNotify) {
        return new GaugeWidget(parent);
    });
    // The tab control takes nothing from the dialog item; its tabs arrive later through
    // TCM_INSERTITEM.
    RegisterDialogControlClass(kTabControlClass,
                               [](const DialogItem &, QWidget *parent, ControlNotify notify) {
                                   return new TabControlWidget(parent, std::move(notify));
                               });
    RegisterDialogControlClass(kListViewClass,
                               [](const DialogItem &item, QWidget *parent, ControlNotify notify) {
                                   return new ListViewWidget(item, parent, std::move(notify));
                               });
    RegisterDialogControlClass(kTreeViewClass,
                               [](const DialogItem &item, QWidget *parent, ControlNotify notify) {
                                   return new TreeViewWidget(item, parent, std::move(notify));
                               });
}
