/*
 * Puts the operator dialogs behind Prompt. DesktopPrompt forwards messages and file choices to
 * messageBox and fileDialog, which build Qt dialogs and widen them before they run.
 * Prompt::instance hands out that desktop object unless install has set another. DialogProgress
 * drives a QProgressDialog on a 0..1000 scale and pumps events at most every 50 ms while work
 * reports. frameDialogs installs a single DialogFrames filter on the application, which rewrites
 * each dialog's frame flags at Polish and pins fixed-size dialogs at Show. notice, showError,
 * askYesNo and refuseWildcardName all go through prompt(), so an installed replacement sees them
 * too.
 */
#include "common/prompt.h"
#include "common/apptitle.h"
#include "common/queuedonce.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFontDialog>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace orv {
namespace {

class DesktopPrompt final : public Prompt {
public:
    Button message(QWidget *parent, const QString &caption, const QString &text, Icon icon,
                   Buttons buttons, Button defaultButton) override
    {
        // With standard buttons the box's exec result is the pressed button's value, which is why
        // it converts straight back to Button; the box is destroyed on return.
        return static_cast<Button>(messageBox(parent, caption, text, icon, buttons, defaultButton)->exec());
    }
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter, const QString &defaultSuffix) override
    {
        const auto dialog = fileDialog(parent, caption, dir, filter, FileChoice::Open);
        if (!defaultSuffix.isEmpty())
            dialog->setDefaultSuffix(defaultSuffix);
        // Only the first selected file is returned; value(0) gives an empty string when nothing is
        // selected.
        return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        const auto dialog = fileDialog(parent, caption, dir, filter, FileChoice::Save);
        return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    }
    int runModal(QDialog *dialog) override { return dialog->exec(); }
    bool openExternal(const QString &pathOrUrl) override
    {
        QUrl url(pathOrUrl);
        const QString scheme = url.scheme().toLower();
        // Only these three schemes go to the desktop as links; any other text, a relative path
        // included, is made absolute against the current directory and opened as a local file.
        if (scheme == "http" || scheme == "https" || scheme == "mailto")
            return QDesktopServices::openUrl(url);
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath()));
    }
    std::unique_ptr<Progress> progress(QWidget *parent, const QString &caption, const QString &label) override;
};

class DialogProgress final : public Progress {
public:
    // The range is fixed at 0..1000, and advance maps done/total onto it.
    DialogProgress(QWidget *parent, const QString &caption, const QString &label)
        : m_dialog(label, QStringLiteral("取消"), 0, 1000, parent)
    {
        m_dialog.setWindowTitle(caption);
        // The work holds the database: nothing else may start on it meanwhile.
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // Nothing shows before 500 ms, so short work never flashes a window; with auto close and
        // reset off the window stays up and wasCanceled keeps its answer until the object goes.
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
        m_sinceEvents.start();
    }
    bool advance(qint64 done, qint64 total) override
    {
        // Example: done 250 of total 1000 gives 250, done past total clamps at 1000, and a total
        // of 0 or less leaves the bar where it was.
        if (total > 0)
            m_dialog.setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
        // The dialog only looks at its events when the value moves; slow work moves it seldom,
        // and the window would stop painting and hear 取消 late.
        if (m_sinceEvents.elapsed() >= 50) {
            QCoreApplication::processEvents();
            m_sinceEvents.restart();
        }
        // Cancelling is polled, not signalled: the caller stops when this returns false.
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceEvents;
};

std::unique_ptr<Progress> DesktopPrompt::progress(QWidget *parent, const QString &caption, const QString &label)
{
    return std::make_unique<DialogProgress>(parent, caption, label);
}

// The default prompt, used whenever nothing is installed; g_current is not owned.
DesktopPrompt g_desktop;
Prompt *g_current = nullptr;

} // namespace

Qt::WindowFlags dialogFrame(Qt::WindowFlags flags)
{
    // A dialog that picked its own boxes, or has no frame, is returned unchanged.
    if (flags & (Qt::CustomizeWindowHint | Qt::FramelessWindowHint))
        return flags;
    // Only the minimise and help hints are masked, so a maximise hint already asked for stays.
    // Example: Dialog with the help hint becomes Dialog with CustomizeWindowHint, title, system
    // menu and close.
    return (flags & ~(Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint)) | Qt::CustomizeWindowHint |
           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

namespace {
class DialogFrames final : public QObject {
public:
    // The object name lets frameDialogs find a filter that is already installed.
    explicit DialogFrames(QObject *parent) : QObject(parent) { setObjectName(name()); }
    static QString name() { return QStringLiteral("orvDialogFrames"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only Polish and Show matter; the filter never consumes an event, so every path returns
        // false.
        if (e->type() != QEvent::Polish && e->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QDialog *>(o);
        // Dialogs embedded as child widgets keep their flags.
        if (!dialog || !dialog->isWindow())
            return false;
        if (e->type() == QEvent::Polish) {
            // Polished before its first show, created or not: the platform window, when there
            // is one already, takes the flags too.
            const Qt::WindowFlags framed = dialogFrame(dialog->windowFlags());
            if (framed != dialog->windowFlags()) {
                // overrideWindowFlags sets the flags without the hide and reparent that
                // setWindowFlags performs.
                dialog->overrideWindowFlags(framed);
                if (QWindow *handle = dialog->windowHandle())
                    handle->setFlags(framed);
            }
        } else if (dialog->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) &&
                   dialog->minimumSize() != dialog->maximumSize()) {
            // By Show the dialog's size is settled, so it is pinned there.
            dialog->setFixedSize(dialog->size());
        }
        return false;
    }
};
} // namespace

void frameDialogs(QObject *application)
{
    // The named-child check keeps the filter to one per application, so a second call does
    // nothing; the filter is parented to the application and lives as long as it.
    if (!application->findChild<QObject *>(DialogFrames::name(), Qt::FindDirectChildrenOnly))
        application->installEventFilter(new DialogFrames(application));
}

int captionWidth(const QWidget *window)
{
    // Window icon, the close/minimise buttons and the frame around the caption text.
    constexpr int kTitleBarExtra = 140;
    // Example: a caption 200 px wide in the window's font needs 340.
    return QFontMetrics(window->font()).horizontalAdvance(window->windowTitle()) + kTitleBarExtra;
}

std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    auto box = std::make_unique<QMessageBox>(icon, caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    // A line that is a file's path is read whole, never broken in the middle: the text is at
    // least as wide as the longest such line.
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        int pathWidth = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (QDir::isAbsolutePath(line))
                pathWidth = qMax(pathWidth, label->fontMetrics().horizontalAdvance(line) + 2);
        if (pathWidth > 0)
            label->setMinimumWidth(pathWidth);
    }
    // The box takes the width its layout needs: a strut across the layout holds the caption's.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const QMargins m = grid->contentsMargins();
        // The spacer fills a new bottom row across every column and is the caption width less the
        // left and right margins, so the layout cannot shrink the box below what the title bar
        // needs.
        grid->addItem(new QSpacerItem(captionWidth(box.get()) - m.left() - m.right(), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

namespace {
// Widens the file list's columns to their captions and rows as a folder's rows come in, and the
// list to show every column, up to the screen's width.
class FileListColumns final : public QObject {
public:
    // The filter object is a child of the list and goes with it. m_fit merges the many model
    // signals of a folder load into one fit per pass of the event loop.
    explicit FileListColumns(QTreeView *list)
        : QObject(list), m_list(list), m_fit(new QueuedOnce(this, [this] { fit(); }))
    {
        m_fit->followModel(list->model());
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::FontChange)
            m_fit->schedule();
        return false;
    }

private:
    void fit()
    {
        QHeaderView *header = m_list->header();
        const QAbstractItemView *view = m_list; // the tree keeps its hint protected
        // The names keep the width the dialog gives them; a long name is elided as file lists do.
        int need = 2 * m_list->frameWidth() + header->sectionSize(0);
        for (int c = 1; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            // Takes the wider of the caption's hint and the widest row content.
            const int want = qMax(header->sectionSizeHint(c), view->sizeHintForColumn(c));
            // A last column stretched to the edge is as wide as the room the list leaves it.
            const bool stretched = c + 1 == header->count() && header->stretchLastSection();
            if (!stretched && want > header->sectionSize(c))
                header->resizeSection(c, want);
            // Example: with frame 1, names 250, a size column wanting 80 while 60 wide (resized to
            // 80) and a stretched last column wanting 120, need is 2 + 250 + 80 + 120, plus the
            // scrollbar extent.
            need += stretched ? want : header->sectionSize(c);
        }
        need += m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
        // The total is capped at the screen's usable width so the dialog does not grow off screen.
        if (const QScreen *s = m_list->screen())
            need = qMin(need, s->availableGeometry().width());
        // This only ever widens: a later fit with narrower columns leaves the earlier minimum.
        if (need > m_list->minimumWidth())
            m_list->setMinimumWidth(need);
    }
    QTreeView *m_list;
    QueuedOnce *m_fit;
};
} // namespace

std::unique_ptr<QFileDialog> fileDialog(QWidget *parent, const QString &caption, const QString &dir,
                                        const QString &filter, FileChoice choice)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, dir, filter);
    dialog->setAcceptMode(choice == FileChoice::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(choice == FileChoice::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // When there is no list by that name, or it has no model yet, the dialog is returned without
    // the column widening.
    if (auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView")); list && list->model())
        new FileListColumns(list);
    return dialog;
}

std::unique_ptr<Progress> Prompt::progress(QWidget *, const QString &, const QString &)
{
    // The base prompt's progress is silent: advance never reports a cancel, so the work runs to
    // its end.
    class Silent final : public Progress {
    public:
        bool advance(qint64, qint64) override { return true; }
    };
    return std::make_unique<Silent>();
}

QString Prompt::saveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter, int *chosenFilter)
{
    const auto dialog = fileDialog(parent, caption, dir, filter, FileChoice::Save);
    const bool chosen = dialog->exec() == QDialog::Accepted;
    const QString selected = chosen ? dialog->selectedNameFilter() : QString();
    if (chosenFilter)
        *chosenFilter = selected.isEmpty() ? -1 : int(filter.split(QStringLiteral(";;")).indexOf(selected));
    return chosen ? dialog->selectedFiles().value(0) : QString();
}

bool Prompt::chooseColor(QWidget *parent, const QColor &initial, QColor &chosen)
{
    const QColor c = QColorDialog::getColor(initial, parent);
    // The dialog returns an invalid colour on cancel, and chosen is then left as it was.
    if (!c.isValid())
        return false;
    chosen = c;
    return true;
}

bool Prompt::chooseFont(QWidget *parent, const QFont &initial, QFont &chosen)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent);
    // chosen is written only when the dialog was accepted.
    if (ok)
        chosen = f;
    return ok;
}

// The prompt is looked up on each call, so install takes effect for every later prompt() call.
Prompt &Prompt::instance() { return g_current ? *g_current : g_desktop; }
void Prompt::install(Prompt *prompt) { g_current = prompt; }

void notice(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    // The caption is always appTitle(), and only Ok is offered.
    prompt().message(parent, appTitle(), text, icon, QMessageBox::Ok);
}

void showError(QWidget *parent, const std::exception &e)
{
    // what() is read as UTF-8.
    notice(parent, QString::fromUtf8(e.what()), QMessageBox::Critical);
}

bool askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    // Any answer but Yes, closing the box included, counts as No.
    return prompt().message(parent, caption, text, QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool refuseWildcardName(QWidget *parent, const QString &path)
{
    // Only the file name part is checked; wildcards in folder names pass.
    const QString name = QFileInfo(path).fileName();
    // A character class of * ? [ ]; being static, it is compiled once.
    static const QRegularExpression wildcards(QStringLiteral("[*?\\[\\]]"));
    if (!name.contains(wildcards))
        return false;
    notice(parent, QStringLiteral("文件名“%1”含有通配符（* ? [ ]），请换一个文件名").arg(name), QMessageBox::Warning);
    return true;
}

} // namespace orv
