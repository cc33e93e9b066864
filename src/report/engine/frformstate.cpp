/*
 * Keeps where the engine's windows and file dialogs were left, in the user's settings under
 * frRegistryRoot(). SaveFormState and RestoreFormState share one group per window class, built by
 * frFormStateGroup. Restoring passes the stored bounds through frFitToScreen, so a window saved on
 * a screen that is gone still lands on an available area. File dialogs keep their last folder per
 * purpose, and frSaveFileName and frMayReplace then decide the written name and whether another
 * existing file may be overwritten.
 */
#include "report/engine/frformstate.h"
#include "report/engine/frlocale.h"
#include "report/engine/frreport.h"
#include "report/engine/frstrings.h"

#include "common/prompt.h"
#include "common/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QString frRegistryRoot()
{
    return RegistryRootKey.isEmpty() ? QStringLiteral("Software\\OrvReport") : RegistryRootKey;
}

// toInt reports failure both for a missing key (an invalid QVariant) and for text such as "abc",
// so either case keeps `current`.
int frReadInt(QSettings &s, const QString &name, int current)
{
    bool ok = false;
    const int v = s.value(name).toInt(&ok);
    return ok ? v : current;
}

QRect frFitToScreen(QRect r)
{
    QScreen *screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return r;
    const QRect avail = screen->availableGeometry();
    if (avail.isEmpty())
        return r;
    // The size is cut first so the position bounds below are never inverted: with an available
    // area of 1920 by 1040 at the origin, a 400-wide rectangle at x 1800 moves to 1920 - 400 =
    // 1520, and a 3000-wide one is cut to 1920 and moved to 0.
    r.setWidth(qBound(1, r.width(), avail.width()));
    r.setHeight(qBound(1, r.height(), avail.height()));
    r.moveLeft(qBound(avail.left(), r.left(), avail.right() + 1 - r.width()));
    r.moveTop(qBound(avail.top(), r.top(), avail.bottom() + 1 - r.height()));
    return r;
}

void frCentreOnScreen(QWidget *form)
{
    const QWidget *parent = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r = form->geometry();
    // Centring comes before fitting, so a window larger than the area is cut to it and placed at
    // the area's top-left corner.
    r.moveCenter(screen->availableGeometry().center());
    form->setGeometry(frFitToScreen(r));
}

QString frFormStateGroup(const QString &className)
{
    QString key = frRegistryRoot() + QStringLiteral("\\Form\\") + className;
    // Backslashes become slashes so that QSettings treats each part as a nested group.
    return key.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

namespace {
QString folderKey(const QString &purpose)
{
    QString key = frRegistryRoot() + QStringLiteral("\\Folders\\") + purpose;
    return key.replace(QLatin1Char('\\'), QLatin1Char('/'));
}
} // namespace

QString frLastFolder(const QString &purpose)
{
    const QString kept = orv::userSettings()->value(folderKey(purpose)).toString();
    return !kept.isEmpty() && QFileInfo(kept).isDir() ? kept : QDir::homePath();
}

void frKeepFolder(const QString &purpose, const QString &chosenFile)
{
    orv::userSettings()->setValue(folderKey(purpose), QFileInfo(chosenFile).absolutePath());
}

QString frSaveFileName(const QString &chosen, const QString &extension, const QStringList &own)
{
    // Only the file name is searched for a dot, so a dot in a folder name is never taken for a
    // suffix. The suffix found is also the end of the full path, which is why it can be cut from
    // `chosen`: "a.frf" with own ".frf" gives "a.frf", "a." gives "a.frf", and "a.txt" gives
    // "a.txt.frf".
    const QString file = QFileInfo(chosen).fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString suffix = file.mid(dot);
        if (suffix.size() == 1 || own.contains(suffix, Qt::CaseInsensitive))
            return chosen.left(chosen.size() - suffix.size()) + extension;
    }
    return chosen + extension;
}

bool frMayReplace(QWidget *parent, const QString &chosen, const QString &name)
{
    const QFileInfo target(name);
    // A file that is the same as `chosen` was already confirmed by the dialog, and a missing file
    // needs no question. The question defaults to No.
    if (target.absoluteFilePath() == QFileInfo(chosen).absoluteFilePath() || !target.exists())
        return true;
    return orv::prompt().message(parent, GetLocalizedString(frRes::Confirm),
                                 QStringLiteral("文件“%1”已存在，要替换它吗？").arg(QDir::toNativeSeparators(name)),
                                 QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void SaveFormState(QWidget *form)
{
    if (!form)
        return;
    auto s = orv::userSettings();
    s->beginGroup(frFormStateGroup(QString::fromLatin1(form->metaObject()->className())));
    // While the window is maximised, geometry() is the maximised area, so the normal geometry is
    // stored to give the window its own size back.
    const bool maximized = form->windowState() & Qt::WindowMaximized;
    const QRect r = maximized ? form->normalGeometry() : form->geometry();
    s->setValue(QStringLiteral("XPosition"), r.x());
    s->setValue(QStringLiteral("YPosition"), r.y());
    s->setValue(QStringLiteral("Width"), r.width());
    s->setValue(QStringLiteral("Height"), r.height());
    s->setValue(QStringLiteral("Maximized"), maximized);
    s->endGroup();
}

void RestoreFormState(QWidget *form)
{
    if (!form)
        return;
    auto s = orv::userSettings();
    s->beginGroup(frFormStateGroup(QString::fromLatin1(form->metaObject()->className())));
    Qt::WindowStates state = form->windowState();
    const QVariant maximized = s->value(QStringLiteral("Maximized"));
    if (maximized.isValid() && !maximized.toBool())
        state &= ~Qt::WindowMaximized;
    const QRect cur = form->geometry();
    QRect r(frReadInt(*s, QStringLiteral("XPosition"), cur.x()), frReadInt(*s, QStringLiteral("YPosition"), cur.y()),
            frReadInt(*s, QStringLiteral("Width"), cur.width()), frReadInt(*s, QStringLiteral("Height"), cur.height()));
    s->endGroup();
    // A stored zero or negative size would give an unusable window, so the current size is kept
    // together with the stored position.
    if (r.width() <= 0 || r.height() <= 0)
        r.setSize(cur.size());
    // The bounds are the normal bounds; a window that stays maximised gets them for when it is restored.
    form->setWindowState(state & ~Qt::WindowMaximized);
    form->setGeometry(frFitToScreen(r));
    if (state & Qt::WindowMaximized)
        form->setWindowState(state);
}
