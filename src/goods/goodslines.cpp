/*
 * Holds a document's goods lines as a table of cell texts and reads those texts as numbers for
 * saves and totals. The number readers share one check of typed form: parseNumber takes the fast
 * path through from_chars, and readNumber, toNumber and the problem helpers build on it.
 * GoodsLineGrid keeps the grid rows below the title row in m_rows, with a layout table that maps
 * each field to its column. The picker's lines arrive through take or append, the line editor
 * writes back through writeEdited, and in-place edits through setData recompute the line's amount.
 */
#include "goods/goodslines.h"
#include "app/programstate.h"
#include "data/dberror.h"
#include "ledger/vouchers.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace orv {

ConversionError::ConversionError(const QString &text)
    : std::runtime_error(messageFor(text).toStdString()), m_text(text)
{
}

QString ConversionError::messageFor(const QString &text) { return QStringLiteral("“%1”不是有效的数字").arg(text); }

namespace {
// Blank means space or the ASCII controls tab through carriage return; other Unicode spaces make
// the text fail numberForm.
bool asciiBlank(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// A number as typed: blanks, a sign, digits with at most one point (at least one digit), an
// exponent, blanks; ASCII blanks and digits only. Read by hand: a posting reads every cell's
// number several times.
bool numberForm(const QString &text)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && digit(text[i]))
            ++i;
        return i - from;
    };
    while (i < n && asciiBlank(text[i]))
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // The counts before and after the point are added, so "1." and ".5" pass and a lone "." fails
    // with a mantissa of 0.
    qsizetype mantissa = digits();
    if (i < n && text[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    // An exponent needs at least one digit: "1e5" and "1e-5" pass, "1e" and "1e+" fail.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    while (i < n && asciiBlank(text[i]))
        ++i;
    // Anything left after the trailing blanks fails the form, so "inf", "nan", "1,000" and "12abc"
    // are not numbers.
    return i == n;
}
} // namespace

std::optional<double> parseNumber(const QString &text)
{
    if (!numberForm(text))
        return std::nullopt;
    // Its form holds ASCII alone: from_chars reads it, correctly rounded as toDouble() is, at a
    // fraction of the cost. A text too long for the buffer, or out of range, goes the long way.
    qsizetype from = 0, to = text.size();
    while (from < to && asciiBlank(text[from]))
        ++from;
    while (to > from && asciiBlank(text[to - 1]))
        --to;
    // Only '+' is stripped; a '-' stays for from_chars to read. numberForm has already checked
    // there is a digit, so from still points inside the text.
    if (text[from] == u'+') // from_chars takes no plus sign
        ++from;
    char ascii[64];
    if (to - from <= qsizetype(sizeof ascii)) {
        for (qsizetype i = from; i < to; ++i)
            ascii[i - from] = char(text[i].unicode());
        double v = 0;
        const auto [end, error] = std::from_chars(ascii, ascii + (to - from), v);
        if (error == std::errc() && end == ascii + (to - from))
            return v;
    }
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // An overflowing text, such as "1e400", ends up here and gives nullopt. readNumber then tells
    // it apart from a non-number by its form.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

NumberText readNumber(const QString &text, double *value)
{
    if (const auto v = parseNumber(text)) {
        if (value)
            *value = *v;
        // value receives the number even when it is reported OutOfRange.
        return withinLimit(*v) ? NumberText::Number : NumberText::OutOfRange;
    }
    const QString t = text.trimmed();
    // A text with a number's form that parseNumber refused can only be out of double's range.
    // "inf" and "-inf" are matched by name because numberForm rejects them.
    if (numberForm(t) || t == QLatin1String("inf") || t == QLatin1String("-inf"))
        return NumberText::OutOfRange;
    return NumberText::NotNumber;
}

double toNumber(const QString &text)
{
    const auto v = parseNumber(text);
    if (!v)
        throw ConversionError(text);
    return *v;
}

std::optional<QString> numberProblem(const QString &text, const QString &what)
{
    switch (readNumber(text)) {
    case NumberText::Number:
        return std::nullopt;
    case NumberText::NotNumber:
        return what + QStringLiteral("必须是数字");
    case NumberText::OutOfRange:
        break;
    }
    // OutOfRange breaks out of the switch to this return.
    return what + QStringLiteral("超出范围");
}

std::optional<QString> limitProblem(double value, const QString &what)
{
    if (withinLimit(value))
        return std::nullopt;
    return what + QStringLiteral("超出范围");
}

void requireTotalWithinLimit(double value, const QString &what)
{
    if (const auto problem = limitProblem(value, what))
        throw DbError(*problem);
}

std::optional<QString> discountProblem(double discount, const QString &what)
{
    // As stored, at four decimals: 0.00001 would be stored as 0, which charges nothing.
    const double stored = round4(discount);
    if (stored > 0 && stored <= 1)
        return std::nullopt;
    return what + QStringLiteral("必须大于0且不大于1");
}

// Both factors are rounded to four decimals before the product, so amounts match what the stored
// quantity and price give.
double storedProduct(double a, double b) { return product4(round4(a), round4(b)); }

const GoodsLineColumns &GoodsLineColumns::of(GoodsLineLayout layout)
{
    //                         count no name spec unit disc aux qty price amt dised id  bar place sup cat auxU pp ratio
    static const GoodsLineColumns standard{16, 1, 2, 3, 4, -1, 6, 7, 8, 9, -1, 10, 11, 12, 13, 14, 5, -1, 15,
                                           {"", "编号", "名称", "规格", "单位", "辅助单位", "辅助数量", "数量",
                                            "单价", "金额", "ID", "条码", "仓位", "供应商", "类别", "换算比率"}};
    static const GoodsLineColumns sales{19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 11, 12, 13, 14, 16, 17, 18,
                                        {"", "编号", "名称", "规格", "单位", "折扣", "辅助数量", "数量", "单价",
                                         "金额", "折后金额", "条码", "仓位", "供应商", "类别", "ID", "辅助单位",
                                         "进货价", "换算比率"}};
    return layout == GoodsLineLayout::Sales19 ? sales : standard;
}

GoodsLineGrid::GoodsLineGrid(GoodsLineLayout layout, QObject *parent) : QAbstractTableModel(parent), m_layout(layout)
{
    // A fresh model has no rows, so gridRowCount is 1; this adds the one empty row below the
    // title.
    ensureRows(2);
}

void GoodsLineGrid::ensureRows(int gridRows)
{
    const int have = gridRowCount();
    if (gridRows <= have)
        return;
    // Model rows run from have - 1 up to gridRows - 2, because model row r is grid row r + 1.
    beginInsertRows(QModelIndex(), have - 1, gridRows - 2);
    while (gridRowCount() < gridRows)
        m_rows.append(QStringList(columns().count, QString()));
    endInsertRows();
}

QString GoodsLineGrid::cell(int gridRow, int column) const
{
    // Row 0, the title row, and anything past the last row read as empty. That is why a -1 column
    // from the layout is safe to pass here.
    if (gridRow < 1 || gridRow >= gridRowCount() || column < 0 || column >= columns().count)
        return QString();
    return m_rows[gridRow - 1][column];
}

void GoodsLineGrid::setCell(int gridRow, int column, const QString &text)
{
    if (gridRow < 1 || column < 0 || column >= columns().count)
        return;
    // Writing past the end first grows the grid, so the row exists before it is indexed.
    ensureRows(gridRow + 1);
    m_rows[gridRow - 1][column] = text;
    const QModelIndex i = index(gridRow - 1, column);
    emit dataChanged(i, i);
}

bool GoodsLineGrid::isBlank(int gridRow) const { return cell(gridRow, columns().goodsNo).trimmed().isEmpty(); }

bool GoodsLineGrid::isCounted(int gridRow) const
{
    const GoodsLineColumns &c = columns();
    return !cell(gridRow, c.amount).isEmpty() && !cell(gridRow, c.price).isEmpty() && !cell(gridRow, c.qty).isEmpty();
}

int GoodsLineGrid::find(const QString &goodsNo, const QString &name, const QString &place) const
{
    const GoodsLineColumns &c = columns();
    // The search stops above the last, empty row, and 0 is free to mean "not found" because grid
    // row 0 is the title.
    for (int r = 1; r <= gridRowCount() - 2; ++r)
        if (cell(r, c.goodsNo) == goodsNo && cell(r, c.name) == name && cell(r, c.place) == place)
            return r;
    return 0;
}

bool GoodsLineGrid::hasLines() const
{
    // This scan includes the empty row, which is blank and so never counts.
    for (int r = 1; r < gridRowCount(); ++r)
        if (!isBlank(r))
            return true;
    return false;
}

GoodsLineGrid::Taken GoodsLineGrid::take(repairFit &fit)
{
    if (const int found = find(fit.GoodsNo, fit.GoodsName, fit.Place)) {
        // The picker raised TargetRow for a line it expected to be added; since nothing was added,
        // it is taken back down.
        fit.TargetRow -= 1;
        return {found, true, true};
    }
    return append(fit);
}

GoodsLineGrid::Taken GoodsLineGrid::append(repairFit &fit)
{
    int row = fit.TargetRow;
    // The picker raised TargetRow to the row below the last appended line; a value that points
    // at a title row or past the empty row would lose the line, so it lands in the empty row.
    if (row < 1 || row > gridRowCount() - 1 || !isBlank(row))
        row = gridRowCount() - 1;
    fit.TargetRow = row;
    const GoodsLineColumns &c = columns();
    QStringList values(c.count, QString());
    auto put = [&](int col, const QString &v) {
        if (col >= 0)
            values[col] = v;
    };
    put(c.goodsNo, fit.GoodsNo);
    put(c.name, fit.GoodsName);
    put(c.spec, fit.Spec);
    put(c.unit, fit.Unit);
    put(c.auxUnit, fit.AuxUnit);
    put(c.auxQty, fit.AuxQty);
    put(c.qty, fit.Qty);
    put(c.price, fit.Price);
    put(c.amount, fit.Amount);
    put(c.goodsID, fit.GoodsID);
    put(c.barcode, fit.Barcode);
    put(c.place, fit.Place);
    put(c.supplier, fit.Supplier);
    put(c.category, fit.Category);
    put(c.ratio, fit.Ratio);
    put(c.purchasePrice, fit.PurchasePrice);
    // The new empty row is added before the line is written. Numbering with gridRowCount() - 2
    // then gives the old empty row's number, for example row 3 of a grid that has grown from 4 to
    // 5 rows.
    ensureRows(gridRowCount() + 1);
    values[0] = QString::number(gridRowCount() - 2);
    m_rows[row - 1] = values;
    emit dataChanged(index(row - 1, 0), index(row - 1, c.count - 1));
    // The editor opens only when the line received a goods number.
    return {row, false, !values[c.goodsNo].isEmpty()};
}

void GoodsLineGrid::writeEdited(int gridRow, const Edited &v)
{
    if (gridRow < 1 || gridRow >= gridRowCount())
        return;
    const GoodsLineColumns &c = columns();
    QStringList &row = m_rows[gridRow - 1];
    row[c.qty] = v.qty;
    row[c.auxQty] = v.auxQty;
    row[c.price] = v.price;
    row[c.amount] = v.amount;
    // The discount cells are written only in the sales layout, where their columns exist; -1 would
    // index outside the row.
    if (c.discount >= 0)
        row[c.discount] = v.discount;
    if (c.discounted >= 0)
        row[c.discounted] = v.discounted;
    emit dataChanged(index(gridRow - 1, 0), index(gridRow - 1, c.count - 1));
}

double GoodsLineGrid::storedAmount(int gridRow) const
{
    const GoodsLineColumns &c = columns();
    // An empty or non-numeric quantity or price throws ConversionError through toNumber, so
    // callers check isCounted or numberProblem first.
    return storedProduct(toNumber(cell(gridRow, c.qty)), toNumber(cell(gridRow, c.price)));
}

double GoodsLineGrid::storedDiscounted(int gridRow) const
{
    const double amount = storedAmount(gridRow);
    const int discount = columns().discount;
    // For example, an amount of 10 with a discount of 0.85 gives 8.5.
    return discount >= 0 ? storedProduct(amount, toNumber(cell(gridRow, discount))) : amount;
}

GoodsLineGrid::Totals GoodsLineGrid::totals() const
{
    const GoodsLineColumns &c = columns();
    Total4 amount, qty, aux;
    Totals t;
    for (int r = 1; r < gridRowCount(); ++r) {
        // Lines missing an amount, price or quantity are skipped; this covers blanked lines and
        // the empty row.
        if (!isCounted(r))
            continue;
        qty.add(toNumber(cell(r, c.qty)));
        // An auxiliary quantity left empty (a document line without one) counts as none.
        const QString a = cell(r, c.auxQty);
        aux.add(a.trimmed().isEmpty() ? 0 : toNumber(a));
        amount.add(storedAmount(r));
        ++t.counted;
    }
    // With no counted lines, the default "0" texts are kept.
    if (t.counted > 0) {
        t.amount = amount.text();
        t.qty = qty.text();
        t.auxQty = aux.text();
    }
    return t;
}

void GoodsLineGrid::blankLine(int gridRow)
{
    if (gridRow < 1 || gridRow >= gridRowCount())
        return;
    QStringList &row = m_rows[gridRow - 1];
    // Column 0 is left alone, so the line keeps its number; its empty goods number now makes it
    // blank and uneditable.
    for (int col = 1; col < row.size(); ++col)
        row[col].clear();
    emit dataChanged(index(gridRow - 1, 0), index(gridRow - 1, columns().count - 1));
}

void GoodsLineGrid::clearLines()
{
    // Row 1 keeps its number: only the lines' own columns are blanked.
    const QString firstNumber = m_rows.isEmpty() ? QString() : m_rows.first().value(0);
    beginResetModel();
    // One empty row remains, so gridRowCount returns to 2.
    m_rows = {QStringList(columns().count, QString())};
    m_rows.first()[0] = firstNumber;
    endResetModel();
}

void GoodsLineGrid::renumber()
{
    for (int r = 1; r < gridRowCount(); ++r)
        m_rows[r - 1][0] = QString::number(r);
    // Only column 0 changed, so only that column is reported.
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

int GoodsLineGrid::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int GoodsLineGrid::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columns().count; }

QVariant GoodsLineGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString text = cell(index.row() + 1, index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::ToolTipRole:
        // An empty cell returns an invalid variant, so it shows no empty tooltip.
        return text.isEmpty() ? QVariant() : QVariant(text);
    default:
        return {};
    }
}

bool GoodsLineGrid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const GoodsLineColumns &c = columns();
    if (!index.isValid() || role != Qt::EditRole || !editableColumns().contains(index.column()))
        return false;
    // In-place entry takes digits and one decimal point; anything else is not typed into a cell.
    static const QRegularExpression typed(QStringLiteral("^\\d*\\.?\\d*$"));
    const QString text = value.toString();
    if (!typed.match(text).hasMatch())
        return false;
    const int row = index.row() + 1;
    // setCell emits dataChanged for the edited cell; the cells recomputed below emit their own.
    setCell(row, index.column(), text);
    const auto qty = parseNumber(cell(row, c.qty));
    const auto price = parseNumber(cell(row, c.price));
    // The amount follows while both are numbers; an emptied or lone "." cell leaves it as it was.
    if (qty && price) {
        const double amount = storedProduct(*qty, *price);
        setCell(row, c.amount, storedNumberText(amount));
        // The sales grid's discounted amount follows as well.
        if (const auto discount = parseNumber(cell(row, c.discount)); discount && c.discounted >= 0)
            setCell(row, c.discounted, storedNumberText(storedProduct(amount, *discount)));
    }
    return true;
}

QVariant GoodsLineGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columns().titles.value(section);
    // Rows are labelled with their grid row number, so the first line reads 1.
    return section + 1;
}

QVector<int> GoodsLineGrid::editableColumns() const
{
    if (m_editable)
        return *m_editable;
    // Without an explicit list, only the quantity and price columns are editable.
    return {columns().qty, columns().price};
}

Qt::ItemFlags GoodsLineGrid::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Blank rows, meaning deleted lines and the empty row, never become editable, so typing cannot
    // start a line without goods.
    if (index.isValid() && editableColumns().contains(index.column()) && !isBlank(index.row() + 1))
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace orv
