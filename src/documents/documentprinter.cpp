#include "documents/documentprinter.h"
#include "app/appglobals.h"
#include "report/engine/frdocprint.h"
#include "report/engine/frreport.h"

namespace orv {

PrintRun printDocument(TfrReport &report, const PrintData &p)
{
    PrintRun run;
    TfrDocumentPrint print(report);
    if (!print.Load(TfrDocumentPrint::TemplatePath(p.templateName)))
        return run;
    for (const auto &s : p.slotTexts)
        print.SetSlot(s.first, s.second);
    // The document's caption (its title slot) names the print job and the PDF.
    report.Title = p.slot(QStringLiteral("Memo1"));
    const QString footer = p.footerSlot.isEmpty() ? footerSlotOf(p.templateName) : p.footerSlot;
    if (print.SlotText(footer) != G.gFooterBanner)
        print.SetSlot(footer, G.gFooterBanner);
    print.Show([&](TfrDocumentPage &page) {
        // A rebuild (the preview may build again) records the pages it built afresh.
        run.bands.clear();
        run.dataBands.clear();
        for (const QString &b : p.headBands) {
            page.ShowBand(b);
            run.bands << b;
        }
        for (const QStringList &line : p.lines) {
            for (int i = 0; i < p.lineSlots.size(); ++i)
                page.SetSlot(p.lineSlots[i].slot, line.value(i));
            page.ShowBand(QStringLiteral("主项数据1"));
            run.bands << QStringLiteral("主项数据1");
            run.dataBands << line;
        }
        for (const QString &b : p.footBands) {
            page.ShowBand(b);
            run.bands << b;
        }
        run.printed = true;
    });
    return run;
}

} // namespace orv
