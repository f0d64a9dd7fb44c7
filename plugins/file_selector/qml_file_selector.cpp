/*
 * Shows a Qt Quick file dialog and returns the chosen local file from a coroutine. openFile builds
 * the dialog from a short piece of QML, opens it and waits on a DialogLatch for the answer. The
 * selector can be deleted during either wait, so members are touched afterwards only once a
 * QPointer shows that it still exists.
 */
#include "qml_file_selector.h"

#include "platform/base/debug_line.h"

#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>

#include <memory>

namespace zv {

QmlFileSelector::QmlFileSelector(QQmlEngine* engine, std::function<QQuickWindow*()> window)
    : m_engine(engine), m_window(std::move(window)) {}

QCoro::Task<std::optional<SelectedFile>> QmlFileSelector::openFile(QString title,
                                                                   QList<FileTypeGroup> groups) {
    // One dialog at a time: a second request while one is open is a cancel.
    if (m_open || !m_engine)
        co_return std::nullopt;
    QPointer<QmlFileSelector> self(this);

    auto component = std::make_unique<QQmlComponent>(m_engine.data());
    component->setData(QByteArrayLiteral("import QtQuick.Dialogs\n"
                                         "FileDialog { fileMode: FileDialog.OpenFile }"),
                       QUrl(QStringLiteral("zelvora:/FileSelector.qml")));
    // A component may load asynchronously; it can create its object only after its status has
    // changed.
    if (component->isLoading())
        co_await qCoro(component.get(), &QQmlComponent::statusChanged);
    if (!self)
        co_return std::nullopt;
    std::unique_ptr<QObject> dialog(component->isReady() ? component->create() : nullptr);
    if (!dialog) {
        debugLine(QStringLiteral("Dosya seçme penceresi açılamadı: ") + component->errorString());
        co_return std::nullopt;
    }
    dialog->setObjectName(QStringLiteral("zvFileDialog"));
    // As a child of the selector the dialog dies with it, although the unique_ptr also holds it;
    // the early return after the wait depends on this.
    dialog->setParent(this);
    dialog->setProperty("title", title);
    dialog->setProperty("nameFilters", fileDialogNameFilters(groups));
    if (QQuickWindow* window = m_window ? m_window() : nullptr)
        dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow*>(window)));

    // Connected before the dialog opens, so an immediate answer is not lost. The dialog's type is
    // known just to QML, hence the connections by signature text.
    detail::DialogLatch latch;
    QObject::connect(dialog.get(), SIGNAL(accepted()), &latch, SLOT(accept()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), &latch, SLOT(reject()));
    m_open = true;
    QMetaObject::invokeMethod(dialog.get(), "open");
    // An answer given during "open" has already emitted done(); waiting for it now would never
    // end.
    if (!latch.isDone())
        co_await qCoro(&latch, &detail::DialogLatch::done);
    if (!self) {
        (void)dialog.release(); // its parent, the selector, already deleted it
        co_return std::nullopt;
    }
    m_open = false;

    std::optional<SelectedFile> chosen;
    if (latch.accepted()) {
        const QUrl url = dialog->property("selectedFile").toUrl();
        // A URL that is not a local file leaves the path empty, and the caller gets the same empty
        // result as for a cancel.
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (!path.isEmpty())
            chosen = SelectedFile{path, fileNameOfPath(path)};
    }
    dialog.reset();
    co_return chosen;
}

} // namespace zv
