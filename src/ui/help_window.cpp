// The help window keeps to the help pages: every link is resolved against the page shown
// and followed only when it names a page under ":/help/"; anything else (the web, files) is
// ignored, so a child cannot wander off through the help. History is the browser's own.
#include "ui/help_window.h"

#include "base/text.h"
#include "shell/help_topics.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kortie::ui {

namespace {

// The long part of a "short|long" hint.
QString LongHint(int n)
{
    const QString hint = Text(n);
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QPushButton* MakeButton(int caption, int hint, QWidget* parent)
{
    auto* button = new QPushButton(Text(caption), parent);
    button->setToolTip(LongHint(hint));
    button->setStatusTip(LongHint(hint));
    button->setAutoDefault(false);
    return button;
}

// Whether a URL names an existing page of the help.
bool IsHelpPage(const QUrl& url)
{
    if (url.scheme() != QLatin1String("qrc"))
        return false;
    const QString path = url.path();
    if (!path.startsWith(QLatin1String("/help/")) || !path.endsWith(QLatin1String(".html")))
        return false;
    return QFile::exists(u':' + path);
}

}  // namespace

QPointer<tHelpWindow> tHelpWindow::sInstance;

tHelpWindow::tHelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(Text(TextHelpTitle));

    mBrowser = new QTextBrowser(this);
    mBrowser->setOpenLinks(false);
    mBrowser->setOpenExternalLinks(false);
    mBrowser->setSearchPaths({shell::HelpResourceFolder});

    mBack = MakeButton(TextBack, TextBackHint, this);
    mForward = MakeButton(TextForward, TextForwardHint, this);
    mContents = MakeButton(TextContents, TextContentsHint, this);
    mClose = MakeButton(TextClose, TextCloseHint, this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mBack);
    buttons->addWidget(mForward);
    buttons->addWidget(mContents);
    buttons->addStretch();
    buttons->addWidget(mClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(mBrowser, 1);

    connect(mBack, &QPushButton::clicked, mBrowser, &QTextBrowser::backward);
    connect(mForward, &QPushButton::clicked, mBrowser, &QTextBrowser::forward);
    connect(mContents, &QPushButton::clicked, this, [this] { OpenTopic(shell::HelpContents); });
    connect(mClose, &QPushButton::clicked, this, &QWidget::close);
    connect(mBrowser, &QTextBrowser::anchorClicked, this, &tHelpWindow::FollowLink);
    connect(mBrowser, &QTextBrowser::backwardAvailable, this, &tHelpWindow::UpdateButtons);
    connect(mBrowser, &QTextBrowser::forwardAvailable, this, &tHelpWindow::UpdateButtons);

    resize(660, 540);
    OpenTopic(shell::HelpContents);
}

tHelpWindow* tHelpWindow::ShowTopic(QWidget* parent, const QString& topic)
{
    if (!sInstance)
        sInstance = new tHelpWindow(parent);
    sInstance->OpenTopic(topic);
    sInstance->show();
    sInstance->raise();
    sInstance->activateWindow();
    return sInstance;
}

tHelpWindow* tHelpWindow::Instance()
{
    return sInstance;
}

void tHelpWindow::OpenTopic(const QString& topic)
{
    OpenUrl(shell::HelpTopicUrl(topic));
}

void tHelpWindow::OpenUrl(const QUrl& url)
{
    if (!IsHelpPage(url))
        return;
    mBrowser->setSource(url);
    if (url.hasFragment())
        mBrowser->scrollToAnchor(url.fragment());
    UpdateButtons();
}

QUrl tHelpWindow::CurrentUrl() const
{
    return mBrowser->source();
}

QString tHelpWindow::CurrentTitle() const
{
    return mBrowser->documentTitle();
}

void tHelpWindow::FollowLink(const QUrl& url)
{
    // A link within the page ("#idz") or to a sibling page ("wizard.html#idz") is relative to
    // the page shown; an absolute link elsewhere resolves to something that is no help page.
    const QUrl target = mBrowser->source().resolved(url);
    if (IsHelpPage(target))
        OpenUrl(target);
}

void tHelpWindow::UpdateButtons()
{
    mBack->setEnabled(mBrowser->isBackwardAvailable());
    mForward->setEnabled(mBrowser->isForwardAvailable());
}

}  // namespace kortie::ui
