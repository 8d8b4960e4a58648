#pragma once
// Works what a window shows a user while a step runs, through the X server: the real menu (its entry of that
// text, without its "&", clicked with the pointer; Escape when it has none) and each modal dialog in turn
// (its title, texts and field noted, then the next answer typed over its field and Return, or Return alone
// for a box without a field; Escape for a dialog past the answers). The first box without a field is
// pictured under the name given.

#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class MenuAndDialogHand
{
public:
    struct Seen
    {
        std::string title;
        std::vector<std::string> texts;
        std::string field;
    };

    MenuAndDialogHand(std::string entry, std::vector<std::string> answers, std::string picture)
        : mEntry(std::move(entry)), mAnswers(std::move(answers)), mPicture(std::move(picture))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] { Tick(); });
        mTimer.start(20);
    }
    // Every answer given and nothing left open.
    bool Finished() const
    {
        return mAnswers.empty() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
    }

    std::vector<std::vector<std::string>> menus;
    std::vector<Seen> dialogs;

private:
    void Tick()
    {
        if (mWorking)
            return;
        mWorking = true;
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            WorkMenu(*menu);
        else if (QWidget *dialog = QApplication::activeModalWidget();
                 dialog && dialog != mAnswered && dialog->isVisible() && dialog->isActiveWindow())
            WorkDialog(*dialog);
        mWorking = false;
    }
    void WorkMenu(QMenu &menu)
    {
        if (&menu == mWorked || !menu.isVisible())
            return;
        mWorked = &menu;
        std::vector<std::string> texts;
        QAction *wanted = nullptr;
        for (QAction *action : menu.actions())
        {
            const std::string text = action->text().remove('&').toStdString();
            texts.push_back(action->isSeparator() ? "-" : text);
            if (!action->isSeparator() && text == mEntry)
                wanted = action;
        }
        menus.push_back(texts);
        if (wanted)
            EXPECT_TRUE(ClickThroughServer(&menu, menu.actionGeometry(wanted).center()));
        else
            EXPECT_TRUE(PressThroughServer("Escape"));
    }
    void WorkDialog(QWidget &dialog)
    {
        auto *field = dialog.findChild<QLineEdit *>();
        if (field && QApplication::focusWidget() != field)
            return;
        if (&dialog != mSeen)
        {
            mSeen = &dialog;
            Seen seen{
                dialog.windowTitle().toStdString(), {}, field ? field->text().toStdString() : std::string()};
            for (QLabel *label : dialog.findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    seen.texts.push_back(label->text().trimmed().toStdString());
            dialogs.push_back(seen);
        }
        if (mAnswers.empty())
        {
            // A dialog past the answers is one the test did not foresee: it is cancelled (again on the next
            // tick while it stays), so the step ends and the test fails on what it saw instead of waiting.
            EXPECT_TRUE(PressThroughServer("Escape"));
            return;
        }
        mAnswered = &dialog;
        if (!field && !mPicture.empty())
        {
            SyncWithWindowSystem();
            EXPECT_TRUE(SaveScreenPicture(dialog, mPicture));
            mPicture.clear();
        }
        const std::string answer = mAnswers.front();
        mAnswers.erase(mAnswers.begin());
        std::string shown;
        if (field)
        {
            EXPECT_TRUE(TypeOverThroughServer(field, answer, &shown))
                << answer << ": the field shows " << shown;
        }
        EXPECT_TRUE(ReturnUntilGone(&dialog)) << dialog.windowTitle().toStdString();
    }
    static bool SaveScreenPicture(QWidget &dialog, const std::string &name)
    {
        QDir().mkpath(KESTRANE_ARTIFACT_DIR);
        return QGuiApplication::primaryScreen()
            ->grabWindow(dialog.winId())
            .save(QString(KESTRANE_ARTIFACT_DIR) + "/" + QString::fromStdString(name) + ".png");
    }

    std::string mEntry;
    std::vector<std::string> mAnswers;
    std::string mPicture;
    QPointer<QMenu> mWorked;
    QPointer<QWidget> mAnswered;
    QPointer<QWidget> mSeen;
    bool mWorking = false;
    QTimer mTimer;
};
