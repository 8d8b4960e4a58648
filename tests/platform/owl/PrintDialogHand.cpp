#include "tests/platform/owl/PrintDialogHand.h"

#include "tests/common/TestSupport.h"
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

std::vector<std::string> PdfPageTexts(const std::string &file)
{
    std::string info;
    if (RunCommand("pdfinfo '" + file + "' 2>&1", info) != 0)
        return {};
    const std::size_t at = info.find("Pages:");
    const int pages = at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
    std::vector<std::string> texts;
    for (int page = 1; page <= pages; ++page)
    {
        std::string text;
        RunCommand("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + file +
                       "' - 2>&1",
                   text);
        const auto first = text.find_first_not_of(" \n\f");
        const auto last = text.find_last_not_of(" \n\f");
        texts.push_back(first == std::string::npos ? std::string() : text.substr(first, last - first + 1));
    }
    return texts;
}
