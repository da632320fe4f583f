/*
 * Edits the expenses of one trip in a grid with one row per expense kind. Each row holds a hidden
 * kind id, a tick, the name, an editable amount and a hidden default amount. openFor stores the
 * trip, loads the rows and runs the dialog. GridCheckBoxClick keeps tick and amount in step as the
 * cashier works, and m_filling stops it from reacting to its own changes. OKBtnClick parses every
 * amount and saves the whole list for the trip, or stops at the first amount that is not a number.
 */
#include "toutpayform.h"

#include "app/prompt.h"
#include "common/money.h"
#include "dialogbuttons.h"
#include "sale/outpay.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The amount cell takes digits and one comma with at most two decimals; anything else
// typed is dropped.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("AmountEdit"));
        edit->setMaxLength(12);
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,9}(,[0-9]{0,2})?")), edit));
        // Every keystroke reaches the cell, so "Сохранить" takes what is typed even while
        // the cell is still open.
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit] { Q_EMIT const_cast<AmountDelegate *>(this)->commitData(edit); });
        return edit;
    }
};

QString amountText(double amount)
{
    // Formats a stored amount through Money, the same type OKBtnClick parses the cells with on
    // save.
    return Money::fromDouble(amount).toString();
}

} // namespace

TOutpayForm::TOutpayForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TOutpayForm"));
    setWindowTitle(QStringLiteral("Статья расходов"));

    m_grid = new QTableWidget(0, ColCount, this);
    m_grid->setObjectName(QStringLiteral("OutpayGrid"));
    m_grid->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Наименование расхода"),
                                       QStringLiteral("Сумма"), QString()});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setColumnHidden(ColKind, true);
    m_grid->setColumnHidden(ColDefault, true);
    m_grid->horizontalHeader()->setSectionResizeMode(ColTick, QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(ColAmount, QHeaderView::Fixed);
    m_grid->setColumnWidth(ColTick, 30);
    m_grid->setColumnWidth(ColAmount, 100);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets a typed digit open the amount editor straight away. Tick and name items
    // lack ItemIsEditable, so only amount cells are edited among the visible columns.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->setItemDelegateForColumn(ColAmount, new AmountDelegate(m_grid));
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: rgb(248, 248, 248); }"));
    m_grid->setFixedSize(460, 300);
    // itemChanged fires for every item change, including ticks and the code's own setText calls.
    // GridCheckBoxClick tells them apart by column and by m_filling.
    connect(m_grid, &QTableWidget::itemChanged, this, &TOutpayForm::GridCheckBoxClick);

    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("OKBtn"), QStringLiteral("Сохранить"));
    connect(buttons.ok, &QPushButton::clicked, this, &TOutpayForm::OKBtnClick);

    auto *main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("Статья расходов по рейсу:"), this));
    main->addWidget(m_grid);
    main->addLayout(buttons.row);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

int TOutpayForm::openFor(int tripId)
{
    Way_ID = tripId;
    LoadExpenses();
    return exec();
}

void TOutpayForm::LoadExpenses()
{
    // m_filling is set for the whole load, so the itemChanged of each setItem is ignored instead
    // of being taken as the cashier ticking or typing.
    m_filling = true;
    m_grid->setRowCount(0);
    if (m_db) {
        const QList<Outpay::Line> lines = Outpay::LoadExpenses(*m_db, Way_ID);
        m_grid->setRowCount(int(lines.size()));
        for (int r = 0; r < lines.size(); ++r) {
            const Outpay::Line &l = lines[r];
            m_grid->setItem(r, ColKind, new QTableWidgetItem(QString::number(l.kindId)));
            auto *tick = new QTableWidgetItem;
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            tick->setCheckState(l.present ? Qt::Checked : Qt::Unchecked);
            m_grid->setItem(r, ColTick, tick);
            auto *name = new QTableWidgetItem(l.name);
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_grid->setItem(r, ColName, name);
            // An absent expense shows an empty amount. Its default still sits in the hidden
            // column, ready for when the row is ticked.
            auto *amount = new QTableWidgetItem(l.present ? amountText(l.amount) : QString());
            amount->setTextAlignment(Qt::AlignCenter);
            amount->setBackground(Qt::white);
            m_grid->setItem(r, ColAmount, amount);
            m_grid->setItem(r, ColDefault, new QTableWidgetItem(amountText(l.defaultAmount)));
        }
    }
    m_filling = false;
}

void TOutpayForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus starts on the save button rather than the grid, so a first key press does not open a
    // cell editor.
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("OKBtn")))
        ok->setFocus();
}

void TOutpayForm::GridCheckBoxClick(QTableWidgetItem *item)
{
    if (m_filling)
        return;
    const int row = item->row();
    if (item->column() == ColAmount) {
        // A typed amount is the expense: the tick follows it.
        m_filling = true;
        m_grid->item(row, ColTick)
            ->setCheckState(item->text().isEmpty() ? Qt::Unchecked : Qt::Checked);
        m_filling = false;
        return;
    }
    if (item->column() != ColTick)
        return;
    QTableWidgetItem *amount = m_grid->item(row, ColAmount);
    m_filling = true;
    // Ticking always replaces the amount with the default. For example, a kind whose default is
    // "1500,00" gets "1500,00" whatever was typed before.
    if (item->checkState() == Qt::Checked) {
        amount->setText(m_grid->item(row, ColDefault)->text());
    } else if (!amount->text().isEmpty()) {
        if (Prompt::instance().question(this, QStringLiteral("Подтверждение"),
                                        QStringLiteral("Вы действительно хотите отменить расход?")))
            amount->setText(QString());
        else
            item->setCheckState(Qt::Checked);
    }
    m_filling = false;
}

void TOutpayForm::OKBtnClick()
{
    if (!m_db) {
        accept();
        return;
    }
    QList<Outpay::Amount> amounts;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        Outpay::Amount a;
        // Rows with an empty amount are still sent with amount as Outpay::Amount initialises it,
        // so save always receives one entry per row of the trip.
        a.kindId = m_grid->item(r, ColKind)->text().toInt();
        const QString text = m_grid->item(r, ColAmount)->text().trimmed();
        if (!text.isEmpty()) {
            const std::optional<Money> m = Money::parse(text);
            if (!m) {
                Prompt::instance().warning(
                    this, QStringLiteral("Сообщение"),
                    QStringLiteral("Сумма «%1» расхода «%2» не является числом. Исправьте сумму "
                                   "(цифры и запятая, например 1500,50) и сохраните снова.")
                        .arg(text, m_grid->item(r, ColName)->text()));
                // Returning here keeps the dialog open and saves nothing, not even the rows
                // already read.
                return;
            }
            a.amount = m->toDouble();
        }
        amounts.append(a);
    }
    Outpay::save(*m_db, Way_ID, amounts);
    accept();
}
