// The help window as a child meets it: opened on a page's context topic it shows that page
// with its pictures, links lead to other pages and back again, links out of the help are
// not followed, and every request reuses the one window.
#include "ui/help_window.h"
#include "support/test_files.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kortie::ui {
namespace {

// Only the last path segment of the current URL, so the qrc prefix and any fragment do not matter.
QString Page(const tHelpWindow& w)
{
    return w.CurrentUrl().fileName();
}

// Looks buttons up by caption, mnemonic ampersand included; returns null when no child button has
// that caption.
QPushButton* Button(const tHelpWindow& w, const QString& caption)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Clicks, with the mouse, the first link of the page whose text is `linkText`.
bool ClickLink(tHelpWindow& w, const QString& linkText)
{
    // Only a fragment whose whole text equals linkText matches; a link split across several
    // fragments is not found and the result is false.
    QTextBrowser* browser = w.Browser();
    QTextDocument* doc = browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor() || f.text() != linkText)
                continue;
            QTextCursor cursor(doc);
            // One past the fragment's start puts the cursor inside the link rather than on its
            // left boundary.
            cursor.setPosition(f.position() + 1);
            browser->ensureCursorVisible();
            browser->setTextCursor(cursor);
            // The cursor rectangle is in viewport coordinates, and the click only hits the link if
            // it is scrolled into view.
            browser->ensureCursorVisible();
            const QPoint at = browser->cursorRect(cursor).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, browser->viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, browser->viewport()->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            // Press and release go to the viewport, where QTextBrowser receives its mouse events.
            QApplication::sendEvent(browser->viewport(), &press);
            QApplication::sendEvent(browser->viewport(), &release);
            return true;
        }
    }
    return false;
}

TEST(HelpWindowTest, BuildingTopicShowsItsPageWithPicture)
{
    // ShowTopic returns the help window, already shown and opened on the topic's page.
    tHelpWindow* w = tHelpWindow::ShowTopic(nullptr, QStringLiteral("BuildScene"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Page(*w), QStringLiteral("building.html"));
    EXPECT_EQ(w->CurrentTitle(), QStringLiteral("Budowanie sceny"));
    EXPECT_TRUE(w->Browser()->toPlainText().contains(QStringLiteral("Lewy przycisk myszy")));
    const QVariant picture = w->Browser()->document()->resource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("scene.png")));
    const QImage image = picture.value<QImage>();
    // The picture's size shows the image resource was loaded, not only referenced.
    EXPECT_EQ(image.size(), QSize(585, 290));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pomoc Kortiego"));

    // Events run so the window is laid out and painted before it is grabbed into the test output.
    QApplication::processEvents();
    w->grab().save(test::OutputPath(QStringLiteral("help.png")));
}

TEST(HelpWindowTest, OneWindowServesEveryTopicAndUnknownTopicsShowContents)
{
    tHelpWindow* first = tHelpWindow::ShowTopic(nullptr, QStringLiteral("ConjureScene"));
    EXPECT_EQ(Page(*first), QStringLiteral("conjuring.html"));
    tHelpWindow* second = tHelpWindow::ShowTopic(nullptr, QStringLiteral("NoSuchTopic"));
    // The second request reuses the first window and, for a topic it does not know, shows the
    // contents page.
    EXPECT_EQ(first, second);
    EXPECT_EQ(Page(*second), QStringLiteral("index.html"));
    EXPECT_EQ(tHelpWindow::Instance(), first);
}

TEST(HelpWindowTest, LinkLeadsToItsPageAndBackReturns)
{
    tHelpWindow* w = tHelpWindow::ShowTopic(nullptr, QStringLiteral("Contents"));
    // The window is sized and laid out before the link is clicked, because ClickLink aims by
    // on-screen position.
    w->resize(660, 540);
    QApplication::processEvents();
    QPushButton* back = Button(*w, QStringLiteral("&Wstecz"));
    QPushButton* forward = Button(*w, QStringLiteral("&Dalej"));
    QPushButton* contents = Button(*w, QStringLiteral("&Spis treści"));
    ASSERT_TRUE(back && forward && contents);

    ASSERT_TRUE(ClickLink(*w, QStringLiteral("Polecenia Kortiego")));
    EXPECT_EQ(Page(*w), QStringLiteral("wizard.html"));
    EXPECT_TRUE(back->isEnabled());

    back->click();
    EXPECT_EQ(Page(*w), QStringLiteral("index.html"));
    EXPECT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(Page(*w), QStringLiteral("wizard.html"));
    contents->click();
    EXPECT_EQ(Page(*w), QStringLiteral("index.html"));
}

TEST(HelpWindowTest, ElementTopicScrollsToItsSection)
{
    tHelpWindow* w = tHelpWindow::ShowTopic(nullptr, QStringLiteral("FileLength"));
    // A short window makes the page taller than the view, so a scroll value above 0 shows the jump
    // to the section.
    w->resize(500, 300);
    QApplication::processEvents();
    w->OpenTopic(QStringLiteral("FFAtributes"));
    QApplication::processEvents();
    EXPECT_EQ(w->CurrentUrl().toString(), QStringLiteral("qrc:/help/files.html#wlasciwosci"));
    EXPECT_GT(w->Browser()->verticalScrollBar()->value(), 0);
}

TEST(HelpWindowTest, LinksOutOfTheHelpAreNotFollowed)
{
    tHelpWindow* w = tHelpWindow::ShowTopic(nullptr, QStringLiteral("BuildScene"));
    const QUrl before = w->CurrentUrl();
    // A web address, a local file, a path climbing out of the help folder and a page that does not
    // exist each leave the current page as it was.
    for (const char* link : {"https://example.com/", "file:///etc/passwd", "../strings/help.txt", "missing.html"}) {
        Q_EMIT w->Browser()->anchorClicked(QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(w->CurrentUrl(), before) << link;
    }
    // Opened directly, a resource outside the help is refused too.
    w->OpenUrl(QUrl(QStringLiteral("qrc:/strings/help.txt")));
    EXPECT_EQ(w->CurrentUrl(), before);
}

}  // namespace
}  // namespace kortie::ui
