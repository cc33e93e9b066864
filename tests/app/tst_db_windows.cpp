// Every window the main menu opens, and the windows their buttons open, is readable at the size it
// opens with, in the wider of the fonts a C and a Chinese session pick, over long real-looking
// data: its controls lie inside it, no caption is wider than its room or drawn past its edges,
// no caption crowds its neighbour or stands with no room for its field, no button is blank,
// drop-downs show their longest entry, fields show their text whole, grids show their cells whole
// (and every column, where the last one stretches to the edge), and a dialog's frame offers no
// minimise or maximise box. Names of 30 characters picked or read into the windows that show
// them, in the fonts of both sessions, show from their beginning, whole as the tooltip of a field
// too narrow for them; the file dialog's columns show their texts whole. Over records whose every
// text column holds its declared length, the same windows lie within the screen's free area,
// frame and all, their buttons within it, on the screen of 1600 × 1000 and (an entry of its own)
// on one of 1280 × 800; how some of them show those texts (采购审核's fields read again, a staff
// list's entry wider than the screen, 货品信息's tooltips) on one of 1024 × 768 too; each entry
// window saves a bill over them, storing whole every long text its header shows.
// ORV_WINDOW_PICTURES=<folder> keeps a picture of each window; ORV_WINDOW_FONT=<family> lays
// them out in that font instead.
#include "scriptedprompt.h"
#include "testdb.h"
#include "workbooks.h"

#include "admin/excelimport.h"
#include "app/appglobals.h"
#include "app/frmmain.h"
#include "app/frmtime.h"
#include "app/menutree.h"
#include "app/windowing.h"
#include "data/schema.h"
#include "documentfixture.h"
#include "operatorinput.h"
#include "documents/entrywindow.h"
#include "documents/frmhongfan.h"
#include "documents/pickers.h"
#include "goods/frmchoosegys.h"
#include "goods/goodspick.h"
#include "partners/frmchoosecustom.h"
#include "partners/staff.h"
#include "report/designer/freditorform.h"
#include "program.h"
#include "report/engine/frprinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScopeGuard>
#include <QTreeView>
#include <memory>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QToolButton>
#include <QToolTip>

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

int comboTextRoom(const QComboBox *c)
{
    if (c->lineEdit())
        return textRoom(c->lineEdit());
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = false;
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 4;
}

QString nameOf(const QWidget *w)
{
    QString s = QString::fromLatin1(w->metaObject()->className()).section("::", -1);
    if (!w->objectName().isEmpty())
        s += '/' + w->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        s += " \"" + b->text() + '"';
    else if (auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
        s += " \"" + l->text() + '"';
    return s;
}

// A part of another control (a grid's cell editor, a drop-down's edit, a scroll area's content),
// laid out by that control rather than by the window.
bool partOfAControl(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

bool looksLikeNumber(const QString &s)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]+)?%?$"));
    return number.match(s).hasMatch();
}

// Where the glyphs of a one-line plain-text label fall, in its own coordinates, placed as QLabel
// places its text; null for other labels. Ink, not advance: a glyph may reach past its advance.
QRect inkOf(const QLabel *l)
{
    const QString text = l->text();
    if (text.isEmpty() || l->wordWrap() || text.contains('\n') || text.contains('&') || l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return {};
    const QFontMetrics fm = l->fontMetrics();
    QRect room = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0)
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0 && (align & Qt::AlignLeft))
        room.setLeft(room.left() + indent);
    if (indent > 0 && (align & Qt::AlignRight))
        room.setRight(room.right() - indent);
    const QRect line = QStyle::alignedRect(l->layoutDirection(), align, QSize(fm.horizontalAdvance(text), fm.height()), room);
    return fm.tightBoundingRect(text).translated(line.x(), line.y() + fm.ascent());
}

// Ink this near a neighbouring control reads as part of it.
constexpr int kLeastGap = 3;
// The least room a caption leaves for its field to its right.
constexpr int kLeastFieldRoom = 40;
// Ink this near the edge of a background of the label's own reads as cut off.
constexpr int kLeastPadding = 2;

// A label's text cut by its own edges, pressed against the edges of its own background, or
// crowding (or under) a control beside it.
QStringList crowded(const QLabel *l, const QWidget *window, const QList<QWidget *> &controls)
{
    const QRect ink = inkOf(l);
    if (ink.isNull())
        return {};
    QStringList out;
    const int pad = l->autoFillBackground() ? kLeastPadding : 0;
    if (ink.left() < pad || ink.right() > l->width() - 1 - pad)
        out << QString("%1 draws its text from x %2 to %3 in %4 px%5")
                   .arg(nameOf(l))
                   .arg(ink.left())
                   .arg(ink.right())
                   .arg(l->width())
                   .arg(pad ? QString(" of its own background") : QString());
    const QRect at = ink.translated(l->mapTo(window, QPoint(0, 0)));
    // A caption (its text ends in a colon) names what stands to its right.
    const QString caption = l->text().trimmed();
    if ((caption.endsWith(QChar(0xff1a)) || caption.endsWith(':')) && window->width() - at.right() < kLeastFieldRoom)
        out << QString("%1 stands at the window's right edge, no room for what it names").arg(nameOf(l));
    for (const QWidget *c : controls) {
        if (c == l || c->isAncestorOf(l) || l->isAncestorOf(c))
            continue;
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        if (r.bottom() < at.top() || r.top() > at.bottom())
            continue;
        const int gap = r.left() > at.right() ? r.left() - at.right() - 1 : at.left() > r.right() ? at.left() - r.right() - 1 : -1;
        if (gap < kLeastGap)
            out << QString("%1's text %2 %3").arg(nameOf(l), gap < 0 ? "runs under" : "crowds", nameOf(c));
    }
    return out;
}

// A push or tool button drawn blank: no caption where its style draws one, no picture where it
// draws one (or a picture of nothing).
bool showsNothing(const QAbstractButton *b)
{
    if (!qobject_cast<const QPushButton *>(b) && !qobject_cast<const QToolButton *>(b))
        return false;
    const auto *tool = qobject_cast<const QToolButton *>(b);
    Qt::ToolButtonStyle style = tool ? tool->toolButtonStyle() : Qt::ToolButtonTextBesideIcon;
    if (style == Qt::ToolButtonFollowStyle)
        style = Qt::ToolButtonStyle(b->style()->styleHint(QStyle::SH_ToolButtonStyle, nullptr, b));
    if (tool && tool->arrowType() != Qt::NoArrow)
        return false;
    // A button to show its picture alone shows its caption when it has no picture.
    const bool text = !b->text().isEmpty() && (style != Qt::ToolButtonIconOnly || b->icon().isNull());
    bool picture = false;
    if (style != Qt::ToolButtonTextOnly && !b->icon().isNull()) {
        const QImage image = b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height() && !picture; ++y)
            for (int x = 0; x < image.width() && !picture; ++x)
                picture = qAlpha(image.pixel(x, y)) > 0;
    }
    return !text && !picture;
}

// What an operator of `window` cannot read at its opening size.
QStringList unreadable(QWidget *window)
{
    // What the window does once its first events are through: layouts settled, grids widened.
    QCoreApplication::processEvents();
    QStringList out;
    const QRect inside = window->rect();
    QList<QWidget *> controls;
    for (QWidget *c : window->findChildren<QWidget *>())
        if (c->isVisibleTo(window) && !c->isWindow() && !partOfAControl(c, window))
            controls << c;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(window) || c->isWindow() || partOfAControl(c, window))
            continue;
        const QRect at(c->mapTo(window, QPoint(0, 0)), c->size());
        if (!inside.contains(at))
            out << QString("%1 at %2,%3 %4x%5 lies outside the window (%6x%7)")
                       .arg(nameOf(c))
                       .arg(at.x())
                       .arg(at.y())
                       .arg(at.width())
                       .arg(at.height())
                       .arg(inside.width())
                       .arg(inside.height());
        if (auto *l = qobject_cast<QLabel *>(c); l && !l->text().isEmpty() && !l->wordWrap()) {
            if (l->width() < l->minimumSizeHint().width())
                out << QString("%1 has %2 px for %3").arg(nameOf(c)).arg(l->width()).arg(l->minimumSizeHint().width());
            out << crowded(l, window, controls);
        } else if (auto *b = qobject_cast<QAbstractButton *>(c); b && showsNothing(b)) {
            out << QString("%1 shows neither a caption nor a picture").arg(nameOf(c));
        } else if (auto *b = qobject_cast<QAbstractButton *>(c); b && (!b->text().isEmpty() || !b->icon().isNull())) {
            if (b->width() < b->minimumSizeHint().width())
                out << QString("%1 has %2 px for %3").arg(nameOf(c)).arg(b->width()).arg(b->minimumSizeHint().width());
        } else if (auto *tabs = qobject_cast<QTabBar *>(c)) {
            if (tabs->width() < tabs->sizeHint().width())
                out << QString("%1 has %2 px for its tabs' %3").arg(nameOf(c)).arg(tabs->width()).arg(tabs->sizeHint().width());
        } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
            // Lists filled as the operator enters them are entered first.
            QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(combo, &enter);
            const QFontMetrics fm = combo->fontMetrics();
            // Its entries, and the text it holds (an editable one may hold one of its own).
            QStringList texts{combo->currentText()};
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            int longest = 0;
            QString longestText;
            for (const QString &text : std::as_const(texts))
                if (const int w = fm.horizontalAdvance(text); w > longest) {
                    longest = w;
                    longestText = text;
                }
            // A drop-down held to a width of the window's shows the rest in its list.
            const bool capped = combo->width() >= combo->maximumWidth();
            if (comboTextRoom(combo) < longest && !capped)
                out << QString("%1 has %2 px for \"%3\" (%4 px)").arg(nameOf(c)).arg(comboTextRoom(combo)).arg(longestText).arg(longest);
            if (combo->count() > 0) {
                QAbstractItemView *list = combo->view();
                combo->showPopup();
                const int room = list->viewport()->width();
                combo->hidePopup();
                if (room < list->sizeHintForColumn(0))
                    out << QString("%1's list has %2 px for \"%3\" (%4 px)").arg(nameOf(c)).arg(room).arg(longestText).arg(list->sizeHintForColumn(0));
            }
        } else if (auto *date = qobject_cast<QDateTimeEdit *>(c)) {
            if (date->width() < date->minimumSizeHint().width())
                out << QString("%1 has %2 px for \"%3\"").arg(nameOf(c)).arg(date->width()).arg(date->text());
        } else if (auto *edit = qobject_cast<QLineEdit *>(c); edit && !edit->text().isEmpty()) {
            // A file box shows a long path from its start, the whole path as its tooltip, as
            // every field the program fills.
            const QString text = edit->text();
            const int need = edit->fontMetrics().horizontalAdvance(text);
            const bool cut = need > textRoom(edit);
            if (cut && !QDir::isAbsolutePath(text))
                out << QString("%1 has %2 px for \"%3\" (%4 px)").arg(nameOf(c)).arg(textRoom(edit)).arg(text).arg(need);
            else if (cut && (edit->cursorPosition() != 0 || edit->toolTip() != text))
                out << QString("%1 shows \"%2\" from character %3 with the tooltip \"%4\"")
                           .arg(nameOf(c), text)
                           .arg(edit->cursorPosition())
                           .arg(edit->toolTip());
        } else if (auto *grid = qobject_cast<QTableView *>(c); grid && grid->model()) {
            const QAbstractItemView *view = grid;
            const QAbstractItemModel *m = grid->model();
            // A grid that stretches its last column to its edge is laid out to show every column.
            if (grid->horizontalHeader()->stretchLastSection() && grid->horizontalHeader()->length() > grid->viewport()->width())
                out << QString("%1's columns take %2 px of its %3").arg(nameOf(c)).arg(grid->horizontalHeader()->length()).arg(grid->viewport()->width());
            for (int col = 0; col < m->columnCount(); ++col) {
                if (grid->isColumnHidden(col) || grid->columnWidth(col) == 0)
                    continue;
                const int want = qMax(grid->horizontalHeader()->sectionSizeHint(col), view->sizeHintForColumn(col));
                if (grid->columnWidth(col) < want)
                    out << QString("%1 column %2 \"%3\" has %4 px for %5")
                               .arg(nameOf(c))
                               .arg(col)
                               .arg(m->headerData(col, Qt::Horizontal).toString())
                               .arg(grid->columnWidth(col))
                               .arg(want);
                for (int row = 0; row < m->rowCount(); ++row) {
                    const QModelIndex i = m->index(row, col);
                    const QVariant text = i.data();
                    const int align = i.data(Qt::TextAlignmentRole).toInt();
                    if (text.typeId() == QMetaType::QString && !text.toString().isEmpty() &&
                        !looksLikeNumber(text.toString()) && (align & Qt::AlignRight)) {
                        out << QString("%1 column %2 \"%3\" right-aligns the text \"%4\"")
                                   .arg(nameOf(c))
                                   .arg(col)
                                   .arg(m->headerData(col, Qt::Horizontal).toString())
                                   .arg(text.toString());
                        break;
                    }
                }
            }
        }
    }
    if (auto *d = qobject_cast<QDialog *>(window)) {
        const Qt::WindowFlags f = d->windowFlags();
        const Qt::WindowFlags asked = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if ((f & asked) != asked || (f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
            out << QString("the dialog's frame asks for %1").arg(int(f), 0, 16);
        if ((f & Qt::MSWindowsFixedSizeDialogHint) && d->minimumSize() != d->maximumSize())
            out << "the fixed-size dialog can be resized";
    }
    return out;
}

// The prompt of the walk: every dialog is checked as it opens and closed again; messages are
// answered so that nothing is changed; no file is chosen.
class WalkPrompt : public ScriptedPrompt {
public:
    std::function<void(QDialog *)> opened;
    QStringList messages;
    Button message(QWidget *, const QString &, const QString &text, Icon, Buttons buttons, Button) override
    {
        messages << text;
        for (Button b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
            if (buttons.testFlag(b))
                return b;
        return QMessageBox::NoButton;
    }
    // Qt's own file dialog, chosen nothing in unless the walk gives a file.
    int fileDialogs = 0;
    QString fileToOpen;
    QString openFileName(QWidget *, const QString &, const QString &, const QString &, const QString &) override
    {
        ++fileDialogs;
        return fileToOpen;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        ++fileDialogs;
        return {};
    }
    QString saveFileNameAndFilter(QWidget *, const QString &, const QString &, const QString &, int *chosen) override
    {
        ++fileDialogs;
        if (chosen)
            *chosen = -1;
        return {};
    }
    bool openExternal(const QString &) override { return false; }
    int runModal(QDialog *dialog) override
    {
        dialog->show();
        opened(dialog);
        dialog->hide();
        return QDialog::Rejected;
    }
};

const documenttest::Line kLine{"HP000123", "内六角扳手套装（九件）不锈钢", "二号库（东区）", "2", "128.5", "1", "10",
                                "套", "箱", "1.5-10mm 九件套"};

// The buttons of a menu window whose dialogs are opened too (by object name, or by caption for a
// button without one), by the window's object name: new and edit dialogs, pickers, importers.
const QMap<QString, QStringList> &dialogButtons()
{
    static const QMap<QString, QStringList> buttons{
        {"frmCangKu", {"新建", "修改", "高级查询"}},
        {"frmCustom", {"SpeedButton7", "SpeedButton8"}},
        {"frmWangLaiDanWei", {"SpeedButton1", "SpeedButton2"}},
        {"frmDuty", {"SpeedButton49", "SpeedButton50"}},
        {"frmUser", {"SpeedButton1", "SpeedButton2"}},
        {"frmPuch", {"SpeedButton1", "SpeedButton2", "SpeedButton3"}},
        {"frmPuchAud", {"SpeedButtonnew", "SpeedButtonMdf", "SpeedButton1"}},
        {"frmPuStore", {"SpeedButton1", "SpeedButton3", "SpeedButton6"}},
        {"frmCaiGouTui", {"SpeedButton1", "SpeedButton4", "SpeedButton6"}},
        {"frmJinTuiAud", {"SpeedButton2", "SpeedButton6"}},
        {"frmSaleBilling", {"SpeedButton1", "SpeedButton2", "SpeedButton12"}},
        {"frmSaleQuote", {"SpeedButton6"}},
        {"frmDiaobo", {"SpeedButton9", "SpeedButton10", "SpeedButton12"}},
        {"frmHuoDiao", {"SpeedButton1", "SpeedButton12"}},
        {"frmHuoPinDiao", {"SpeedButton1", "SpeedButton12"}},
        {"frmtongji", {"SpeedButton3"}},
        {"frmMingOutIn", {"SpeedButton3"}},
    };
    return buttons;
}

QAbstractButton *buttonOf(QWidget *window, const QString &nameOrCaption)
{
    if (auto *b = window->findChild<QAbstractButton *>(nameOrCaption))
        return b;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->text() == nameOrCaption)
            return b;
    return nullptr;
}

// A goods line in an entry window, as the goods picker hands it over.
void takeALine(QWidget *window)
{
    auto *entry = dynamic_cast<EntryWindow *>(window);
    if (!entry)
        return;
    documenttest::stage(kLine);
    entry->onWindowMessage(WM_FIT_CHOSEN);
}

// A window shown with what an operator gives it first, where it shows more then: the import
// window with a workbook and its mapping.
void fill(QWidget *window, WalkPrompt &p)
{
    if (window->objectName() == "frmExcelInto") {
        static QTemporaryDir dir;
        // In a folder of a long name, as shops keep them: the path is longer than its box.
        const QString folder = dir.filePath("各门店二〇二六年三月盘点后汇总的货品资料（导入前请核对）");
        QVERIFY(QDir().mkpath(folder));
        const QString book = folder + "/货品资料（二〇二六年三月盘点后）.xlsx";
        QVariantList titles{QString("序号（自动编号，不导入）")};
        for (const QString &c : importColumns(ImportKind::Goods))
            titles << c;
        QVERIFY(writeXlsxBook(book, {{"货品资料", {titles}}}));
        p.fileToOpen = book;
        buttonOf(window, "SpeedButton1")->click();
        p.fileToOpen.clear();
        buttonOf(window, "RadioButton3")->click();
        buttonOf(window, "SpeedButton2")->click();
    }
}

// Names as long as a shop's records hold them: a customer, its address, a goods item and a
// supplier of 30 characters, a company of 14.
const QString kLongCustomer = QStringLiteral("北京华信建设工程机械设备租赁服务有限责任公司华北大区分公司一");
const QString kLongAddress = QStringLiteral("北京市朝阳区建国路八十八号现代城写字楼A座二十三层2301室");
const QString kLongGoods = QStringLiteral("内六角扳手套装九件不锈钢加长球头公制英制两用组合工具箱红色");
const QString kLongCompany = QStringLiteral("杭州西湖五金机电设备有限公司");
const QString kLongSupplier = QStringLiteral("上海华东五金机电设备进出口贸易有限责任公司浦东新区第二分公司");

// Long names as real shops have them, in every table the windows list.
void fillWithLongNames(TestDb &t)
{
    t.exec("insert into 员工目录(部门,工号,姓名,技术员,仓库管理员,业务员,回访员,领料员,报价员,开票员,发货员,复核员,送货员,验收员,收货员,销售员) "
           "values('BM01.生产一车间','001','张三丰',true,true,true,true,true,true,true,true,true,true,true,true,true)");
    t.exec("insert into 员工目录(部门,工号,姓名,技术员,仓库管理员,业务员,回访员,领料员,报价员,开票员,发货员,复核员,送货员,验收员,收货员,销售员) "
           "values('BM01.生产一车间','002','欧阳娜娜',true,true,true,true,true,true,true,true,true,true,true,true,true)");
    t.exec("insert into 部门资料(部门编号,部门名称,联系电话,职能) values('BM01','生产一车间（装配）','021-62345678','装配与包装')");
    t.exec("insert into 往来单位(ID,单位名称,联系人,联系电话,地址,Email,QQ,采购供应商) values('S1','上海五金机电设备有限公司','欧阳娜娜',"
           "'021-62345678','上海市闵行区七宝镇漕宝路1688号','sales@wujin-jidian.com.cn','1234567890',true)");
    t.exec("insert into 客户目录(客户编号,客户名称,联系人,联系电话,地址,Email) values('KH0001','杭州西湖汽车维修服务有限公司','张三丰',"
           "'0571-87654321','浙江省杭州市西湖区文三路478号华星时代广场','service@xihu-auto.com.cn')");
    for (const char *place : {"正常仓", "二号库（东区）"})
        t.exec("insert into 仓位目录(仓位) values(?)", {QString::fromUtf8(place)});
    t.exec("insert into 单位(单位名称) values('套')");
    t.exec("update 基本信息 set 公司名称=?", {kLongCompany});
    t.exec("insert into 客户地域(地域) values('华东地区（江浙沪）')");
    t.exec("insert into 类别目录(流水号,类别,父项,级别) values('0001','五金工具','全部','1')");
    t.exec("insert into 货品目录(ID,编号,名称,规格,类别,单位,辅助单位,进货价,出货价,仓位,条码,库存,供应商,换算比率) "
           "values('G1','HP000123','内六角扳手套装（九件）不锈钢','1.5-10mm 九件套','五金工具','套','箱',128.5,168,'正常仓',"
           "'6901234567892',36,'S1.上海五金机电设备有限公司',10)");
}

// A purchase order and a purchase return waiting for their audit.
void addPendingDocuments(TestDb &t)
{
    GoodsLineGrid grid;
    G.gRepFit.TargetRow = 0;
    documenttest::fill(grid, {kLine});
    PurchaseOrders orders(t.conn());
    OrderHeader h;
    h.date = "2026-03-01";
    h.supplier = "S1.上海五金机电设备有限公司";
    h.manager = "002.欧阳娜娜";
    h.memo = "季度备货（五金工具）";
    orders.save(h, savedLines(grid));
    G.gRepFit.TargetRow = 0;
}

QString g_pictures;

void keepPicture(QWidget *window, const QString &name)
{
    if (g_pictures.isEmpty())
        return;
    QDir().mkpath(g_pictures);
    window->grab().save(QDir(g_pictures).filePath(QString(name).replace('/', '_') + ".png"));
}

// The fonts a C session and a Chinese session pick for the interface.
QFont cSessionFont()
{
    QFont c = QApplication::font();
    c.setFamilies({"DejaVu Sans", "WenQuanYi Micro Hei"});
    return c;
}
QFont chineseSessionFont()
{
    QFont zh = QApplication::font();
    zh.setFamilies({"Noto Sans CJK SC"});
    return zh;
}

// The wider of the two on the texts the windows show.
QFont widerInterfaceFont()
{
    const QFont c = cSessionFont();
    const QFont zh = chineseSessionFont();
    const QString sample = "001.张三丰 2026-03-07 S1.上海五金机电设备有限公司 6901234567892 WWWW-260307-001";
    return QFontMetrics(c).horizontalAdvance(sample) >= QFontMetrics(zh).horizontalAdvance(sample) ? c : zh;
}

void fillWithLongestNames(TestDb &t)
{
    t.exec("insert into 客户目录(客户编号,客户名称,联系人,联系电话,地址,客户折扣) values('KH0002',?,'欧阳娜娜',"
           "'010-87654321',?,'1')",
           {kLongCustomer, kLongAddress});
    t.exec("insert into 货品目录(ID,编号,名称,规格,类别,单位,辅助单位,进货价,出货价,仓位,库存,换算比率) "
           "values('G2','HP000456',?,'1.5-10mm','五金工具','套','箱',128.5,168,'正常仓',36,10)",
           {kLongGoods});
    t.exec("update 基本信息 set 公司名称=?", {kLongCompany});
    t.exec("insert into 往来单位(ID,单位名称,采购供应商) values('DW0002',?,true)", {kLongSupplier});
}

// The long customer and goods line picked into an entry window: the customer through the
// customer picker of the sales bill, the line as the goods picker hands it over.
void pickLongNames(QWidget *window)
{
    auto *entry = dynamic_cast<EntryWindow *>(window);
    if (!entry)
        return;
    if (window->objectName() == "frmSaleBilling") {
        TfrmChooseCustom picker(window);
        picker.FormShow();
        picker.dbGrid1DblClick();
    }
    // The purchase windows' supplier, through the supplier picker in the mode each opens it in.
    const QMap<QString, int> supplierModes{{"frmPuch", 0}, {"frmCaiGouTui", 1}, {"frmPuStore", 2}};
    if (supplierModes.contains(window->objectName())) {
        G.gGysMode = supplierModes.value(window->objectName());
        TfrmChooseGYS picker(window);
        picker.FormShow();
        picker.DBGrid1DblClick();
    }
    documenttest::stage({"HP000456", kLongGoods, "正常仓", "2", "128.5", "1", "10", "套", "箱", "1.5-10mm"});
    entry->onWindowMessage(WM_FIT_CHOSEN);
}

bool holdsLongName(const QString &text)
{
    for (const QString &name : {kLongCustomer, kLongAddress, kLongGoods, kLongCompany, kLongSupplier})
        if (text.contains(name))
            return true;
    return false;
}

// How `window` shows the long names: a field shows its text from the beginning and, where its
// text is cut, its whole text as tooltip and as much width as the window gives (it grows with
// a window that may grow); captions and grid cells show them whole.
QStringList longNameFaults(QWidget *window)
{
    QCoreApplication::processEvents();
    // Drawn once, as the operator sees it: a field scrolls its text as it paints.
    (void)window->grab();
    QStringList out;
    QHash<QLineEdit *, int> cut;
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(window) || !holdsLongName(e->text()))
            continue;
        QWidget *field = qobject_cast<QComboBox *>(e->parentWidget()) ? e->parentWidget() : e;
        const QString text = e->text();
        if (e->cursorPosition() != 0 || e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() < 0)
            out << QString("%1 shows \"%2\" from character %3").arg(nameOf(field), text).arg(e->cursorPosition());
        if (e->fontMetrics().horizontalAdvance(text) <= textRoom(e))
            continue;
        cut.insert(e, field->width());
        if (e->toolTip() != text)
            out << QString("%1 cuts \"%2\" with the tooltip \"%3\"").arg(nameOf(field), text, e->toolTip());
        if (field->width() >= field->maximumWidth() || !(field->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag))
            out << QString("%1 cuts \"%2\" held to %3 px").arg(nameOf(field), text).arg(field->width());
    }
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->isVisibleTo(window) && holdsLongName(l->text()) && l->width() < l->minimumSizeHint().width())
            out << QString("%1 has %2 px for %3").arg(nameOf(l)).arg(l->width()).arg(l->minimumSizeHint().width());
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        if (!grid->isVisibleTo(window) || !grid->model())
            continue;
        const QAbstractItemView *view = grid;
        const QAbstractItemModel *m = grid->model();
        for (int row = 0; row < m->rowCount(); ++row)
            for (int col = 0; col < m->columnCount(); ++col)
                if (!grid->isColumnHidden(col) && holdsLongName(m->index(row, col).data().toString()) &&
                    grid->columnWidth(col) < view->sizeHintForColumn(col))
                    out << QString("%1 column %2 has %3 px for \"%4\"")
                               .arg(nameOf(grid))
                               .arg(col)
                               .arg(grid->columnWidth(col))
                               .arg(m->index(row, col).data().toString());
    }
    // A window the operator may widen gives a cut field the room it gains.
    if (!cut.isEmpty() && window->minimumSize() != window->maximumSize() && window->maximumWidth() > window->width() + 200) {
        const QSize was = window->size();
        window->resize(was.width() + 200, was.height());
        QCoreApplication::processEvents();
        for (auto it = cut.cbegin(); it != cut.cend(); ++it) {
            QWidget *field = qobject_cast<QComboBox *>(it.key()->parentWidget()) ? it.key()->parentWidget() : it.key();
            if (field->width() <= it.value())
                out << QString("%1 stays %2 px in a window 200 px wider").arg(nameOf(field)).arg(it.value());
            else if (it.key()->fontMetrics().horizontalAdvance(it.key()->text()) <= textRoom(it.key()) && !it.key()->toolTip().isEmpty())
                out << QString("%1 keeps its tooltip with its text whole").arg(nameOf(field));
        }
        window->resize(was);
        QCoreApplication::processEvents();
    }
    return out;
}

// The declared length of each text column of `table`, by its name in the schema (PostgreSQL
// reports the unquoted ID as id). A TEXT column, declared without one, takes the 200 characters
// of the VARCHAR(200) columns it feeds (a category, a company's business).
QHash<QString, int> textLengths(TestDb &t, const QString &table)
{
    constexpr int kUndeclared = 200;
    static const QRegularExpression varchar("^\\s*(?:varchar|character varying)\\s*\\(\\s*(\\d+)\\s*\\)",
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringList rows =
        TestDb::isPostgres()
            ? t.rowTexts("select column_name, data_type, coalesce(character_maximum_length, 0) "
                         "from information_schema.columns where table_name = ?",
                         {table})
            : t.rowTexts("select name, type, 0 from pragma_table_info(?)", {table});
    QHash<QString, int> out;
    for (const QString &row : rows) {
        QString name = row.section('|', 0, 0);
        if (name == "id")
            name = "ID";
        const QString type = row.section('|', 1, 1).toLower();
        int n = row.section('|', 2, 2).toInt();
        if (type == "text")
            n = kUndeclared;
        else if (const auto m = varchar.match(type); m.hasMatch())
            n = m.captured(1).toInt();
        if (n > 0)
            out.insert(name, n);
    }
    return out;
}

// A text of `n` characters, of the widest characters the windows show, starting with `what`
// so that each column's text is told apart.
QString fullText(const QString &what, int n)
{
    return (what + QStringLiteral("：") + QStringLiteral("华东五金机电设备有限公司").repeated(n / 12 + 1)).left(n);
}

int lengthOf(TestDb &t, const QString &table, const QString &column) { return textLengths(t, table).value(column); }

// The text column `column` of `table` at its declared length.
QString fullColumn(TestDb &t, const QString &table, const QString &column)
{
    return fullText(column, lengthOf(t, table, column));
}

// A row of `table` whose every text column holds as many characters as it is declared to hold,
// but for the columns `given`.
void insertAtFullLength(TestDb &t, const QString &table, const QVariantMap &given)
{
    QStringList columns;
    QVariantList values;
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        columns << it.key();
        values << it.value();
    }
    const QHash<QString, int> lengths = textLengths(t, table);
    for (auto it = lengths.cbegin(); it != lengths.cend(); ++it)
        if (!given.contains(it.key())) {
            columns << it.key();
            values << fullText(it.key(), it.value());
        }
    t.exec(QString("insert into %1(%2) values(%3)")
               .arg(table, columns.join(','), QStringList(columns.size(), "?").join(',')),
           values);
}

// The goods row into G.gRepFit as the goods picker hands it over: read anew by its 流水号.
void stageFullGoodsRow(TestDb &t)
{
    const QStringList row = t.rowTexts("select 流水号, 编号, 名称, 库存 from 货品目录 where ID = 'G1'").value(0).split('|');
    const PickedRow picked{row.value(0), row.value(1), row.value(2), row.value(3)};
    const std::optional<GoodsRowTexts> texts = readGoodsRow(t.conn(), picked.rowNo.toLongLong());
    QVERIFY(texts);
    QVERIFY(handOverLine(stageLine(G.gRepFit, picked, *texts, kPurchasePrice), G.gRepFit));
}

// A department, a member of staff of it standing in every role, a supplier, a customer, a
// place, a unit, a region, a category, a goods row of them and the company, every text of them
// at its column's full length, but for the codes the program gives (a supplier's, a customer's,
// a goods row's ID, a category's place in the tree) and the columns that name another row, which
// name it as the program writes it, cut to their own length. A purchase order of the goods row
// waits for its audit.
void fillAtFullLength(TestDb &t)
{
    const QString department = fullColumn(t, "部门资料", "部门编号") + '.' + fullColumn(t, "部门资料", "部门名称");
    insertAtFullLength(t, "部门资料", {});
    QVariantMap staff{{"部门", department.left(lengthOf(t, "员工目录", "部门"))}};
    for (int r = 0; r < kStaffRoleCount; ++r)
        staff.insert(staffRoleSql(StaffRole(r)), true);
    insertAtFullLength(t, "员工目录", staff);
    insertAtFullLength(t, "往来单位", {{"ID", "DW0001"}, {"采购供应商", true}});
    insertAtFullLength(t, "客户目录", {{"客户编号", "KH0001"}, {"客户折扣", 1}});
    insertAtFullLength(t, "仓位目录", {});
    insertAtFullLength(t, "单位", {});
    insertAtFullLength(t, "客户地域", {});
    insertAtFullLength(t, "类别目录", {{"流水号", "0001"}, {"父项", "全部"}, {"级别", "1"}});
    const QString supplier = "DW0001." + fullColumn(t, "往来单位", "单位名称");
    insertAtFullLength(t, "货品目录",
                       {{"ID", "G1"}, {"类别", fullColumn(t, "类别目录", "类别")}, {"单位", fullColumn(t, "单位", "单位名称")},
                        {"辅助单位", fullColumn(t, "单位", "单位名称")}, {"仓位", fullColumn(t, "仓位目录", "仓位")},
                        {"供应商", supplier.left(lengthOf(t, "货品目录", "供应商"))}, {"盘点库存", "0"},
                        {"进货价", 128.5}, {"出货价", 168}, {"库存", 36}, {"换算比率", 10}});
    QStringList company;
    QVariantList values;
    for (const auto &[column, n] : textLengths(t, "基本信息").asKeyValueRange())
        if (column != "用户数") {
            company << column + "=?";
            values << fullText(column, n);
        }
    t.exec("update 基本信息 set " + company.join(','), values);

    GoodsLineGrid grid;
    G.gRepFit.TargetRow = 0;
    stageFullGoodsRow(t);
    grid.take(G.gRepFit);
    PurchaseOrders orders(t.conn());
    OrderHeader h;
    h.date = "2026-03-01";
    h.supplier = supplier.left(lengthOf(t, "采购订单", "供应商"));
    h.manager = (fullColumn(t, "员工目录", "工号") + '.' + fullColumn(t, "员工目录", "姓名")).left(lengthOf(t, "采购订单", "负责人"));
    h.memo = fullText("备注", 200);
    orders.save(h, savedLines(grid));
    G.gRepFit.TargetRow = 0;
}

// The goods row picked into an entry window, which opens the line editor on it.
void pickFullGoodsRow(TestDb &t, QWidget *window)
{
    auto *entry = dynamic_cast<EntryWindow *>(window);
    if (!entry)
        return;
    stageFullGoodsRow(t);
    entry->onWindowMessage(WM_FIT_CHOSEN);
}

// The texts of the goods row the line editor shows.
QStringList fullGoodsTexts(TestDb &t)
{
    return t.rowTexts("select 编号, 名称, 规格, 单位, 辅助单位, 条码, 仓位, 供应商, 类别 from 货品目录 where ID = 'G1'")
        .value(0)
        .split('|');
}

// Where `window` (a top-level window, or a window in the main window's workspace) and the
// buttons it shows leave the screen's free area, the window's frame included.
QStringList offTheScreen(QWidget *window)
{
    QCoreApplication::processEvents();
    QStringList out;
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const auto place = [](const QRect &r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QWidget *top = window->window();
    if (!room.contains(top->frameGeometry()))
        out << QString("the frame of %1 at %2 leaves the screen's free area %3")
                   .arg(nameOf(top), place(top->frameGeometry()), place(room));
    // A window of the workspace, within the workspace's view.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()); sub && sub->parentWidget() &&
                                                                              !sub->parentWidget()->rect().contains(sub->geometry()))
        out << QString("the window at %1 leaves the workspace's %2")
                   .arg(place(sub->geometry()), place(sub->parentWidget()->rect()));
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(window) || b->window() != top || partOfAControl(b, window))
            continue;
        const QRect inWindow(b->mapTo(window, QPoint(0, 0)), b->size());
        const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!window->rect().contains(inWindow) || !room.contains(onScreen))
            out << QString("%1 at %2 on the screen lies outside the window (%3x%4) or the screen's free area")
                       .arg(nameOf(b), place(onScreen))
                       .arg(window->width())
                       .arg(window->height());
    }
    return out;
}

// The labels of `window` that show one of `texts`: each shows it from its start and, where it
// is cut, whole as its tooltip.
QStringList labelsFromStart(QWidget *window, const QStringList &texts)
{
    QStringList out;
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(window) || l->text().isEmpty() || !texts.contains(l->text()))
            continue;
        const QRect ink = inkOf(l);
        if (ink.left() < 0)
            out << QString("%1 draws its text from x %2").arg(nameOf(l).left(40)).arg(ink.left());
        if (ink.right() >= l->width() && QString(l->toolTip()).remove('\n') != l->text())
            out << QString("%1 cuts its text in %2 px with the tooltip \"%3\"")
                       .arg(nameOf(l).left(40))
                       .arg(l->width())
                       .arg(l->toolTip().left(40));
    }
    return out;
}

// The tooltip the pointer resting on `at` in `widget` brings up, as the operator sees it: it shows
// `text` whole (in lines, where it is long), within the screen's free area.
QStringList tipFaults(QWidget *widget, const QPoint &at, const QString &text, const QString &what)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 60000))
        return {"an earlier tooltip stays"};
    // Through the window system: the pointer comes over the widget's window and rests on `at`.
    QWindow *window = widget->window()->windowHandle();
    for (const QPoint &to : {at - QPoint(1, 0), at})
        QTest::mouseMove(window, window->mapFromGlobal(widget->mapToGlobal(to)));
    QWidget *tip = nullptr;
    const auto shown = [&tip] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::ToolTip && w->isVisible())
                tip = w;
        return tip != nullptr;
    };
    if (!QTest::qWaitFor(shown, 60000))
        return {what + " brings up no tooltip"};
    QStringList out;
    if (QString(QToolTip::text()).remove('\n') != text)
        out << QString("%1's tooltip is \"%2\"").arg(what, QToolTip::text());
    const QRect room = widget->screen()->availableGeometry();
    const QRect frame = tip->frameGeometry();
    if (!room.contains(frame))
        out << QString("%1's tooltip at %2,%3 %4x%5 leaves the screen's free area")
                   .arg(what)
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height());
    QToolTip::hideText();
    return out;
}

// The main window shown to admin with every right, as a test over its own database opens it.
std::unique_ptr<TfrmMain> mainWindowAsAdmin()
{
    G = AppGlobals{};
    G.gPrivileges.fill("True");
    G.gCurrentUser = "admin";
    auto main = std::make_unique<TfrmMain>();
    main->show();
    // Not the start-up a shown main window queues: the test has its database.
    QCoreApplication::removePostedEvents(main.get(), QEvent::MetaCall);
    return main;
}

// Opens the menu entry `item` as the operator does, over a main window, then the dialogs the
// buttons of the window it opens open (dialogButtons()) and the windows those buttons show beside
// their own; `check` sees each window as it opens, under its path; a button missing is a fault.
// Returns how many windows, file dialogs and messages came up.
int walkMenuEntry(const QString &item, QStringList &faults,
                  const std::function<void(QWidget *, const QString &, WalkPrompt &)> &check)
{
    const std::unique_ptr<TfrmMain> main = mainWindowAsAdmin();
    WalkPrompt p;
    int seen = 0;
    int depth = 0;
    std::function<void(QWidget *, const QString &)> visit = [&](QWidget *window, const QString &path) {
        ++seen;
        check(window, path, p);
        // The dialogs the menu window's buttons open; theirs are left closed.
        if (depth > 0)
            return;
        ++depth;
        for (const QString &button : dialogButtons().value(window->objectName())) {
            QAbstractButton *b = buttonOf(window, button);
            if (!b) {
                faults << path + ": no button " + button;
                continue;
            }
            const QWidgetList before = QApplication::topLevelWidgets();
            b->click();
            // A window the button shows beside its own, not modal.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && !qobject_cast<QMenu *>(w)) {
                    visit(w, path + '/' + w->objectName());
                    w->close();
                }
        }
        --depth;
    };
    p.opened = [&](QDialog *d) {
        // The start-up's server settings are no window of the entry.
        if (d->objectName() != "frmServer" || item == "FileSaveAsItem")
            visit(d, item + '/' + d->objectName());
    };
    menuHandler(item)();
    if (QMdiSubWindow *sub = main->workspace()->activeSubWindow())
        visit(sub->widget(), item + '/' + sub->widget()->objectName());
    for (QMdiSubWindow *sub : main->workspace()->subWindowList())
        sub->close();
    return seen + p.fileDialogs + int(p.messages.size());
}

// The prompt of a save over the full-length records: the entry window the menu entry opens is
// handed to `entered`; each picker its "..." buttons open takes a double click on a row of its
// list (the first, the next one when it opens again in the same window), other dialogs are
// closed; questions are answered yes, messages written down.
class SavePrompt : public ScriptedPrompt {
public:
    std::function<void(QDialog *)> entered;
    QStringList messages;
    QStringList unpicked; // pickers that handed nothing over
    Button message(QWidget *, const QString &, const QString &text, Icon, Buttons buttons, Button) override
    {
        messages << text;
        return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    int runModal(QDialog *dialog) override
    {
        dialog->show();
        if (dynamic_cast<EntryWindow *>(dialog)) {
            entered(dialog);
        } else if (const QString picker = QString::fromLatin1(dialog->metaObject()->className()).section("::", -1);
                   kPickers.contains(picker)) {
            QTableView *list = nullptr;
            for (QTableView *v : dialog->findChildren<QTableView *>())
                if (!list && v->isVisible() && v->model() && v->model()->rowCount() > 0)
                    list = v;
            if (list && QTest::qWaitForWindowExposed(dialog)) {
                const int row = m_opened[picker]++ % list->model()->rowCount();
                // On a column it shows: the first may be hidden.
                QRect at;
                for (int col = 0; at.isEmpty() && col < list->model()->columnCount(); ++col)
                    at = list->visualRect(list->model()->index(row, col));
                // A double click: a click, then the second press.
                const QPoint point = at.intersected(list->viewport()->rect()).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
            }
            if (dialog->result() != QDialog::Accepted)
                unpicked << picker;
        }
        dialog->hide();
        return dialog->result();
    }

private:
    inline static const QStringList kPickers{"TfrmDuty", "TfrmYuanGongMuLu", "TfrmChooseGYS", "TfrmChooseCustom",
                                             "TfrmCamgWei"};
    QHash<QString, int> m_opened;
};

// Every text the tables hold, as often as it is stored.
QStringList storedTexts(TestDb &t)
{
    QStringList out;
    for (const QString &table : Schema::tableNames())
        for (const QString &row : t.rowTexts(QString("select * from %1").arg(table)))
            out += row.split('|');
    return out;
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setUpApplication(*qApp);
        InitReportPrinter(std::make_unique<TfrNoPrinters>());
        registerSubsystems();
        QApplication::setFont(qEnvironmentVariableIsSet("ORV_WINDOW_FONT")
                                  ? QFont(qEnvironmentVariable("ORV_WINDOW_FONT"), QApplication::font().pointSize())
                                  : widerInterfaceFont());
        g_pictures = qEnvironmentVariable("ORV_WINDOW_PICTURES");
    }

    void everyMenuWindow_data()
    {
        QTest::addColumn<QString>("item");
        for (const MenuItemDef &d : menuTree())
            if (!d.submenu && d.caption != "-" && d.name != "FileExitItem" && menuHandler(d.name))
                QTest::newRow(qPrintable(d.name + ' ' + d.caption)) << d.name;
    }

    void everyMenuWindow()
    {
        QFETCH(QString, item);
        TestDb t;
        fillWithLongNames(t);
        addPendingDocuments(t);
        QStringList faults;
        const int opened = walkMenuEntry(item, faults, [&](QWidget *window, const QString &path, WalkPrompt &p) {
            takeALine(window);
            fill(window, p);
            for (const QString &f : unreadable(window))
                faults << path + ": " + f;
            keepPicture(window, path);
            if (qEnvironmentVariableIsSet("ORV_DUMP_BUTTONS"))
                for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
                    if (b->isVisibleTo(window) && !b->objectName().isEmpty())
                        qInfo("BTN %s %s %s", qPrintable(path), qPrintable(b->objectName()), qPrintable(b->text()));
        });
        QVERIFY2(opened > 0, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
    }

    void withinTheScreen_data() { everyMenuWindow_data(); }
    // The same windows and dialogs over records whose every text column holds as many characters
    // as it is declared to hold (货品信息 opened from each entry window over such a goods row),
    // on the screen the test runs on (1600 × 1000, and 1280 × 800 in an entry of its own): each
    // lies within the screen's free area, frame and all, every button it shows within the
    // window and the screen; the line editor shows the goods row's texts from their start, each
    // whole as its tooltip where it is cut.
    void withinTheScreen()
    {
        QFETCH(QString, item);
        TestDb t;
        fillAtFullLength(t);
        QStringList faults;
        const int opened = walkMenuEntry(item, faults, [&](QWidget *window, const QString &path, WalkPrompt &) {
            pickFullGoodsRow(t, window);
            for (const QString &f : offTheScreen(window))
                faults << path + ": " + f;
            if (window->objectName() == "frmMdf")
                for (const QString &f : labelsFromStart(window, fullGoodsTexts(t)))
                    faults << path + ": " + f;
            keepPicture(window, "full/" + path);
        });
        QVERIFY2(opened > 0, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
    }

    // 采购审核 over the order of the full-length fixture: after 修改 of its line and 确定 in
    // 货品信息, the window lists its orders again; 供应商 and 负责人, cut, show from their start,
    // whole as their tooltips.
    void auditFieldsFromTheirStart()
    {
        TestDb t;
        fillAtFullLength(t);
        const std::unique_ptr<TfrmMain> main = mainWindowAsAdmin();
        menuHandler("WindowTileItem")();
        QMdiSubWindow *sub = main->workspace()->activeSubWindow();
        QVERIFY(sub);
        QWidget *audit = sub->widget();
        auto *lines = audit->findChild<QTableView *>("DBGrid2");
        QVERIFY(lines && lines->model()->rowCount() > 0);
        const QModelIndex goodsNo = lines->model()->index(0, lines->horizontalHeader()->logicalIndexAt(0));
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(goodsNo).center());
        ScriptedPrompt p;
        p.expectModal([](QDialog *d) {
            QTest::mouseClick(d->findChild<QPushButton *>("Button1"), Qt::LeftButton);
            return d->result();
        });
        QTest::mouseClick(audit->findChild<QToolButton *>("SpeedButtonMdf"), Qt::LeftButton);
        QVERIFY(p.verifyDone());
        const QString supplier = t.rowTexts("select 供应商 from 采购订单").value(0);
        const QString manager = t.rowTexts("select 负责人 from 采购订单").value(0);
        // Drawn once, as the operator sees it: a field scrolls its text as it paints.
        (void)audit->grab();
        QStringList faults;
        for (const auto &[name, text] : {std::pair<QString, QString>{"EditGongMan", supplier}, {"ComboBoxman", manager}}) {
            QWidget *field = audit->findChild<QWidget *>(name);
            QVERIFY(field);
            auto *combo = qobject_cast<QComboBox *>(field);
            QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(field);
            QCOMPARE(edit->text(), text);
            QVERIFY2(edit->fontMetrics().horizontalAdvance(text) > textRoom(edit), qPrintable(name + " is not cut"));
            if (edit->cursorPosition() != 0 || edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() < 0)
                faults << QString("%1 shows its text from character %2").arg(name).arg(edit->cursorPosition());
            if (edit->toolTip().remove('\n') != text)
                faults << QString("%1's tooltip is \"%2\"").arg(name, edit->toolTip());
        }
        sub->close();
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
    }

    // 采购订货's 负责人 lists the member of staff of the full-length fixture, 工号.姓名 wider than
    // the screen: its list, opened by a click on its arrow, lies within the screen and draws the
    // entry from its start; the pointer resting on the entry brings up the whole entry as its
    // tooltip, within the screen.
    void staffListWithinTheScreen()
    {
        TestDb t;
        fillAtFullLength(t);
        const QString entry = fullColumn(t, "员工目录", "工号") + '.' + fullColumn(t, "员工目录", "姓名");
        const std::unique_ptr<TfrmMain> main = mainWindowAsAdmin();
        ScriptedPrompt p;
        QStringList faults;
        p.expectModal([&](QDialog *d) {
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d))
                faults << "采购订货 is not active";
            auto *combo = d->findChild<QComboBox *>("ComboBox2");
            if (!combo) {
                faults << "no ComboBox2";
                return int(QDialog::Rejected);
            }
            openList(combo);
            QAbstractItemView *list = combo->view();
            const int row = combo->findText(entry);
            if (!list->isVisible() || row < 0) {
                faults << QString("the list (shown: %1) lacks the entry").arg(list->isVisible());
                combo->hidePopup();
                return int(QDialog::Rejected);
            }
            const QRect shown(list->mapToGlobal(QPoint(0, 0)), list->size());
            if (!combo->screen()->availableGeometry().contains(shown))
                faults << QString("the list at %1,%2 %3x%4 leaves the screen")
                              .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
            // The entry as far as the list shows it (its row reaches as far as the entry's text).
            const QRect at = list->visualRect(combo->model()->index(row, combo->modelColumn())).intersected(list->viewport()->rect());
            // What the list draws of the entry in the room it has.
            const QString drawn = list->fontMetrics().elidedText(entry, list->textElideMode(), at.width());
            if (!drawn.endsWith(QChar(0x2026)) || !entry.startsWith(drawn.chopped(1)))
                faults << "the list draws the entry as \"" + drawn + '"';
            faults << tipFaults(list->viewport(), at.center(), entry, "the entry");
            combo->hidePopup();
            return int(QDialog::Rejected);
        });
        menuHandler("WindowCascadeItem")();
        QVERIFY(p.verifyDone());
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
    }

    // 货品信息 opened from 验收入库 over the goods row of the full-length fixture, its 规格 of 200
    // Latin letters without a space or of the fixture's Chinese: the pointer resting on each text
    // it cuts brings up the whole text as its tooltip, within the screen.
    void goodsTipsWithinTheScreen_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::newRow("Latin letters") << QString(200, 'W');
        QTest::newRow("Chinese") << QString();
    }
    void goodsTipsWithinTheScreen()
    {
        QFETCH(QString, spec);
        TestDb t;
        fillAtFullLength(t);
        if (!spec.isEmpty())
            t.exec("update 货品目录 set 规格 = ? where ID = 'G1'", {spec});
        const QStringList texts = fullGoodsTexts(t);
        const std::unique_ptr<TfrmMain> main = mainWindowAsAdmin();
        ScriptedPrompt p;
        QStringList faults;
        int cut = 0;
        p.expectModal([&](QDialog *receipt) {
            pickFullGoodsRow(t, receipt);
            return int(QDialog::Rejected);
        });
        p.expectModal([&](QDialog *d) {
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d))
                faults << "货品信息 is not active";
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->isVisible() && texts.contains(l->text()) && !l->toolTip().isEmpty()) {
                    ++cut;
                    faults << tipFaults(l, l->rect().center(), l->text(), l->objectName());
                }
            return int(QDialog::Rejected);
        });
        menuHandler("WindowTileItem2")();
        QVERIFY(p.verifyDone());
        QVERIFY2(cut > 0, "货品信息 cuts none of the goods row's texts");
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
    }

    // Over the same records, each entry window saves a bill, its header filled through its "..."
    // pickers (the receipt issuing its goods to a workshop at once) and a line of the goods row
    // picked: the save is told done, and each long text the header showed (a name of the records,
    // or one the window joined from them, such as 部门编号.部门名称) is stored whole.
    void savesAtFullLength_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QStringList>("messages");
        const QStringList internal{"仓库内部管理成功"};
        for (const char *item : {"N18", "N19", "N21", "N22", "N43", "N44", "N36"})
            QTest::newRow(item) << QString(item) << "BitBtn3" << internal;
        QTest::newRow("N20") << "N20" << "BitBtn1" << QStringList{"货品调拨成功"};
        QTest::newRow("N55") << "N55" << "BitBtn1" << QStringList{"货品调拨成功"};
        QTest::newRow("WindowCascadeItem") << "WindowCascadeItem" << "SpeedButton10"
                                           << QStringList{"您确实开单吗?", "采购单保存成功"};
        QTest::newRow("WindowTileItem2") << "WindowTileItem2" << "SpeedButton12" << QStringList{"采购货品已经入库"};
        QTest::newRow("WindowMinimizeItem") << "WindowMinimizeItem" << "SpeedButton9" << QStringList{"采购退货单保存成功"};
        QTest::newRow("N32") << "N32" << "SpeedButton9" << QStringList{"销售订单保存成功！"};
        QTest::newRow("N34") << "N34" << "SpeedButton9" << QStringList{"销售退货单保存成功！"};
        QTest::newRow("N54") << "N54" << "SpeedButton9" << QStringList{"销售单保存成功！"};
    }

    void savesAtFullLength()
    {
        QFETCH(QString, item);
        QFETCH(QString, save);
        QFETCH(QStringList, messages);
        TestDb t;
        fillAtFullLength(t);
        // A second place, for the warehouse transfer to move the goods to.
        t.exec("insert into 仓位目录(仓位) values(?)", {fullText("调入仓位", lengthOf(t, "仓位目录", "仓位"))});
        const std::unique_ptr<TfrmMain> main = mainWindowAsAdmin();
        SavePrompt p;
        QStringList shown, before;
        bool entered = false;
        p.entered = [&](QDialog *window) {
            entered = true;
            if (auto *issue = buttonOf(window, "直拨车间"))
                issue->click();
            for (QToolButton *b : window->findChildren<QToolButton *>())
                if (b->isVisible() && b->text() == "...")
                    b->click();
            pickFullGoodsRow(t, window);
            for (QLineEdit *e : window->findChildren<QLineEdit *>())
                if (e->isVisible() && e->text().size() >= 100)
                    shown << e->text();
            before = storedTexts(t);
            p.messages.clear();
            QAbstractButton *saveButton = buttonOf(window, save);
            QVERIFY(saveButton);
            saveButton->click();
        };
        menuHandler(item)();
        QVERIFY(entered);
        QVERIFY2(p.unpicked.isEmpty(), qPrintable(p.unpicked.join(", ")));
        QCOMPARE(p.messages, messages);
        QStringList added = storedTexts(t);
        for (const QString &text : std::as_const(before))
            added.removeOne(text);
        QVERIFY(!shown.isEmpty());
        for (const QString &text : std::as_const(shown))
            QVERIFY2(added.contains(text), qPrintable(QString("\"%1…\" (%2 characters) is not stored whole")
                                                         .arg(text.left(20)).arg(text.size())));
    }

    // The longest names, picked or read into the windows that show them, in the fonts of a C
    // and of a Chinese session: the entry windows (and the line editor a picked line opens; the
    // purchase windows' supplier picked too), 客户目录 › 修改, 货品库存 › 修改 and 系统初始化.
    void longNamesFromTheirStart_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("windows");
        const QStringList line{"frmMdf"};
        const struct {
            const char *item, *button, *window;
            bool picksLine;
        } rows[] = {
            {"N54", "", "frmSaleBilling", true},
            {"N32", "", "frmSaleBilling", true},
            {"N34", "", "frmSaleBilling", true},
            {"WindowCascadeItem", "", "frmPuch", true},
            {"WindowTileItem2", "", "frmPuStore", true},
            {"WindowMinimizeItem", "", "frmCaiGouTui", true},
            {"N18", "", "frmDiaobo", true},
            {"N55", "", "frmHuoPinDiao", true},
            {"N20", "", "frmHuoDiao", true},
            {"N7", "SpeedButton8", "frmMdfCustomer", false},
            {"HelpAboutItem", "修改", "frmMdfCang", false},
            {"FileNewItem", "", "frmInit", false},
        };
        for (const auto &[name, font] : {std::pair<const char *, QFont>{"C", cSessionFont()}, {"zh", chineseSessionFont()}})
            for (const auto &r : rows) {
                QStringList windows{r.window};
                if (r.picksLine)
                    windows += line;
                QTest::newRow(qPrintable(QString("%1 %2 %3").arg(name, r.item, r.button)))
                    << font << QString(r.item) << QString(r.button) << windows;
            }
    }

    void longNamesFromTheirStart()
    {
        QFETCH(QFont, font);
        QFETCH(QString, item);
        QFETCH(QString, button);
        QFETCH(QStringList, windows);
        const auto restore = qScopeGuard([before = QApplication::font()] { QApplication::setFont(before); });
        QApplication::setFont(font);
        TestDb t;
        fillWithLongestNames(t);
        const std::unique_ptr<TfrmMain> main = mainWindowAsAdmin();
        WalkPrompt p;
        QStringList faults, seen;
        const auto check = [&](QWidget *window) {
            seen << window->objectName();
            const QString path = item + '/' + window->objectName();
            for (const QString &f : longNameFaults(window))
                faults << path + ": " + f;
            // The goods dialog's ratio box lines up with the fields of its column.
            if (window->objectName() == "frmMdfCang") {
                const auto left = [window](const char *name) {
                    const QWidget *w = window->findChild<QWidget *>(name);
                    return w ? w->mapTo(window, QPoint(0, 0)).x() : -1;
                };
                if (left("Edit6") != left("EditNo") || left("Edit6") != left("Edit3"))
                    faults << path + QString(": Edit6 starts at x %1, EditNo at %2, Edit3 at %3")
                                         .arg(left("Edit6"))
                                         .arg(left("EditNo"))
                                         .arg(left("Edit3"));
            }
            keepPicture(window, "long/" + font.family() + '/' + path);
        };
        // A dialog is checked as it opens, a line picked into an entry window first; the
        // button then opens the dialog that shows the names.
        p.opened = [&](QDialog *d) {
            pickLongNames(d);
            check(d);
            if (QAbstractButton *b = button.isEmpty() ? nullptr : buttonOf(d, button))
                b->click();
        };
        menuHandler(item)();
        if (QMdiSubWindow *sub = main->workspace()->activeSubWindow()) {
            QWidget *w = sub->widget();
            check(w);
            const QWidgetList shown = QApplication::topLevelWidgets();
            if (QAbstractButton *b = buttonOf(w, button))
                b->click();
            // A window the button shows beside its own.
            for (QWidget *n : QApplication::topLevelWidgets())
                if (n->isVisible() && !shown.contains(n) && !qobject_cast<QMenu *>(n)) {
                    check(n);
                    n->close();
                }
        }
        for (QMdiSubWindow *sub : main->workspace()->subWindowList())
            sub->close();
        for (const QString &w : windows)
            QVERIFY2(seen.contains(w), qPrintable(w + " not reached; reached: " + seen.join(", ")));
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
    }

    // The file dialog the backup (and every file choice) shows, over a folder of a backup and a
    // subfolder: its size, type and date columns as wide as their captions and texts, every
    // column in view, in the fonts of a C and of a Chinese session.
    void fileDialogColumns_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("C") << cSessionFont();
        QTest::newRow("zh") << chineseSessionFont();
    }

    void fileDialogColumns()
    {
        QFETCH(QFont, font);
        const auto restore = qScopeGuard([before = QApplication::font()] { QApplication::setFont(before); });
        QApplication::setFont(font);
        QTemporaryDir dir;
        QFile backup(dir.filePath("仓库数据备份（二〇二六年三月）.data"));
        QVERIFY(backup.open(QIODevice::WriteOnly));
        QVERIFY(backup.write(QByteArray(123456, 'x')) == 123456);
        backup.close();
        QVERIFY(QDir(dir.path()).mkdir("上月的备份"));
        const auto dialog = fileDialog(nullptr, QString(), dir.path(), QString(), FileChoice::Save);
        auto *model = dialog->findChild<QFileSystemModel *>();
        auto *list = dialog->findChild<QTreeView *>("treeView");
        QVERIFY(model && list);
        dialog->setViewMode(QFileDialog::Detail);
        // The columns as Qt sizes them for a dialog that kept no widths of its own: by English samples.
        const QFontMetrics fm(list->font());
        const char *const samples[] = {"wwwwwwwwwwwwwwwwwwwwwwwwww", "128.88 GB", "mp3Folder", "10/29/81 02:02PM"};
        for (int c = 0; c < list->header()->count() && c < int(std::size(samples)); ++c)
            list->header()->resizeSection(c, fm.horizontalAdvance(QLatin1String(samples[c])));
        dialog->show();
        // The folder is read on a thread of the model's: its rows and their sizes, types and
        // dates come in as events.
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(list->rootIndex()), 2, 120000);
        const QModelIndex file = model->index(backup.fileName());
        QTRY_VERIFY_WITH_TIMEOUT(!model->index(file.row(), 1, file.parent()).data().toString().isEmpty() &&
                                     !model->index(file.row(), 3, file.parent()).data().toString().isEmpty(),
                                 120000);
        const QHeaderView *header = list->header();
        const QAbstractItemView *view = list;
        const auto faults = [&] {
            QStringList out;
            for (int c = 1; c < header->count(); ++c) {
                const int want = qMax(header->sectionSizeHint(c), view->sizeHintForColumn(c));
                if (header->sectionSize(c) < want)
                    out << QString("column %1 \"%2\" has %3 px for %4")
                               .arg(c)
                               .arg(model->headerData(c, Qt::Horizontal).toString())
                               .arg(header->sectionSize(c))
                               .arg(want);
            }
            if (header->length() > list->viewport()->width())
                out << QString("the columns take %1 px of the list's %2").arg(header->length()).arg(list->viewport()->width());
            const QRect at(list->mapTo(dialog.get(), QPoint(0, 0)), list->size());
            if (!dialog->rect().contains(at))
                out << QString("the list at %1,%2 %3x%4 lies outside the dialog (%5x%6)")
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height())
                           .arg(dialog->width())
                           .arg(dialog->height());
            return out;
        };
        // The columns widen as the rows' texts come in, the dialog as its list asks for more room.
        QTRY_VERIFY2_WITH_TIMEOUT(faults().isEmpty(), qPrintable("\n" + faults().join('\n')), 60000);
        keepPicture(dialog.get(), "files/" + font.family());
        dialog->hide();
    }

    // Frames of dialogs the walk does not reach, as the window manager is asked for them: the
    // report designer's text editor keeps the maximise box it asks for; the red-ink reversal
    // (a dialog of fixed size already) and the date picker ask for neither box; a dialog of fixed
    // size cannot be resized.
    void dialogFrames()
    {
        TestDb t;
        TfrEditorForm editor(nullptr);
        const DocumentFamily *receipts = reversibleFamily(1);
        QVERIFY(receipts);
        TfrmHongFan reversal(*receipts, {1, 0, "R1", 1, QString(), QString()});
        TfrmTime datePicker;
        QDialog fixedSize;
        fixedSize.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        fixedSize.resize(300, 200);
        const Qt::WindowFlags boxes = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        const struct {
            QDialog *dialog;
            Qt::WindowFlags boxes;
            bool fixed;
        } expected[] = {{&editor, Qt::WindowMaximizeButtonHint, false},
                        {&reversal, {}, true},
                        {&datePicker, {}, false},
                        {&fixedSize, {}, true}};
        for (const auto &e : expected) {
            e.dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(e.dialog));
            const Qt::WindowFlags f = e.dialog->windowFlags();
            const QString name = e.dialog->metaObject()->className();
            keepPicture(e.dialog, "frames/" + name);
            QVERIFY2((f & boxes) == e.boxes, qPrintable(name + QString(" asks for %1").arg(int(f), 0, 16)));
            QVERIFY2(f.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), qPrintable(name));
            if (QWindow *w = e.dialog->windowHandle())
                QCOMPARE(w->flags() & boxes, e.boxes);
            if (e.fixed) {
                QCOMPARE(e.dialog->minimumSize(), e.dialog->maximumSize());
                QCOMPARE(e.dialog->size(), e.dialog->minimumSize());
            }
            e.dialog->hide();
        }
    }
};

ORV_DB_TEST_MAIN(TestWindows)
#include "tst_db_windows.moc"
