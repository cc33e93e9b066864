// Every window the main menu opens, and the windows their buttons open, is readable at the size it
// opens with, in the wider of the fonts a C and a Chinese session pick, over long real-looking
// data: its controls lie inside it, no caption is wider than its room or drawn past its edges,
// no caption crowds its neighbour or stands with no room for its field, no button is blank,
// drop-downs show their longest entry, fields show their text whole, grids show their cells whole
// (and every column, where the last one stretches to the edge), and a dialog's frame offers no
// minimise or maximise box. ORV_WINDOW_PICTURES=<folder> keeps a picture of each window;
// ORV_WINDOW_FONT=<family> lays them out in that font instead.
#include "scriptedprompt.h"
#include "testdb.h"
#include "textroom.h"
#include "workbooks.h"

#include "admin/excelimport.h"
#include "app/appglobals.h"
#include "app/frmmain.h"
#include "app/frmtime.h"
#include "app/menutree.h"
#include "app/windowing.h"
#include "documentfixture.h"
#include "documents/entrywindow.h"
#include "documents/frmhongfan.h"
#include "report/designer/freditorform.h"
#include "program.h"
#include "report/engine/frprinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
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
            // A file box shows a long path's end, the file's name, as file boxes do.
            const QString text = edit->text();
            const bool path = QDir::isAbsolutePath(text) && edit->cursorPosition() == text.size();
            const QString shown = path ? QFileInfo(text).fileName() : text;
            const int need = edit->fontMetrics().horizontalAdvance(shown);
            if (need > textRoom(edit))
                out << QString("%1 has %2 px for \"%3\" (%4 px)").arg(nameOf(c)).arg(textRoom(edit)).arg(shown).arg(need);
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
        const QString book = dir.filePath("货品资料（二〇二六年三月盘点后）.xlsx");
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

// The font a C session and a Chinese session pick for the interface: the wider of them on the
// texts the windows show.
QFont widerInterfaceFont()
{
    QFont c = QApplication::font();
    c.setFamilies({"DejaVu Sans", "WenQuanYi Micro Hei"});
    QFont zh = QApplication::font();
    zh.setFamilies({"Noto Sans CJK SC"});
    const QString sample = "001.张三丰 2026-03-07 S1.上海五金机电设备有限公司 6901234567892 WWWW-260307-001";
    return QFontMetrics(c).horizontalAdvance(sample) >= QFontMetrics(zh).horizontalAdvance(sample) ? c : zh;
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
        G = AppGlobals{};
        G.gPrivileges.fill("True");
        G.gCurrentUser = "admin";
        TfrmMain main;
        main.show();
        // Not the start-up a shown main window queues: the test has its database.
        QCoreApplication::removePostedEvents(&main, QEvent::MetaCall);
        WalkPrompt p;
        QStringList faults;
        int seen = 0;
        int depth = 0;
        std::function<void(QWidget *, const QString &)> check = [&](QWidget *window, const QString &path) {
            ++seen;
            takeALine(window);
            fill(window, p);
            for (const QString &f : unreadable(window))
                faults << path + ": " + f;
            keepPicture(window, path);
            if (qEnvironmentVariableIsSet("ORV_DUMP_BUTTONS"))
                for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
                    if (b->isVisibleTo(window) && !b->objectName().isEmpty())
                        qInfo("BTN %s %s %s", qPrintable(path), qPrintable(b->objectName()), qPrintable(b->text()));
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
                        check(w, path + '/' + w->objectName());
                        w->close();
                    }
            }
            --depth;
        };
        p.opened = [&](QDialog *d) {
            // The start-up's server settings are no window of the entry.
            if (d->objectName() != "frmServer" || item == "FileSaveAsItem")
                check(d, item + '/' + d->objectName());
        };
        menuHandler(item)();
        if (QMdiSubWindow *sub = main.workspace()->activeSubWindow())
            check(sub->widget(), item + '/' + sub->widget()->objectName());
        for (QMdiSubWindow *sub : main.workspace()->subWindowList())
            sub->close();
        QVERIFY2(seen + p.fileDialogs + p.messages.size() > 0, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join('\n')));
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
