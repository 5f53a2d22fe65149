// The help window: one reusable window that shows the help pages compiled into the program
// (":/help/") in a text browser, with back, forward, contents and close buttons. It opens on
// a topic name; topics the help does not know open the contents page. Links between pages
// and within a page stay inside the window; links to anything but the help pages are not
// followed.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace kortie::ui {

class tHelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit tHelpWindow(QWidget* parent = nullptr);

    // Shows `topic` in the one help window of the program, creating it on first use (as a
    // top-level window owned by `parent`) and raising it when it exists already.
    static tHelpWindow* ShowTopic(QWidget* parent, const QString& topic);
    // The window ShowTopic made, or nullptr when none is open.
    static tHelpWindow* Instance();

    void OpenTopic(const QString& topic);
    void OpenUrl(const QUrl& url);
    // The page and anchor shown now, as a help URL ("qrc:/help/wizard.html#idz").
    QUrl CurrentUrl() const;
    QString CurrentTitle() const;
    QTextBrowser* Browser() const { return mBrowser; }

private:
    void FollowLink(const QUrl& url);
    void UpdateButtons();

    QTextBrowser* mBrowser;
    QPushButton* mBack;
    QPushButton* mForward;
    QPushButton* mContents;
    QPushButton* mClose;
    static QPointer<tHelpWindow> sInstance;
};

}  // namespace kortie::ui
