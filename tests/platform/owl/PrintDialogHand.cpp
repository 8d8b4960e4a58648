/*
 * Drives Qt's print dialogs through clicks and key presses sent by the X server, and reads
 * finished PDFs by running pdfinfo and pdftotext and parsing their output. The dialog helpers look
 * widgets up by type beneath the dialog, and those that send input record a failed click or key
 * press as a test expectation, so they return nothing for the caller to check.
 */
#include "tests/platform/owl/PrintDialogHand.h"

#include "tests/common/TestSupport.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::string ShownText(const QAbstractButton &button)
{
    QString text = button.text();
    text.remove(QLatin1Char('&'));
    return text.toStdString();
}

void UnfoldOptions(QPrintDialog *dialog)
{
    auto *tabs = dialog->findChild<QTabWidget *>();
    // Visible tabs mean the options are already unfolded, so a second call clicks nothing.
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
    // A page behind another tab is hidden, so visibility is asked relative to the page itself; its
    // options count without its tab being opened.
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
    // The offset 6 is the length of "Pages:"; stoi skips the padding before the number.
    const int pages = at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
    std::vector<std::string> texts;
    for (int page = 1; page <= pages; ++page)
    {
        std::string text;
        RunCommand("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + file +
                       "' - 2>&1",
                   text);
        // pdftotext ends a page with a form feed, hence \f in the trimmed set. A blank page still
        // adds an empty string, keeping entry n-1 for page n.
        const auto first = text.find_first_not_of(" \n\f");
        const auto last = text.find_last_not_of(" \n\f");
        texts.push_back(first == std::string::npos ? std::string() : text.substr(first, last - first + 1));
    }
    return texts;
}

PdfShape ShapeOf(const std::string &file)
{
    std::string info;
    PdfShape shape;
    if (RunCommand("pdfinfo '" + file + "' 2>&1", info) != 0)
        return shape;
    if (const auto at = info.find("Pages:"); at != std::string::npos)
        shape.pages = std::atoi(info.c_str() + at + 6);
    // From "Page size: 612 x 792 pts" the scan takes width 612 and height 792; without the line
    // both stay 0.
    if (const auto at = info.find("Page size:"); at != std::string::npos)
        std::sscanf(info.c_str() + at + 10, "%lf x %lf", &shape.width, &shape.height);
    return shape;
}

QPushButton *AcceptButton(QWidget *dialog)
{
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    return buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
}

void ChooseThroughServer(QComboBox *box, int index)
{
    EXPECT_TRUE(ClickThroughServer(box));
    EXPECT_TRUE(RunUntil([&] { return box->view() && box->view()->isVisible(); }));
    std::string keys;
    // From item 0 to item 2 this builds "Down Down Return"; when the item is already current,
    // Return alone closes the list.
    for (int at = box->currentIndex(); at < index; ++at)
        keys += "Down ";
    for (int at = box->currentIndex(); at > index; --at)
        keys += "Up ";
    EXPECT_TRUE(PressThroughServer(keys + "Return"));
    // Waiting for the list to close as well keeps it from covering what the caller clicks next.
    EXPECT_TRUE(RunUntil([&] { return box->currentIndex() == index && !box->view()->isVisible(); }))
        << box->objectName().toStdString() << " shows " << box->currentText().toStdString();
}
