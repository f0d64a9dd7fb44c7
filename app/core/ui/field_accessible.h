#pragma once

#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(accessibility)
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#endif

namespace zv {

#if QT_CONFIG(accessibility)

// What a screen reader gets of an `OutlinedField`: its label as the name in
// every echo mode, and as the value and text the characters the field shows.
// Qt's own interface drops the name of a field in password mode and hands
// out its typed text; here a password field has the password role (the
// passwordEdit state) and only its mask ever leaves the process.
class FieldAccessible : public QAccessibleObject,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit FieldAccessible(QQuickItem* field);

    // Whether the object is one of our outlined fields.
    static bool handles(const QObject* object);

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override { return int(children().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface, over the shown text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface, on the field's text.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QQuickItem* item() const { return m_item.data(); }
    bool masked() const;
    // Controls put over the field (a show-password button); the frame's
    // label and hint are the name and description already.
    QList<QQuickItem*> children() const;
    QString shown() const;

    QPointer<QQuickItem> m_item;
};

#endif

// Puts the interface above Qt Quick's for our outlined fields (once per
// process); nothing in a Qt built without accessibility.
void installFieldAccessibility();

} // namespace zv
