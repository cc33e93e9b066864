/*
 * Holds the report's lifecycle, its file and form-property persistence and its printer choice. The
 * first construction registers the built-in add-ins and installs a default object lookup;
 * destruction drops the engine's global pointers to the report. File loading and saving wrap
 * LoadFromStream and SaveToStream with opening and atomic replacement. The form property is a
 * two-step pair: ReadReportForm only keeps the stored body, and FormLoaded parses it later.
 */
#include "report/engine/frreport.h"
#include "report/engine/frstatescope.h"
#include "report/engine/frcheckbox.h"
#include "report/engine/frdictionary.h"
#include "report/engine/frlocale.h"
#include "report/engine/frprepared.h"
#include "report/engine/frshape.h"
#include "report/engine/frstream.h"
#include "report/engine/frstrings.h"

#include "common/clock.h"
#include "common/prompt.h"
#include "common/regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

std::function<bool(QString &password)> TfrReport::PasswordQuery;

namespace {

void startEngine()
{
    // The function-local flag makes the add-in registration run once per process, however many
    // reports are constructed.
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterShapeAddIn();
    RegisterCheckBoxAddIn();
    // Only an empty hook is filled, so a lookup installed elsewhere is kept; the lambda resolves
    // against whichever report is current when it is called, not the one being constructed.
    if (!EngineHooks.FindObject)
        EngineHooks.FindObject = [](const QString &name) -> TfrView * {
            return CurrentReport ? CurrentReport->FindObject(name) : nullptr;
        };
}
} // namespace

TfrReport::TfrReport(QObject *owner)
    : QObject(owner), m_pages(std::make_unique<TfrPages>(this)),
      m_dictionary(std::make_unique<TfrDataDictionary>()), m_emfPages(std::make_unique<TfrEMFPages>(this))
{
    startEngine();
    EnsureReportPrinter();
    FileName = GetLocalizedString(frRes::Untitled);
    ResetDocumentAttributes();
}

TfrReport::~TfrReport()
{
    TfrEngineStateScope::Forget(this);
    // Global pointers that still name this report are cleared, so later code that reads
    // CurrentReport or MasterReport does not reach a destroyed object.
    if (CurrentReport == this)
        CurrentReport = nullptr;
    if (MasterReport == this)
        MasterReport = nullptr;
    // The owned parts are released in a fixed order (prepared pages, dictionary, template pages)
    // while the rest of the report is still alive.
    m_emfPages.reset();
    m_dictionary.reset();
    m_pages.reset();
}

void TfrReport::Clear()
{
    m_pages->Clear();
    m_dictionary->Clear();
    // Only the body, the two-pass setting and the attributes are reset; the published properties
    // keep their values.
    TwoPass = 0;
    ResetDocumentAttributes();
}

void TfrReport::ResetDocumentAttributes()
{
    Attributes = TfrDocumentAttributes();
    // Both dates get the same instant as a day-count double, so a fresh or cleared report has no
    // change after its creation.
    const double now = frDateTimeToDouble(orv::Clock::localNow());
    Attributes.CreationDate = now;
    Attributes.LastChangeDate = now;
}

TfrView *TfrReport::FindObject(const QString &name) const
{
    // Pages are searched in list order and the first match is returned, so a name used on two
    // pages resolves to the earlier page.
    for (const TfrPage *p : m_pages->List())
        if (TfrView *v = p->FindObject(name))
            return v;
    return nullptr;
}

bool TfrReport::LoadFromFile(const QString &fileName)
{
    // A missing file returns false without any message; only a file that exists but cannot be
    // opened is reported to the operator.
    if (!QFileInfo::exists(fileName))
        return false;
    QFile f;
    if (QString why; !orv::openRegularFile(f, fileName, &why)) {
        orv::prompt().message(nullptr, GetLocalizedString(frRes::Error),
                              QStringLiteral("不能读取报表文件 %1\n%2")
                                  .arg(QDir::toNativeSeparators(fileName), frFileReadError(fileName, why)),
                              QMessageBox::Critical);
        return false;
    }
    // LoadFromStream shows its own messages; FileName changes only when the load succeeded.
    if (!LoadFromStream(f))
        return false;
    FileName = fileName;
    return true;
}

bool TfrReport::SaveToFile(const QString &fileName, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = frFileWriteError(f);
        return false;
    }
    try {
        SaveToStream(f);
    } catch (const EfrStreamError &e) {
        // The old file stays; a value the file cannot hold is named in the message.
        f.cancelWriting();
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    // The commit can still fail after a complete write; that failure is reported through the same
    // error text.
    if (f.commit())
        return true;
    if (error)
        *error = frFileWriteError(f);
    return false;
}

void TfrReport::SetPrinterTo(const QString &name)
{
    PrinterName = name;
    TfrPrinter &prn = EnsureReportPrinter();
    if (UseDefaultPrinter != 0)
        return;
    // The printer is matched by exact name; an unknown name leaves the current selection, but
    // PrinterName still remembers it.
    const int i = int(prn.Printers.indexOf(name));
    if (i >= 0)
        prn.SelectPrinter(i);
}

QByteArray TfrReport::ReportFormData()
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // The version is always written; the body follows only when StoreInDFM is set, so otherwise
    // the data is the version alone.
    WriteStreamInt(b, frCurrentVersion);
    if (StoreInDFM) {
        QBuffer body;
        body.open(QIODevice::WriteOnly);
        SaveToStream(body);
        // The length prefix lets ReadReportForm take exactly the body's bytes.
        WriteStreamInt(b, qint32(body.data().size()));
        WriteStreamBytes(b, body.data());
    }
    return b.data();
}

bool TfrReport::ReadReportForm(const QByteArray &data)
{
    // Anything kept earlier is dropped first, so a failed read leaves nothing for FormLoaded.
    m_keptForm.clear();
    m_hasKeptForm = false;
    QBuffer b;
    b.setData(data);
    b.open(QIODevice::ReadOnly);
    try {
        ReadStreamInt(b); // format marker, not checked
        // With StoreInDFM off the read succeeds and keeps nothing, even if the data carries a
        // body.
        if (!StoreInDFM)
            return true;
        const qint32 n = ReadStreamInt(b);
        m_keptForm = ReadStreamBytes(b, n);
    } catch (const EfrStreamError &) {
        return false;
    }
    // The flag is set only after both the length and the bytes were read without a stream error.
    m_hasKeptForm = true;
    return true;
}

void TfrReport::FormLoaded()
{
    if (!m_hasKeptForm)
        return;
    QBuffer b;
    // The exchange empties the member before the load, so a kept body is read once; a second
    // FormLoaded call does nothing.
    b.setData(std::exchange(m_keptForm, {}));
    m_hasKeptForm = false;
    b.open(QIODevice::ReadOnly);
    LoadFromStream(b);
}
