#include "goods/numberfield.h"
#include "common/prompt.h"

#include <QFormLayout>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <utility>

namespace orv {

namespace {
// The pattern, and what the edit held before each change: an input whose new part has more than
// one character came in whole (a paste, a drop, an input method), not key by key.
class NumberValidator final : public QRegularExpressionValidator {
public:
    NumberValidator(QLineEdit *edit, bool signedNumbers)
        : QRegularExpressionValidator(QRegularExpression(signedNumbers ? QStringLiteral("-?\\d*\\.?\\d*")
                                                                       : QStringLiteral("\\d*\\.?\\d*")),
                                      edit),
          m_before(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        const State state = QRegularExpressionValidator::validate(input, pos);
        if (state == Invalid) {
            m_refusedWhole = insertedPart(input).size() > 1;
            m_refused = input;
        }
        return state;
    }

    // Set by the last refusal: the input came in whole.
    bool takeRefusedWhole() { return std::exchange(m_refusedWhole, false); }
    // The text last refused.
    QString refused() const { return m_refused; }

private:
    QString insertedPart(const QString &input) const
    {
        qsizetype head = 0;
        while (head < input.size() && head < m_before.size() && input[head] == m_before[head])
            ++head;
        qsizetype tail = 0;
        while (tail < input.size() - head && tail < m_before.size() - head &&
               input[input.size() - 1 - tail] == m_before[m_before.size() - 1 - tail])
            ++tail;
        return input.mid(head, input.size() - head - tail);
    }

    QString m_before;
    mutable bool m_refusedWhole = false;
    mutable QString m_refused;
};

QString labelText(const QLabel *label)
{
    QString t = label->text().trimmed();
    t.remove(QLatin1Char('&'));
    while (t.endsWith(QStringLiteral("：")) || t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed();
}

// The caption the window shows for the field.
QString captionOf(QLineEdit *edit)
{
    if (QWidget *parent = edit->parentWidget()) {
        for (const QLabel *label : parent->findChildren<QLabel *>())
            if (label->buddy() == edit)
                return labelText(label);
        for (QLayout *layout : parent->findChildren<QLayout *>()) {
            if (auto *form = qobject_cast<QFormLayout *>(layout))
                if (auto *label = qobject_cast<QLabel *>(form->labelForField(edit)))
                    return labelText(label);
            const int at = layout->indexOf(edit);
            if (at < 0)
                continue;
            QLayoutItem *before = nullptr;
            if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(at, &row, &column, &rows, &columns);
                before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
            } else if (qobject_cast<QBoxLayout *>(layout)) {
                before = at > 0 ? layout->itemAt(at - 1) : nullptr;
            }
            if (auto *label = before ? qobject_cast<QLabel *>(before->widget()) : nullptr)
                return labelText(label);
        }
    }
    return QStringLiteral("输入的内容");
}
} // namespace

void acceptNumbersOnly(QLineEdit *edit, const QString &caption, bool signedNumbers)
{
    auto *validator = new NumberValidator(edit, signedNumbers);
    edit->setValidator(validator);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, validator, caption] {
        if (!validator->takeRefusedWhole())
            return;
        // Told once the edit has put its text back, outside its own change. A text the program
        // sets is checked too but kept: it is not the operator's input, and nothing is told.
        QTimer::singleShot(0, edit, [edit, caption, refused = validator->refused()] {
            if (edit->text() == refused)
                return;
            notice(edit->window(), (caption.isEmpty() ? captionOf(edit) : caption) + QStringLiteral("必须是数字"));
        });
    });
}

} // namespace orv
