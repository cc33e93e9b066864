/*
 * Builds the objects of the insert-fields command on the design model's current page. Each field
 * gets a text object holding a bracketed field reference, preceded by a bold header text when
 * headers are wanted. The objects run in a row from the top-left margin corner, or in a column. A
 * row that runs past the right margin is scaled back, and a master data band (plus a page header
 * for horizontal headers) is optionally sized to the objects' height. Each new object is selected
 * as it is added, and the bands are sorted and the selection frame recomputed before the undo step
 * is recorded.
 */
#include "report/designer/frinsertfields.h"
#include "report/designer/frdesignerrules.h"
#include "report/designer/frdesignmodel.h"

#include "report/engine/frband.h"
#include "report/engine/frfonts.h"
#include "report/engine/frmemo.h"
#include "report/engine/frpage.h"

namespace {
// Pixel width of the text in the memo's own font, with its point size converted to a pixel height
// first.
int textWidth(const TfrMemoView &m, const QString &text)
{
    return TextWidth(MakeQFont(m.Font, FontPixelHeight(m.Font.Size)), text);
}

// CreateView(0) must produce a text object; any other kind yields nullptr and is destroyed with
// the unique_ptr. Otherwise the page takes ownership once the pointer is released.
TfrMemoView *newText(TfrDesignModel &model, int x, int y, bool bold)
{
    TfrPage *page = model.Page();
    auto view = CreateView(0);
    auto *m = dynamic_cast<TfrMemoView *>(view.get());
    if (!m)
        return nullptr;
    m->Font.Style.bold = bold;
    // The starting size comes from the grid and the font size; callers then overwrite the width.
    const QSize s = DefaultObjectSize(model.Options.GridSize, m->Font.Size);
    m->Left = x;
    m->Top = y;
    m->Width = s.width();
    m->Height = s.height();
    m->CreateUniqueName();
    page->Add(view.release());
    model.Select(m, true);
    return m;
}
} // namespace

QList<TfrView *> InsertFieldObjects(TfrDesignModel &model, const TfrInsertFieldsPlan &plan)
{
    QList<TfrView *> made;
    TfrPage *page = model.Page();
    // With no page or no fields nothing is made, and no undo step is recorded.
    if (!page || plan.Fields.isEmpty())
        return made;
    // The grid steps serve both as the gap between objects and as the unit that widths are rounded
    // down to.
    const int gx = model.GridStepX(), gy = model.GridStepY();
    const int leftMargin = page->LeftMargin(), topMargin = page->TopMargin();
    int x = leftMargin, y = topMargin;
    // The old selection is cleared so that only the objects made here end up selected.
    model.UnselectAll();
    QList<TfrMemoView *> headers, fields;
    for (int i = 0; i < plan.Fields.size(); ++i) {
        // Missing entries read as 0. Like values of 256 and more, they fall back to 6 characters.
        int chars = plan.DisplayWidths.value(i);
        if (chars <= 0 || chars >= 256)
            chars = 6;
        // The caption falls back to the field name when DisplayNames is shorter than Fields.
        const QString caption = plan.DisplayNames.value(i, plan.Fields[i]);
        const QString expression = QLatin1Char('[') + FieldReference(plan.DataSetText, plan.Fields[i]) + QLatin1Char(']');
        TfrMemoView *first = newText(model, x, y, plan.Headers);
        // If a text cannot be made the loop stops; the objects already made still get sorted and
        // recorded below.
        if (!first)
            break;
        made << first;
        // Character count times the width of "=", rounded down to the grid by integer division.
        // For example, 10 characters, a 7-pixel "=" and an 8-pixel grid give 70 / 8 * 8 = 64.
        const int fieldWidth = chars * textWidth(*first, QStringLiteral("=")) / gx * gx;
        TfrMemoView *last = first;
        if (plan.Headers) {
            first->Memo = QStringList{caption};
            // The header is as wide as its caption plus three spaces, rounded down to the grid.
            first->Width = textWidth(*first, caption + QStringLiteral("   ")) / gx * gx;
            headers << first;
            // In a row, the field sits 72 pixels below its header, the same offset the master data
            // band gets below. In a column, it sits to the right of the header after a gap of two
            // grid steps.
            const QPoint at = plan.Horizontal ? QPoint(x, y + 72) : QPoint(x + 2 * gx + first->Width, y);
            last = newText(model, at.x(), at.y(), false);
            last->Memo = QStringList{expression};
            last->Width = fieldWidth;
            made << last;
        } else {
            first->Memo = QStringList{expression};
            first->Width = fieldWidth;
        }
        // Only the field-reference texts drive the layout and the squeezing; headers are tracked
        // separately.
        fields << last;
        // The next object starts one grid step past the last one's right edge (row) or bottom edge
        // (column).
        if (plan.Horizontal)
            x += gx + last->Width;
        else
            y += gy + last->Height;
    }
    // Empty only when the first text could not be made; then no bands and no undo step follow.
    if (fields.isEmpty())
        return made;
    // A row wider than the space between the margins is squeezed to fit.
    if (plan.Horizontal) {
        // k is the ratio of the last field's right edge to the room between the margins. Every
        // field's offset from the left margin and its width are divided by k, so the row ends at
        // the right margin.
        const double right = fields.last()->Left + fields.last()->Width;
        const double room = page->RightMargin() - leftMargin;
        if (room > 0 && room < right) {
            const double k = right / room;
            for (int i = 0; i < fields.size(); ++i) {
                TfrMemoView *f = fields[i];
                f->Left = frRoundEven((f->Left - leftMargin) / k) + leftMargin;
                f->Width = frRoundEven(f->Width / k);
                if (i < headers.size()) {
                    TfrMemoView *h = headers[i];
                    h->Left = frRoundEven((h->Left - leftMargin) / k) + leftMargin;
                    // Headers are indexed like fields, since each field got one. A header keeps
                    // its own width unless it is wider than its shrunk field.
                    h->Width = qMin(h->Width, f->Width);
                }
            }
        }
    }
    if (plan.Bands) {
        // The band height reaches from the top margin to the bottom of the last header, or of the
        // last field when there are no headers.
        const TfrView *reference = plan.Headers ? static_cast<TfrView *>(headers.last()) : fields.last();
        const int height = reference->Top + reference->Height - topMargin;
        auto addBand = [&](int type, int top) {
            // CreateView(2) must produce a band; anything else is dropped and no band of that type
            // is added.
            std::unique_ptr<TfrView> view = CreateView(2);
            auto *band = dynamic_cast<TfrBandView *>(view.get());
            if (!band)
                return;
            band->SetBandType(type);
            band->Top = top;
            band->Height = height;
            band->Left = 0;
            // Bands span the whole paper width from x = 0, not just the space between the margins.
            band->Width = page->PrnInfo.PageWidth;
            if (type == btMasterData)
                band->FormatText = plan.BandDataSource;
            band->CreateUniqueName();
            page->Add(view.release());
            model.Select(band, true);
            made << band;
        };
        // A row with headers puts the headers in a page header at the top margin (added only when
        // the page lacks one) and the fields in a master data band 72 pixels lower. Any other
        // layout uses a single master data band at the top margin.
        if (plan.Headers && plan.Horizontal) {
            if (!model.PageHasBand(btPageHeader))
                addBand(btPageHeader, topMargin);
            addBand(btMasterData, topMargin + 72);
        } else {
            addBand(btMasterData, topMargin);
        }
    }
    // Bands are sorted after all additions, and the undo step is recorded last so it captures the
    // finished layout.
    model.SortBands();
    model.ComputeSelectionFrame();
    model.RecordUndoStep(acInsert);
    return made;
}
