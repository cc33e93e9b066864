// The designer's commands on the report as a whole: new, open, save, preview, the data
// dictionary, the page, report and designer options, and the insertion of data fields.
#include "report/designer/frdesignerform.h"
#include "report/designer/fraboutform.h"
#include "report/designer/frdesignerpage.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesoptionsform.h"
#include "report/designer/frdictform.h"
#include "report/designer/frdocoptform.h"
#include "report/designer/frexprform.h"
#include "report/designer/frfieldsform.h"
#include "report/designer/frinsertfields.h"
#include "report/designer/frinsertfieldsform.h"
#include "report/designer/frpgoptform.h"
#include "report/designer/frtemplform.h"
#include "report/designer/frtemplnewform.h"

#include "report/engine/frdictionary.h"
#include "report/engine/frformstate.h"
#include "report/engine/frlocale.h"
#include "report/engine/frpasswform.h"
#include "report/engine/frprint.h"
#include "report/engine/frprinter.h"
#include "report/engine/frstream.h"
#include "report/engine/frstrings.h"
#include "report/engine/frutils.h"

#include "common/prompt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

namespace {

// Shows a critical message box under the localized error caption. The write and read paths below
// report their failures through it.
void showFileError(QWidget *parent, const QString &text)
{
    orv::prompt().message(parent, GetLocalizedString(frRes::Error), text, QMessageBox::Critical);
}

// Turns a stored day count into "yyyy-MM-dd hh:mm:ss" for the options dialog. Zero, or a value
// that frIsDateDays rejects, gives an empty string, so an unset creation or change date shows
// blank.
QString dateText(double days)
{
    return days == 0 || !frIsDateDays(days) ? QString()
                                            : frDoubleToDateTime(days).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The report data set (a TfrDBDataSet) that walks a data set: its name as seen from the
// report's owner, or empty when none does.
QString FindDataSetComponentName(QObject *dataSet)
{
    // Only an object that implements IfrDataSource can be matched. Anything else, null included,
    // since dynamic_cast of null yields null, ends with an empty name.
    auto *source = dynamic_cast<IfrDataSource *>(dataSet);
    if (!source)
        return QString();
    QStringList names;
    // Collects the names of every TfrDBDataSet component under the report's owner. Each one is
    // then resolved by name and compared by pointer.
    GetComponentsOfClass(frReportOwner(), QStringLiteral("TfrDBDataSet"), names);
    for (const QString &name : std::as_const(names)) {
        try {
            auto *db = qobject_cast<TfrDBDataSet *>(FindReportComponent(name));
            // The first name in the list whose data set is this very source wins. Later report
            // data sets that walk the same source are never looked at.
            if (db && db->GetDataSet() == source)
                return name;
        } catch (const std::exception &) {
            // a report data set without a data set walks nothing
        }
    }
    return QString();
}
} // namespace

// ---------------------------------------------------------------------------
// The document

QMessageBox::StandardButton TfrDesignerForm::AskSaveChanges()
{
    // The question ends in the document's bare file name, without its folder. On Yes the ordinary
    // Save runs first, and its outcome is left in LastCommandDone for the caller to read. The raw
    // answer is returned so that each caller decides what Cancel and a failed save mean.
    const auto answer = orv::prompt().message(
        this, GetLocalizedString(frRes::Confirm),
        GetLocalizedString(frRes::SaveChanges) + QLatin1Char(' ') + GetLocalizedString(55336) + QLatin1Char(' ') + QFileInfo(DocumentName).fileName()
            + QLatin1Char('?'),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes)
        FileBtn3Click();
    return answer;
}

// A true result lets the caller throw the current report away. An unchanged report passes without
// a question. No passes. Yes passes only if the save it started succeeded. Cancel never passes.
bool TfrDesignerForm::AskDocumentQuestion()
{
    if (!GetModified())
        return true;
    const auto answer = AskSaveChanges();
    return answer == QMessageBox::No || (answer == QMessageBox::Yes && LastCommandDone);
}

// Writes the current report in one of the save formats and shows any failure itself. XML and the
// default binary format report errors through the out string. The dictionary writer throws
// instead, so its message is taken from the exception. Without a report nothing is written and no
// message appears.
bool TfrDesignerForm::WriteDocument(const QString &fileName, int format)
{
    if (!CurrentReport)
        return false;
    QString error;
    bool ok = false;
    switch (format) {
    case sfXml:
        ok = CurrentReport->SaveToXMLFile(fileName, &error);
        break;
    case sfDictionary:
        try {
            CurrentReport->Dictionary().SaveToFile(fileName);
            ok = true;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        break;
    default:
        ok = CurrentReport->SaveToFile(fileName, &error);
        break;
    }
    if (!ok)
        showFileError(this, QStringLiteral("不能保存报表文件 %1\n%2").arg(QDir::toNativeSeparators(fileName), error));
    return ok;
}

// Save. A document still under the localized "Untitled" name has no file yet, so it goes to Save
// As. LastCommandDone carries the outcome back to AskSaveChanges and closeEvent.
void TfrDesignerForm::FileBtn3Click()
{
    if (Model.DesignerRestrictions & frdrDontSaveReport)
        return;
    if (DocumentName != GetLocalizedString(frRes::Untitled)) {
        // The document is written again in its own format: a name that ends in ".xml" stays XML.
        LastCommandDone = WriteDocument(DocumentName, DocumentFormat(DocumentName));
        if (LastCommandDone)
            SetModified(false);
    } else {
        N20Click();
    }
}

// Save As. The save dialog chooses the name and the format, and the format decides what is
// written. Only report and XML saves rename the document.
void TfrDesignerForm::N20Click()
{
    if ((Model.DesignerRestrictions & frdrDontSaveReport) || !CurrentReport)
        return;
    // Starts as false so that a cancelled dialog or a failed write reads as "not saved" to whoever
    // asked.
    LastCommandDone = false;
    // Stays out of range unless the dialog reports the chosen filter. An out-of-range value sends
    // the check below to the file's suffix.
    int format = -1;
    // A report without a file yet ("未命名") is offered in the folder of the last report, else
    // in the home folder, never in the program's working folder.
    const QString offered = QFileInfo(DocumentName).isRelative()
                                ? QDir(frLastFolder(QStringLiteral("Report"))).filePath(DocumentName)
                                : DocumentName;
    const QString chosen = orv::prompt().saveFileNameAndFilter(this, QString(), offered, SaveFilter(), &format);
    if (chosen.isEmpty())
        return;
    // Remembers the chosen folder under the "Report" key, which frLastFolder reads when the next
    // open or save dialog is offered.
    frKeepFolder(QStringLiteral("Report"), chosen);
    // The extensions of all the save formats are handed to frSaveFileName together with the one
    // wanted.
    QStringList own;
    for (int f = sfReport; f <= sfDictionary; ++f)
        own << SaveFormatExtension(f);
    // With no usable filter the suffix decides. The default is the report format, and the last
    // format whose extension matches wins. For example, "sales.XML" gives ".xml" after lowering,
    // which selects the XML format when that is its extension.
    if (format < sfReport || format > sfDictionary) {
        const QString suffix = QLatin1Char('.') + QFileInfo(chosen).suffix().toLower();
        format = sfReport;
        for (int f = sfXml; f <= sfDictionary; ++f)
            if (suffix == SaveFormatExtension(f))
                format = f;
    }
    QString name = frSaveFileName(chosen, SaveFormatExtension(format), own);
    // A template is written into the session's template folder when one is set. Only the file name
    // the user typed is kept.
    const QString templateDir = frDesignerSession().TemplateDir;
    if (format == sfTemplate && !templateDir.isEmpty())
        name = QDir(templateDir).filePath(QFileInfo(name).fileName());
    // Asked about both the name chosen and the name that will really be written. A refusal ends
    // the command with LastCommandDone still false.
    if (!frMayReplace(this, chosen, name))
        return;
    switch (format) {
    case sfReport:
    case sfXml:
        // The window takes the new name only when the write succeeded. A failed write keeps the
        // old name and the modified flag.
        if (WriteDocument(name, format)) {
            SetDocumentName(name);
            LastCommandDone = true;
        }
        break;
    case sfTemplate: {
        // The template's description and picture are asked for before anything is written.
        // Cancelling this dialog leaves the command undone.
        TfrTemplNewForm form(this);
        if (orv::prompt().runModal(&form) != QDialog::Accepted)
            break;
        const TfrTemplateInfo info = form.Info();
        try {
            CurrentReport->SaveTemplate(name, info.Description, info.Picture);
            LastCommandDone = true;
        } catch (const std::exception &e) {
            showFileError(this, QStringLiteral("不能保存报表模版 %1\n%2")
                                    .arg(QDir::toNativeSeparators(name), QString::fromUtf8(e.what())));
        }
        break;
    }
    case sfDictionary:
        // The dictionary alone is written: the report stays as changed as it was.
        WriteDocument(name, sfDictionary);
        break;
    default:
        break;
    }
    // Clears the modified flag only after a report, XML or template save that succeeded.
    if (LastCommandDone)
        SetModified(false);
}

// Shared tail of New, New from template and Open. It renames the window, clears the modified flag,
// marks the report as changed in the main designer, refreshes the insert-fields window if one
// exists, and pushes the new empty selection to the toolbars.
void TfrDesignerForm::ReportReplaced(const QString &documentName)
{
    SetDocumentName(documentName);
    SetModified(false);
    if (CurrentReport)
        CurrentReport->ChangedInMainDesigner = 1;
    if (m_insFields)
        m_insFields->RefreshFields();
    SyncToolbarsWithSelection();
}

void TfrDesignerForm::FileBtn1Click()
{
    // Blocked by the create restriction, by a missing report, or when the user keeps an unsaved
    // report.
    if ((Model.DesignerRestrictions & frdrDontCreateReport) || !CurrentReport || !AskDocumentQuestion())
        return;
    // RunReportCall detaches the model before the report is cleared and takes page CurPageIndex
    // again afterwards. This is why CurPageIndex is reset inside the call.
    RunReportCall([this] {
        CurrentReport->Clear();
        // Pages().Add() returns the index of the page it created. The fresh report gets exactly
        // that one page, under a name unique within the report.
        TfrPage *page = CurrentReport->Pages()[CurrentReport->Pages().Add()];
        page->Name = TfrPage::CreateUniqueName(CurrentReport);
        CurPageIndex = 0;
    });
    ReportReplaced(GetLocalizedString(frRes::Untitled));
}

void TfrDesignerForm::N23Click()
{
    // Unsaved changes are asked about first, as for a new report.
    if ((Model.DesignerRestrictions & frdrDontCreateReport) || !CurrentReport || !AskDocumentQuestion())
        return;
    TfrTemplForm chooser(frDesignerSession().TemplateDir, this);
    // A cancelled chooser, or one that names no template, stops before the report is touched.
    if (orv::prompt().runModal(&chooser) != QDialog::Accepted || chooser.TemplateName.isEmpty())
        return;
    try {
        RunReportCall([&] {
            CurrentReport->LoadTemplate(chooser.TemplateName, nullptr, nullptr, true);
            CurPageIndex = 0;
        });
    } catch (const std::exception &e) {
        showFileError(this, QStringLiteral("不能读取报表模版 %1\n%2")
                                .arg(QDir::toNativeSeparators(chooser.TemplateName), QString::fromUtf8(e.what())));
        return;
    }
    ReportReplaced(GetLocalizedString(frRes::Untitled));
}

void TfrDesignerForm::FileBtn2Click()
{
    if ((Model.DesignerRestrictions & frdrDontLoadReport) || !CurrentReport || !AskDocumentQuestion())
        return;
    // While drawing is suspended PlaceSurface does nothing, so resizes during the file dialog do
    // not re-place the page.
    DesignSurface->DrawingSuspended = true;
    // A report read from a file opens beside it; a new one ("未命名") where the last report was.
    const QFileInfo current(CurrentReport->FileName);
    // "Untitled" and other relative names have no folder of their own, so the remembered report
    // folder is used.
    const QString folder = current.isRelative() ? frLastFolder(QStringLiteral("Report")) : current.absolutePath();
    const QString name = orv::prompt().openFileName(this, QString(), folder, OpenFilter());
    DesignSurface->DrawingSuspended = false;
    if (name.isEmpty())
        return;
    frKeepFolder(QStringLiteral("Report"), name);
    // A typed name that does not exist is refused here rather than passed to the loader.
    if (!QFileInfo::exists(name)) {
        showFileError(this, QStringLiteral("找不到文件 %1").arg(QDir::toNativeSeparators(name)));
        return;
    }
    // A file with the dictionary's extension, in any letter case, replaces only the current
    // report's dictionary. The document name and the pages stay as they were.
    if (name.endsWith(SaveFormatExtension(sfDictionary), Qt::CaseInsensitive)) {
        try {
            CurrentReport->Dictionary().LoadFromFile(name);
        } catch (const std::exception &e) {
            showFileError(this, QStringLiteral("不能读取报表字典 %1\n%2")
                                    .arg(QDir::toNativeSeparators(name), QString::fromUtf8(e.what())));
            return;
        }
        // The report's dictionary changed: closing asks about it.
        SetModified(true);
        if (m_insFields)
            m_insFields->RefreshFields();
        return;
    }
    bool loaded = false;
    // The report is replaced only through LoadFromFile's own result. When it returns false, the
    // window keeps its old name and modified state.
    RunReportCall([&] {
        loaded = CurrentReport->LoadFromFile(name);
        if (loaded)
            CurPageIndex = 0;
    });
    if (loaded)
        ReportReplaced(name);
}

// Preview. The report is forced into a modal preview with no embedded preview widget for the run,
// and both settings are put back afterwards. Embedded is held in a QPointer, so a preview widget
// destroyed during the run comes back as null rather than dangling.
void TfrDesignerForm::FileBtn4Click()
{
    if (!CurrentReport)
        return;
    TfrReport *report = CurrentReport;
    const bool modal = report->ModalPreview;
    const QPointer<QObject> embedded = report->Preview;
    report->ModalPreview = true;
    report->Preview = nullptr;
    // The selection is dropped and the page redrawn before the run, so the surface shows no
    // selection marks while the preview is up.
    Model.UnselectAll();
    RedrawPage();
    DesignSurface->DrawingSuspended = true;
    // The inspector stays on screen over the preview; its rows may name objects the run
    // replaces, so none is shown or edited until the designer has the page again.
    auto hideProperties = [this](bool hidden) {
        if (!Inspector)
            return;
        Inspector->PropertiesHidden = hidden;
        Inspector->RowsChanged();
    };
    hideProperties(true);
    // Runs on both the normal and the exception path. It restores the report's preview settings,
    // drawing and the inspector, takes the page again, and pops every override cursor the run may
    // have left pushed.
    auto restore = [&] {
        report->ModalPreview = modal;
        report->Preview = embedded;
        DesignSurface->DrawingSuspended = false;
        hideProperties(false);
        SwitchDesignerPage(CurPageIndex);
        SyncToolbarsWithSelection();
        activateWindow();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    try {
        RunReportCall([report] {
            if (report->PrepareReport())
                report->ShowPreparedReport();
        });
    } catch (...) {
        restore();
        // The exception goes on to the caller once the window is whole again.
        throw;
    }
    restore();
}

void TfrDesignerForm::N42Click()
{
    if (!CurrentReport)
        return;
    TfrDictForm form(CurrentReport->Dictionary(), this);
    if (orv::prompt().runModal(&form) != QDialog::Accepted)
        return;
    // Only an accepted dictionary dialog refreshes the fields window and marks the report changed.
    if (m_insFields)
        m_insFields->RefreshFields();
    SetModified(true);
}

void TfrDesignerForm::N8Click()
{
    if (!CurrentReport)
        return;
    TfrReport &r = *CurrentReport;
    TfrPrinter &printer = EnsureReportPrinter();
    TfrReportOptions o;
    o.SelectPrinterWhenLoaded = r.UseDefaultPrinter == 0;
    o.TwoPass = r.TwoPass != 0;
    o.PasswordProtected = r.Attributes.Protected != 0;
    o.Printers = printer.Printers;
    o.PrinterIndex = printer.PrinterIndex;
    o.Comment = r.Attributes.Comment;
    o.Name = r.Attributes.ReportName;
    o.Author = r.Attributes.Author;
    o.VMajor = r.Attributes.VMajor;
    o.VMinor = r.Attributes.VMinor;
    o.VRelease = r.Attributes.VRelease;
    o.VBuild = r.Attributes.VBuild;
    o.Created = dateText(r.Attributes.CreationDate);
    o.Modified = dateText(r.Attributes.LastChangeDate);
    TfrDocOptForm form(this);
    form.SetOptions(o);
    if (orv::prompt().runModal(&form) == QDialog::Accepted) {
        const TfrReportOptions n = form.Options();
        r.UseDefaultPrinter = n.SelectPrinterWhenLoaded ? 0 : 1;
        r.TwoPass = n.TwoPass ? 1 : 0;
        // The printer is changed only when the dialog names a valid index that differs from the
        // current one.
        if (n.PrinterIndex >= 0 && n.PrinterIndex != printer.PrinterIndex)
            ChangePrinter(r, printer.PrinterIndex, n.PrinterIndex);
        // Any accepted dialog marks the report changed, whether or not a value differs.
        SetModified(true);
        r.Attributes.Comment = n.Comment;
        r.Attributes.ReportName = n.Name;
        r.Attributes.Author = n.Author;
        r.Attributes.VMajor = n.VMajor;
        r.Attributes.VMinor = n.VMinor;
        r.Attributes.VRelease = n.VRelease;
        r.Attributes.VBuild = n.VBuild;
        bool protect = n.PasswordProtected;
        // A password is asked for only when protection goes from off to on. An already protected
        // report keeps its password, and switching protection off clears it below.
        if (r.Attributes.Protected == 0 && protect) {
            // The password is typed twice; protection stays off unless both agree.
            protect = false;
            TfrPasswForm ask(this);
            if (orv::prompt().runModal(&ask) == QDialog::Accepted) {
                const QString first = ask.E1->text();
                // The same dialog is run a second time. It now shows the text of its second label
                // with an empty edit, and both entries must match.
                ask.L1->setText(ask.L2->text());
                ask.E1->clear();
                if (orv::prompt().runModal(&ask) == QDialog::Accepted && ask.E1->text() == first) {
                    r.Attributes.Password = first;
                    protect = true;
                }
            }
        }
        r.Attributes.Protected = protect ? 1 : 0;
        if (!protect)
            r.Attributes.Password.clear();
    }
    SwitchDesignerPage(CurPageIndex);
}

void TfrDesignerForm::PgB3Click()
{
    TfrPage *page = DesignerPage ? DesignerPage : Model.Page();
    LastCommandDone = false;
    if (!page || page->PageType != ptReport)
        return;
    TfrPgoptForm form(this);
    form.SetPrinter(EnsureReportPrinter());
    form.SetOptions(PageOptionsOf(*page, Model.Options.UnlimitedHeight));
    // The page-edit restriction is checked after the dialog, so the dialog can be looked at but
    // its values are not applied.
    if (orv::prompt().runModal(&form) != QDialog::Accepted || (Model.DesignerRestrictions & frdrDontEditPage))
        return;
    // The dialog let OK through only with every field readable: all of it applies.
    const TfrPageOptions o = form.Options();
    SetModified(true);
    LastCommandDone = true;
    // Unlimited height is a designer option kept in Model.Options. The other page options go to
    // the page itself.
    Model.Options.UnlimitedHeight = o.UnlimitedHeight;
    ApplyPageOptions(*page, o);
    SwitchDesignerPage(CurPageIndex);
}

void TfrDesignerForm::N14Click()
{
    TfrDesOptionsForm form(this);
    form.SetOptions(Model.Options);
    if (orv::prompt().runModal(&form) != QDialog::Accepted)
        return;
    const TfrDesignerOptions o = form.Options();
    TfrDesignerOptions &m = Model.Options;
    // Options with a visible effect go through their setters, which update buttons and redraw. The
    // rest are plain assignments read later by the model and surface.
    SetGridShow(o.GridShow);
    SetGridAlign(o.GridAlign);
    m.DisableUndo = o.DisableUndo;
    SwitchEditorWindow(o.SyntaxHighlight);   // the other editor at once
    SetGridSize(o.GridSize);
    m.Selection = o.Selection;
    SetUnits(o.Units);
    m.PagePosition = o.PagePosition;
    SetGrayButtons(o.GrayButtons);
    m.EditAfterInsert = o.EditAfterInsert;
    m.BandTitles = o.BandTitles;
    m.LocalizedPropNames = o.LocalizedPropNames;
    // The engine's locale keeps its own copy of this flag, so both are set.
    GetEngineLocale()->LocalizedPropNames = o.LocalizedPropNames;
    SwitchDesignerPage(CurPageIndex);
}

void TfrDesignerForm::N34Click()
{
    TfrAboutForm about(this);
    orv::prompt().runModal(&about);
}

// ---------------------------------------------------------------------------
// Expressions and fields

QString TfrDesignerForm::InsertExpression()
{
    // Starts empty, so the editor opens blank. A cancelled edit gives an empty string, and an
    // accepted one is passed through BracketExpression.
    QString text;
    if (!frEditExpression(this, text))
        return QString();
    return BracketExpression(text);
}

QString TfrDesignerForm::EditExpression(const QString &text)
{
    QString edited = text;
    // A cancelled edit gives an empty string instead of the text that came in.
    return frEditExpression(this, edited) ? edited : QString();
}

QString TfrDesignerForm::InsertDBField()
{
    if (!CurrentReport)
        return QString();
    TfrFieldsForm picker(CurrentReport->Dictionary(), this);
    if (orv::prompt().runModal(&picker) != QDialog::Accepted || picker.ResultText().isEmpty())
        return QString();
    // A field chosen in the picker is returned in square brackets. A cancelled or empty choice
    // gives an empty string.
    return QLatin1Char('[') + picker.ResultText() + QLatin1Char(']');
}

void TfrDesignerForm::ShowInsertFieldsWindow(bool show)
{
    // Hiding means destroying. m_insFields is a guarded pointer, so it reads null afterwards and
    // the next show builds a new window.
    if (!show) {
        delete m_insFields.data();
        return;
    }
    if (!m_insFields) {
        m_insFields = new TfrInsFieldsForm(this, CurrentReport);
        // Rolling the fields window up or down changes its height, so the inspector and it are
        // stacked again.
        m_insFields->OnRollChanged = [this] { Guarded([this] { ArrangeToolWindows(); }); };
    }
    // The raise happens once the window is on screen. By then the window may already have been
    // destroyed, hence the null check.
    WhenOnScreen([this] {
        if (!m_insFields)
            return;
        m_insFields->ShowRestored();
        m_insFields->show();
        m_insFields->raise();
        m_insFields->activateWindow();
    });
}

// Stacks the insert-fields window and the inspector in the height of the page area, but only when
// their horizontal extents overlap.
void TfrDesignerForm::ArrangeToolWindows()
{
    TfrInsFieldsForm *fields = m_insFields;
    if (!fields || !Inspector || !Inspector->isVisible())
        return;
    const QRect f = fields->frameGeometry(), i = Inspector->frameGeometry();
    auto within = [&](int x) { return x >= f.left() && x <= f.right(); };
    // The check is only whether either edge of the inspector lies within the fields window's
    // columns. An inspector that does not reach into those columns is left alone.
    if (!within(i.left()) && !within(i.right()))
        return;
    const int top = ScrollBox1->mapToGlobal(QPoint(0, 0)).y();
    const int height = ScrollBox1->height() - 2;
    const int fieldsHeight = fields->height();
    // Example: a page area 602 high gives 600. With a fields window 200 high, the inspector gets
    // 400. When the inspector sits above, the fields window goes to top+400; otherwise the fields
    // window takes the top and the inspector starts 200 below.
    const int rest = qMax(0, height - fieldsHeight);
    // A rolled-up inspector keeps only its title strip.
    const int inspectorHeight = Inspector->RolledUp() ? Inspector->height() : rest;
    if (i.top() < f.top()) {
        Inspector->setGeometry(Inspector->geometry().x(), top, Inspector->width(), inspectorHeight);
        fields->setGeometry(fields->geometry().x(), top + rest, fields->width(), fieldsHeight);
    } else {
        fields->setGeometry(fields->geometry().x(), top, fields->width(), fieldsHeight);
        Inspector->setGeometry(Inspector->geometry().x(), top + fieldsHeight, Inspector->width(), inspectorHeight);
    }
}

void TfrDesignerForm::InsertFieldsFromDialog()
{
    // Fields go only onto a report page, with a report and a model page present.
    if (CurPageType != ptReport || !CurrentReport || !Model.Page())
        return;
    const TfrDataDictionary &dictionary = CurrentReport->Dictionary();
    TfrInsertFieldsForm form(dictionary, this);
    if (orv::prompt().runModal(&form) != QDialog::Accepted)
        return;
    TfrInsertFieldsPlan plan;
    plan.DataSetText = form.DataSetText();
    plan.Fields = form.SelectedFields();
    // Without a data set text or at least one field, nothing is inserted.
    if (plan.DataSetText.isEmpty() || plan.Fields.isEmpty())
        return;
    auto *source = dynamic_cast<IfrDataSource *>(form.DataSet());
    for (const QString &f : std::as_const(plan.Fields)) {
        // The field behind its alias, as the data set spells it; the list text when there is none.
        const int index = source ? source->FieldIndex(dictionary.GetRealFieldName(f)) : -1;
        plan.DisplayNames << (index >= 0 ? source->FieldName(index) : f);
        // Zero widths are passed for every field.
        plan.DisplayWidths << 0;
    }
    plan.Horizontal = form.Horizontal();
    plan.Headers = form.Headers();
    plan.Bands = form.Bands();
    // The band's data source is the report data set that walks the chosen data set. It is empty
    // when none does.
    plan.BandDataSource = FindDataSetComponentName(form.DataSet());
    InsertFieldObjects(Model, plan);
    SyncToolbarsWithSelection();
    DesignSurface->PaintPageObjects();
}
