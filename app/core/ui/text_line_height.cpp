/*
 * Applies a proportional line height to all blocks of a text document, again whenever the
 * document, the factor or the contents change.
 */
#include "core/ui/text_line_height.h"

#include <QQuickTextDocument>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace zv {

void TextLineHeight::setDocument(QQuickTextDocument* document) {
    if (m_document == document)
        return;
    // Edits in the previous document must no longer trigger apply().
    QObject::disconnect(m_contents);
    m_document = document;
    if (m_document != nullptr && m_document->textDocument() != nullptr)
        m_contents = connect(m_document->textDocument(), &QTextDocument::contentsChanged, this,
                             &TextLineHeight::apply);
    apply();
    Q_EMIT documentChanged();
}

void TextLineHeight::setLineHeight(qreal factor) {
    if (qFuzzyCompare(m_lineHeight, factor))
        return;
    m_lineHeight = factor;
    apply();
    Q_EMIT lineHeightChanged();
}

void TextLineHeight::apply() {
    // Setting the format changes the contents again.
    if (m_applying || m_document == nullptr)
        return;
    QTextDocument* doc = m_document->textDocument();
    if (doc == nullptr || doc->isEmpty())
        return;
    // The merge below emits contentsChanged, which calls apply() again; the flag ends that inner
    // call at once.
    m_applying = true;
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // Qt takes a percentage: a factor of 1.5 becomes 150.
    format.setLineHeight(m_lineHeight * 100.0, QTextBlockFormat::ProportionalHeight);
    // Merging leaves the blocks' other properties, such as alignment, as they are.
    cursor.mergeBlockFormat(format);
    m_applying = false;
}

} // namespace zv
