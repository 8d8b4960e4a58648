#include "tests/platform/owl/PrintDialogHand.h"

#include "tests/platform/owl/ServerInput.h"

#include <QAbstractButton>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>

std::string ShownText(const QAbstractButton &button)
{
    QString text = button.text();
    text.remove(QLatin1Char('&'));
    return text.toStdString();
}

void UnfoldOptions(QPrintDialog *dialog)
{
    auto *tabs = dialog->findChild<QTabWidget *>();
    if (!tabs || tabs->isVisible())
        return;
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
    {
        if (button->text().contains(QStringLiteral("Options")))
        {
            EXPECT_TRUE(ClickThroughServer(button));
        }
    }
}

std::vector<std::string> OfferedChoices(QPrintDialog *dialog)
{
    std::vector<std::string> offered;
    if (auto *tabs = dialog->findChild<QTabWidget *>())
        for (int index = 0; index < tabs->count(); ++index)
            for (QAbstractButton *option : tabs->widget(index)->findChildren<QAbstractButton *>())
                if (option->isCheckable() && option->isEnabled() && option->isVisibleTo(tabs->widget(index)))
                    offered.push_back(ShownText(*option));
    std::sort(offered.begin(), offered.end());
    return offered;
}
