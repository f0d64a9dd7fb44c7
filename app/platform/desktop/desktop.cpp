/*
 * Holds the plain helpers that the desktop services share: dialog filters, file names, address
 * checks, start-up links and the service lookup. They keep no state of their own, and a missing
 * result comes back as an empty, false or null value, not as an exception.
 */
#include "platform/desktop/deep_link_receiver.h"
#include "platform/desktop/file_selector.h"
#include "platform/desktop/service_registry.h"
#include "platform/desktop/url_launcher.h"

#include <algorithm>

namespace zv {

QStringList fileDialogNameFilters(const QList<FileTypeGroup>& groups) {
    QStringList filters;
    for (const FileTypeGroup& group : groups) {
        QStringList patterns;
        for (const QString& extension : group.extensions) {
            QString clean = extension.trimmed();
            // Only one leading dot goes, so " .pdf" and "pdf" both become "*.pdf".
            if (clean.startsWith(QLatin1Char('.')))
                clean.remove(0, 1);
            if (!clean.isEmpty())
                patterns << QStringLiteral("*.") + clean;
        }
        if (!patterns.isEmpty())
            filters << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

QString fileNameOfPath(const QString& path) {
    // Without a separator both searches give -1, so the cut is -1 and mid(0) returns the whole
    // text; a path ending in a separator gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

bool isLaunchableUrl(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

std::optional<QUrl> deepLinkFromArguments(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        // Strict parsing rejects malformed text instead of repairing it, so ordinary arguments are
        // passed over.
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String(kDeepLinkScheme), Qt::CaseInsensitive) == 0)
            return url;
    }
    return std::nullopt;
}

void* EngineServiceRegistry::find(const char* pluginName) const {
    if (m_context.lookup_service == nullptr)
        return nullptr;
    return m_context.lookup_service(m_context.registry, pluginName);
}

} // namespace zv
