/*
 * Gives the outlined text field its own accessibility interface, so that screen readers get its
 * label, supporting text, state, position and editable text. installFieldAccessibility registers a
 * factory; Qt then calls it for objects that need an interface, and it answers only for those that
 * FieldAccessible::handles accepts. The interface keeps no copy of the text or state but reads the
 * item's properties on each call, and edits go back through the item's own methods. Without
 * accessibility in the Qt build, only an empty install function remains.
 */
#include "core/ui/field_accessible.h"

#if QT_CONFIG(accessibility)
#include <QQuickWindow>
#endif

namespace zv {

#if !QT_CONFIG(accessibility)

// Lets callers install unconditionally, whichever way Qt was built.
void installFieldAccessibility() {}

#else

namespace {

// The QML type of our outlined field, as its instances' meta-objects name it.
const QLatin1String kFieldType("OutlinedField_QML");

// A property of the field's Accessible attached object (null without one).
QVariant attached(const QQuickItem* item, const char* name) {
    // The attached object is a direct child of its item, and its class is private to Qt Quick, so
    // it is found by class name.
    for (const QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child->property(name);
    return {};
}

QAccessibleInterface* fieldFactory(const QString&, QObject* object) {
    // Returning null lets Qt ask the factories installed earlier, so other objects keep their
    // usual interface. The check also makes the cast below valid, since a QQuickTextInput is a
    // QQuickItem.
    if (!FieldAccessible::handles(object))
        return nullptr;
    return new FieldAccessible(static_cast<QQuickItem*>(object));
}

} // namespace

FieldAccessible::FieldAccessible(QQuickItem* field) : QAccessibleObject(field), m_item(field) {}

bool FieldAccessible::handles(const QObject* object) {
    if (object == nullptr || !object->inherits("QQuickTextInput"))
        return false;
    // QML appends a varying number to the generated class name, so only the prefix is compared.
    // Walking up the superclasses also accepts components derived from the field.
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass())
        if (QLatin1String(mo->className()).startsWith(kFieldType))
            return true;
    return false;
}

bool FieldAccessible::masked() const {
    // TextInput.Normal is 0; Password, NoEcho and PasswordEchoOnEdit hide the text.
    return item() && item()->property("echoMode").toInt() != 0;
}

static bool hasAttached(const QQuickItem* item) {
    for (const QObject* child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return true;
    return false;
}

// The accessible items below `item`, nearest first, as Qt Quick lists an
// item's children in the tree: an item carrying an Accessible attached
// object stands for its whole subtree.
static void accessibleBelow(const QQuickItem* item, const QQuickItem* skip, QList<QQuickItem*>& out) {
    for (QQuickItem* child : item->childItems()) {
        // Leaves out the whole skipped subtree, not just the item itself.
        if (child == skip)
            continue;
        if (hasAttached(child))
            out << child;
        else
            accessibleBelow(child, skip, out);
    }
}

QList<QQuickItem*> FieldAccessible::children() const {
    QList<QQuickItem*> out;
    // The background is the field's own frame, whose content is already reported through the
    // field's name and description, so it is not listed again as children.
    if (item())
        accessibleBelow(item(), item()->property("background").value<QQuickItem*>(), out);
    return out;
}

QAccessibleInterface* FieldAccessible::child(int index) const {
    // The list is gathered anew on each call, so an index holds only as long as the items below
    // the field stay the same.
    const QList<QQuickItem*> kids = children();
    return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids.at(index))
                                             : nullptr;
}

int FieldAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // A child whose object is not a QQuickItem casts to null, which the list does not contain, so
    // it gives -1 as well.
    return child ? int(children().indexOf(qobject_cast<QQuickItem*>(child->object()))) : -1;
}

QString FieldAccessible::shown() const {
    // displayText is what the user sees: in password mode it holds mask characters. Value,
    // character count and text ranges all go through here, so none of them exposes the typed
    // password.
    return item() ? item()->property("displayText").toString() : QString();
}

QWindow* FieldAccessible::window() const {
    return item() ? item()->window() : nullptr;
}

QAccessibleInterface* FieldAccessible::parent() const {
    if (!item())
        return nullptr;
    // The nearest ancestor whose interface lists the field among its children.
    for (QQuickItem* p = item()->parentItem(); p; p = p->parentItem()) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p);
        // Asking the ancestor back keeps the tree consistent in both directions: a parent is
        // reported only if it also lists this field as a child. If no ancestor does, the window
        // stands in.
        if (iface && iface->indexOfChild(this) >= 0)
            return iface;
    }
    return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
}

QString FieldAccessible::text(QAccessible::Text t) const {
    if (!item())
        return {};
    switch (t) {
    case QAccessible::Name: {
        // The attached name reads empty while the field is in password mode.
        const QString named = attached(item(), "name").toString();
        if (!named.isEmpty())
            return named;
        // Tried in this order, first non-empty one wins. A field with the label "E-posta" and a
        // placeholder is announced as "E-posta".
        for (const char* source : {"label", "hint", "placeholderText"}) {
            const QString name = item()->property(source).toString();
            if (!name.isEmpty())
                return name;
        }
        return {};
    }
    case QAccessible::Description: {
        // The hint or error under the box, which the field's frame draws.
        const QString support = item()->property("supportingText").toString();
        // Supporting text wins over the attached description, so a visible error message is what
        // gets read out.
        return support.isEmpty() ? attached(item(), "description").toString() : support;
    }
    case QAccessible::Value:
        return shown();
    default:
        return {};
    }
}

QAccessible::State FieldAccessible::state() const {
    QAccessible::State s;
    QQuickItem* field = item();
    if (!field)
        return s;
    s.editable = true;
    s.focusable = true;
    s.selectableText = true;
    s.focused = field->hasActiveFocus();
    s.passwordEdit = masked();
    s.readOnly = field->property("readOnly").toBool();
    s.disabled = !field->isEnabled();
    const QRect box = rect();
    const QQuickWindow* w = field->window();
    // rect() is null for a hidden item or one without a window, so this covers those cases
    // together with a hidden window and zero opacity.
    if (box.isNull() || !w || !w->isVisible() || qFuzzyIsNull(field->opacity()))
        s.invisible = true;
    // Both rectangles are in screen coordinates. A field scrolled out of its window is offscreen
    // without being invisible.
    if (w && !box.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
        s.offscreen = true;
    return s;
}

QRect FieldAccessible::rect() const {
    QQuickItem* field = item();
    if (!field || !field->window() || !field->isVisible())
        return {};
    // Goes from item to scene to screen, because accessibility clients expect screen coordinates.
    const QPoint at = field->window()->mapToGlobal(field->mapToScene(QPointF(0, 0)).toPoint());
    return QRect(at, QSize(int(field->width()), int(field->height())));
}

void* FieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The result is a void pointer, so each cast has to name the exact base: with several base
    // classes their addresses inside the object can differ.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleObject::interface_cast(type);
}

void FieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    // A text field has at most one selection, index 0. Any other index leaves the empty range 0..0
    // set above.
    if (selectionIndex == 0 && item()) {
        *startOffset = item()->property("selectionStart").toInt();
        *endOffset = item()->property("selectionEnd").toInt();
    }
}

int FieldAccessible::selectionCount() const {
    return item() && item()->property("selectionStart") != item()->property("selectionEnd") ? 1 : 0;
}

int FieldAccessible::cursorPosition() const {
    return item() ? item()->property("cursorPosition").toInt() : 0;
}

void FieldAccessible::setCursorPosition(int position) {
    if (item())
        item()->setProperty("cursorPosition", position);
}

QString FieldAccessible::text(int startOffset, int endOffset) const {
    // The end offset is exclusive: 2 to 5 takes three characters.
    return shown().mid(startOffset, endOffset - startOffset);
}

int FieldAccessible::characterCount() const {
    return int(shown().size());
}

QRect FieldAccessible::characterRect(int offset) const {
    QQuickItem* field = item();
    if (!field || !field->window())
        return {};
    QRectF box;
    // Called by name through the meta-object, since the text input's class is not public. The
    // rectangle comes back in item coordinates and is mapped to the screen below.
    QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, box), Q_ARG(int, offset));
    const QPointF at = field->mapToScene(box.topLeft());
    return QRect(field->window()->mapToGlobal(at.toPoint()), box.size().toSize());
}

int FieldAccessible::offsetAtPoint(const QPoint&) const {
    return -1;
}

QString FieldAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void FieldAccessible::deleteText(int startOffset, int endOffset) {
    if (item())
        QMetaObject::invokeMethod(item(), "remove", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
}

void FieldAccessible::insertText(int offset, const QString& text) {
    if (item())
        QMetaObject::invokeMethod(item(), "insert", Q_ARG(int, offset), Q_ARG(QString, text));
}

void FieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    // Deleting first leaves startOffset as the right place to insert: replacing 2 to 4 of "abcdef"
    // with "X" gives "abef" and then "abXef".
    deleteText(startOffset, endOffset);
    insertText(startOffset, text);
}

void installFieldAccessibility() {
    // Factories installed last are asked first; Qt Quick installs its own
    // when its library loads, before any of this runs.
    static const bool installed = [] {
        // Runs inside a static initialiser, so repeated calls install the factory only once.
        QAccessible::installFactory(&fieldFactory);
        return true;
    }();
    (void)installed;
}

#endif

} // namespace zv
