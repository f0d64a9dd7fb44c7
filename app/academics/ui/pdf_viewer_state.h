#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zv {

// The PDF viewer's page counter and step rules. Pages count from 1; a
// current page of 0 means the viewer reports none.
class PdfViewerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int initialPage READ initialPage WRITE setInitialPage NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY changed)
    Q_PROPERTY(int shownPage READ shownPage NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)

public:
    using QObject::QObject;
    int initialPage() const { return m_initialPage; }
    void setInitialPage(int page);
    bool ready() const { return m_ready; }
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    int shownPage() const { return m_currentPage > 0 ? m_currentPage : 1; }
    QString counter() const;
    bool canGoBack() const { return shownPage() >= 2; }
    bool canGoForward() const { return shownPage() < m_pageCount; }

    // The viewer is ready: its page count and its current page (0 for none).
    Q_INVOKABLE void viewerReady(int pageCount, int currentPage);
    Q_INVOKABLE void pageChanged(int page);
    // The page to go to for a step of -1 or +1, or 0 when nothing happens.
    Q_INVOKABLE int stepTarget(int delta) const;
    Q_INVOKABLE void openElsewhere(const QString& path) const;

Q_SIGNALS:
    void changed();

private:
    int m_initialPage = 1;
    bool m_ready = false;
    int m_pageCount = 0;
    int m_currentPage = 0;
};

} // namespace zv
