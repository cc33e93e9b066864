/*
 * Looks up components by dotted names and reads data-set fields for expressions. A process-wide
 * list of weakly held globals (forms and data modules) feeds frGlobalComponents and
 * frFindGlobalComponent. Path lookups start there or at the report owner and descend through
 * QObject children by case-insensitive objectName, nearest first. FindDataSetField splits a path
 * into such names plus a field and checks the field against the data set's names.
 * GetComponentsOfClass walks the same globals to list components by meta-class name. The text
 * routines at the end do not touch the registry.
 */
#include "report/engine/frutils.h"
#include "report/engine/frlocale.h"
#include "report/engine/frvalue.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {
// The QPointer turns null when the object is destroyed, which is how dead entries are recognised.
struct GlobalEntry {
    QPointer<QObject> object;
    bool isForm;
};
QList<GlobalEntry> &globals()
{
    static QList<GlobalEntry> g;
    return g;
}
// Walking from the end keeps the indices of unvisited entries valid while entries are removed.
void prune()
{
    auto &g = globals();
    for (int i = int(g.size()) - 1; i >= 0; --i)
        if (!g[i].object)
            g.removeAt(i);
}
// Weakly held, so frReportOwner returns nullptr once the owner is destroyed.
QPointer<QObject> g_reportOwner;

bool sameName(const QObject *o, const QString &name)
{
    // An empty name never matches, so unnamed objects cannot be found by passing an empty string.
    return o && !name.isEmpty() && o->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

// A component owned by `owner` at any depth, breadth first so the nearest wins.
QObject *findOwned(const QObject *owner, const QString &name)
{
    if (!owner)
        return nullptr;
    // Breadth first: a whole level is checked before any grandchild. With owner -> A -> X and
    // owner -> X, the direct X is returned.
    QList<const QObject *> queue{owner};
    while (!queue.isEmpty()) {
        const QObject *o = queue.takeFirst();
        for (QObject *c : o->children()) {
            if (sameName(c, name))
                return c;
            queue << c;
        }
    }
    return nullptr;
}

bool inheritsName(const QObject *o, const QString &className)
{
    // IfrDataSource is a plain C++ interface with no QMetaObject, so it needs a dynamic_cast. Any
    // other name is compared, ignoring case, with each class of the meta-object chain.
    if (className == QLatin1String("IfrDataSource"))
        return dynamic_cast<const IfrDataSource *>(o) != nullptr;
    for (const QMetaObject *m = o->metaObject(); m; m = m->superClass())
        if (className.compare(QLatin1String(m->className()), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

void frRegisterGlobalComponent(QObject *component, bool isForm)
{
    if (!component)
        return;
    prune();
    // Registering an object twice keeps one entry with its first isForm.
    for (const GlobalEntry &e : std::as_const(globals()))
        if (e.object == component)
            return;
    globals().append(GlobalEntry{component, isForm});
}

void frUnregisterGlobalComponent(QObject *component)
{
    auto &g = globals();
    // Dead entries are removed along the way.
    for (int i = int(g.size()) - 1; i >= 0; --i)
        if (!g[i].object || g[i].object == component)
            g.removeAt(i);
}

QList<QObject *> frGlobalComponents()
{
    prune();
    QList<QObject *> out;
    // Forms first (the screen's forms): those registered, then every other named window
    // open now; then data modules.
    for (const GlobalEntry &e : std::as_const(globals()))
        if (e.isForm)
            out << e.object.data();
    // Only visible, named windows that are not registered at all (neither as form nor as module)
    // are added here. A registered data module that is also a window stays in the module part.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->objectName().isEmpty() && !out.contains(w)
            && std::none_of(globals().cbegin(), globals().cend(), [w](const GlobalEntry &e) { return e.object == w; }))
            out << w;
    for (const GlobalEntry &e : std::as_const(globals()))
        if (!e.isForm)
            out << e.object.data();
    return out;
}

QObject *frFindGlobalComponent(const QString &name)
{
    // The registered ones first (forms before data modules): looking at the open windows walks
    // every widget of the program.
    prune();
    // Two passes over the same list: forms, then data modules, each in registration order.
    for (const bool form : {true, false})
        for (const GlobalEntry &e : std::as_const(globals()))
            if (e.isForm == form && sameName(e.object, name))
                return e.object;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && sameName(w, name))
            return w;
    return nullptr;
}

void frSetReportOwner(QObject *owner) { g_reportOwner = owner; }
QObject *frReportOwner() { return g_reportOwner.data(); }

QObject *FindComponentByPath(const QObject *owner, const QString &path)
{
    try {
        const int dot = path.indexOf(QLatin1Char('.'));
        // Without a dot, the name is searched among owner's components. With dots, the first part
        // is always a global, not a child of owner. For example, "Form1.Mod.Tbl" finds Form1, then
        // Mod under it, then Tbl under Mod.
        if (dot < 0)
            return findOwned(owner, path);
        const QString first = path.left(dot);
        const QString rest = path.mid(dot + 1);
        QObject *top = frFindGlobalComponent(first);
        if (!top)
            return nullptr;
        const int dot2 = rest.indexOf(QLatin1Char('.'));
        if (dot2 < 0)
            return findOwned(top, rest);
        QObject *middle = findOwned(top, rest.left(dot2));
        if (!middle)
            return nullptr;
        // Everything after the second dot is one name, so "A.B.C.D" searches for "C.D" under B.
        return findOwned(middle, rest.mid(dot2 + 1));
    } catch (const std::exception &) {
        throw EfrClassNotFound(QStringLiteral("Missing ") + path);
    }
}

QObject *FindReportComponent(const QString &path) { return FindComponentByPath(frReportOwner(), path); }

QString FieldExists(const IfrDataSource *ds, const QString &name)
{
    if (!ds)
        return QString();
    QStringList names;
    try {
        // Errors while reading the names are swallowed, so the list stays empty and the result is
        // empty.
        GetFieldNames(ds, names);
    } catch (...) {
    }
    // Returns the data set's own spelling: "price" finds a field "Price" and yields "Price".
    for (const QString &n : std::as_const(names))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

QString FieldExists(const QObject *component, const QString &name)
{
    QStringList names;
    TryGetFieldNames(component, names);
    for (const QString &n : std::as_const(names))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

void FindDataSetField(const QString &path, IfrDataSource *&dataSet, QString &fieldName)
{
    // Cleared first, so every early return leaves fieldName empty; dataSet is replaced only when a
    // data set is found.
    fieldName.clear();
    // Cut at each "."; from the first double quote on the rest (at most 255 characters) is one part.
    QStringList parts;
    QString cur;
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        // A quote stops the splitting: Table."a.b" gives Table and "a.b", and the field is later
        // unquoted to a.b.
        if (c == QLatin1Char('"')) {
            cur += path.mid(i, 255);
            break;
        }
        if (c == QLatin1Char('.')) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;

    IfrDataSource *ds = nullptr;
    QString field;
    switch (parts.size()) {
    case 1:
        // A bare field needs the data set given on entry; the whole path is what gets unquoted.
        if (!dataSet)
            return;
        ds = dataSet;
        field = UnquoteText(path);
        break;
    case 2:
        // Two parts: the data set's name is resolved among the report owner's components.
        ds = frAsDataSource(FindComponentByPath(frReportOwner(), parts[0]));
        field = UnquoteText(parts[1]);
        break;
    case 3:
    case 4: {
        QObject *o = frFindGlobalComponent(parts[0]);
        // Three or four parts: the first is a global and each middle part goes one level down. For
        // example, Form.Module.Table.Field finds Form, then Module, then Table, and takes Field as
        // the field.
        for (int i = 1; o && i < parts.size() - 1; ++i)
            o = findOwned(o, parts[i]);
        ds = frAsDataSource(o);
        field = UnquoteText(parts.last());
        break;
    }
    default:
        return;
    }
    if (!ds)
        return;
    dataSet = ds;
    fieldName = FieldExists(ds, field);
}

QVariant FieldValue(IfrDataSource *ds, int field)
{
    if (!ds->IsOpen())
        ds->Open();
    const TfrFieldType t = ds->FieldType(field);
    if (ds->HasDisplayHandler(field) || t == TfrFieldType::LargeInt)
        return QVariant(ds->DisplayText(field));
    if (ds->IsNull(field)) {
        switch (t) {
        case TfrFieldType::String:
        case TfrFieldType::WideString:
            return QVariant(QString());
        case TfrFieldType::Boolean:
            return QVariant(false);
        default:
            return QVariant(0);
        }
    }
    QVariant v = ds->Value(field);
    // Byte arrays of non-binary field types are read as UTF-8 text; Blob, Graphic and TypedBinary
    // keep their raw bytes.
    if (v.typeId() == QMetaType::QByteArray && t != TfrFieldType::Blob && t != TfrFieldType::Graphic
        && t != TfrFieldType::TypedBinary)
        v = QVariant(QString::fromUtf8(v.toByteArray()));
    return v;
}

QVariant FieldValue(IfrDataSource *ds, const QString &fieldName)
{
    if (!ds->IsOpen())
        ds->Open();
    const int i = ds->FieldIndex(fieldName);
    if (i < 0)
        throw EfrDataError(QStringLiteral("找不到字段“%1”").arg(fieldName));
    return FieldValue(ds, i);
}

namespace {
bool isNestedContainer(const QObject *o) { return o->property("frContainer").toBool(); }

// Components of `container` at any depth, not entering nested containers; nested
// containers are collected in `nested`.
void collect(const QObject *container, QList<QObject *> &out, QList<QObject *> &nested)
{
    for (QObject *c : container->children()) {
        // A nested container is recorded but not entered here; visitContainer visits it on its
        // own, so its components are named through it.
        if (isNestedContainer(c)) {
            nested << c;
            continue;
        }
        out << c;
        collect(c, out, nested);
    }
}

void visitContainer(const QObject *container, const QObject *global, const QObject *owner,
                    const QString &className, QStringList &list, const QObject *exclude)
{
    QList<QObject *> comps, nested;
    collect(container, comps, nested);
    // Depth first: the nested containers of a form come before its own components.
    for (QObject *n : std::as_const(nested))
        visitContainer(n, global, owner, className, list, exclude);
    for (QObject *c : std::as_const(comps)) {
        if (c == exclude || c->objectName().isEmpty() || !inheritsName(c, className))
            continue;
        QString name;
        // Naming examples: when the container is owner, the name is "Tbl"; when it is the global,
        // "Form1.Tbl"; for Frame1 nested anywhere inside Form1, "Form1.Frame1.Tbl", because global
        // stays the top container at every depth.
        if (container == owner)
            name = c->objectName();
        else if (container == global)
            name = container->objectName() + QLatin1Char('.') + c->objectName();
        else
            name = global->objectName() + QLatin1Char('.') + container->objectName() + QLatin1Char('.')
                + c->objectName();
        // A name reached through two containers is listed once.
        if (!list.contains(name))
            list << name;
    }
}
} // namespace

void GetComponentsOfClass(const QObject *owner, const QString &className, QStringList &list,
                          const QObject *exclude)
{
    list.clear();
    for (QObject *container : frGlobalComponents())
        visitContainer(container, container, owner, className, list, exclude);
}

QWidget *FindControlAtPoint(QWidget *parent, const QPoint &point)
{
    if (!parent)
        return nullptr;
    const QObjectList kids = parent->children();
    // QObject::children keeps the stacking order with the last child on top, so walking backwards
    // finds the topmost widget first. Separate windows among the children are skipped.
    for (int i = int(kids.size()) - 1; i >= 0; --i) {
        QWidget *w = qobject_cast<QWidget *>(kids[i]);
        if (!w || !w->isVisible() || w->isWindow())
            continue;
        if (!w->geometry().contains(point))
            continue;
        // The point is moved into the child's coordinates; the child itself is the result when
        // none of its own children holds the point.
        if (QWidget *deeper = FindControlAtPoint(w, point - w->pos()))
            return deeper;
        return w;
    }
    return nullptr;
}

void SetControlsEnabled(const QList<QWidget *> &controls, bool enabled)
{
    for (QWidget *w : controls) {
        if (!w)
            continue;
        QPalette pal = w->palette();
        // Labels show the state in their text colour; other widgets show it in the Base
        // background, which takes the Button colour when disabled.
        if (qobject_cast<QLabel *>(w)) {
            pal.setColor(QPalette::WindowText, pal.color(enabled ? QPalette::Active : QPalette::Disabled,
                                                         QPalette::WindowText));
        } else {
            pal.setColor(QPalette::Base, enabled ? pal.color(QPalette::Active, QPalette::Base)
                                                 : pal.color(QPalette::Active, QPalette::Button));
        }
        w->setPalette(pal);
        w->setEnabled(enabled);
    }
}

QString UnquoteText(const QString &text)
{
    // Needs more than two characters: a quoted "x" (three characters) becomes x, while a bare ""
    // is returned unchanged.
    if (text.size() > 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

QString NextListItem(const QString &text, int &position)
{
    const int start = position;
    int p = position;
    // position is 1-based, so text[p - 1] is the character at p. For "a;b" from 1, the loop stops
    // at the ';' at 2, returns "a" and leaves position at 3. From 3 it runs off the end, returns
    // "b" and leaves 5.
    while (p <= text.size() && text[p - 1] != QLatin1Char(';'))
        ++p;
    position = p + 1;
    return text.mid(start - 1, p - start);
}

void SplitList(const QString &text, QStringList &list)
{
    list.clear();
    int pos = 1;
    // A trailing ';' adds no empty item: for "a;", pos becomes 3, past the length of 2.
    while (pos <= text.size())
        list << NextListItem(text, pos);
}

double ParseFloatText(const QString &text)
{
    QString t = text;
    const QChar dec = GetEngineLocale()->DecimalSeparator;
    // Both separators become the engine locale's one, so "1,5" and "1.5" parse alike.
    t.replace(QLatin1Char(','), dec);
    t.replace(QLatin1Char('.'), dec);
    return frStrToFloat(t.trimmed());
}

QString GetWindowsVersion() { return QStringLiteral("NT"); }
