/*
 * A dialog where the cashier picks a sale point and enters the opening cash, then opens a shift in
 * the database and, when a fiscal register is set, on the register too. prepare() runs before
 * exec(): it records the cashier, clears the last opened shift, refills the sale points and calls
 * SellPlaceChange. SellPlaceChange shows what the point has open and enables or disables the OK
 * button. OKBtnClick asks Shifts::open; a refusal keeps the window open, while an opened shift is
 * stored, passed to the register and the dialog accepted. fillSalePoints is shared with the shift
 * report form.
 */
#include "topenshiftform.h"

#include "app/errormessage.h"
#include "app/prompt.h"
#include "db/dberror.h"
#include "fiscal/fiscalregister.h"
#include "widgets/moneyedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Example: the box showed "Касса 2", the names are now "Касса 1" and "Касса 3" and the default is
// "Касса 1". Then the old choice gives -1, the default gives 0, and "Касса 1" is selected. If the
// default is missing as well, index 0 is used; an empty list leaves no selection (-1).
void fillSalePoints(QComboBox *box, const Shifts::SalePoints &points)
{
    const QString before = box->currentText();
    // Blocks currentIndexChanged while the list is rebuilt, so SellPlaceChange or build does not
    // run on each intermediate state; the callers run it once themselves afterwards.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(points.names);
    int index = points.names.indexOf(before);
    // An empty previous text is not looked up, so a sale point with an empty name cannot be picked
    // by accident on the first fill.
    if (before.isEmpty() || index < 0)
        index = points.names.indexOf(points.defaultName);
    box->setCurrentIndex(index >= 0 ? index : (points.names.isEmpty() ? -1 : 0));
}

TOpenShiftForm::TOpenShiftForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TOpenShiftForm"));
    setWindowTitle(QStringLiteral("Открытие смены"));

    m_sellPlace = new QComboBox(this);
    m_sellPlace->setObjectName(QStringLiteral("SellPlace"));
    m_sellPlace->setMinimumWidth(220);
    m_cashier = new QLabel(this);
    m_cashier->setObjectName(QStringLiteral("CashierName"));
    m_cashier->setTextFormat(Qt::PlainText);
    m_cash = new MoneyEdit(this);
    m_cash->setObjectName(QStringLiteral("OpeningCash"));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("ShiftState"));
    m_state->setTextFormat(Qt::PlainText);
    m_state->setWordWrap(true);
    // Reserves three lines so the dialog keeps its height as the state message changes length.
    m_state->setMinimumHeight(m_state->fontMetrics().lineSpacing() * 3);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Точка продаж:"), m_sellPlace);
    form->addRow(QStringLiteral("Кассир:"), m_cashier);
    form->addRow(QStringLiteral("Наличные в кассе на начало смены:"), m_cash);

    m_ok = new QPushButton(QStringLiteral("Открыть смену"), this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(m_ok, &QPushButton::clicked, this, &TOpenShiftForm::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sellPlace, &QComboBox::currentIndexChanged, this, &TOpenShiftForm::SellPlaceChange);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_state);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

void TOpenShiftForm::prepare(int cashierId, const QString &cashierName)
{
    m_cashierId = cashierId;
    m_cashierName = cashierName;
    // Cleared so openedShift() gives id 0 until this showing opens a shift.
    m_opened = Shifts::Shift();
    m_cashier->setText(cashierName);
    // Without a database, the list, the state text and the OK button keep what they showed before.
    if (!m_db)
        return;
    try {
        // On a read error the box keeps its previous entries, and SellPlaceChange below still
        // reports on the one that is current.
        fillSalePoints(m_sellPlace, Shifts::salePoints(*m_db));
    } catch (const DbError &e) {
        Prompt::instance().error(this, QStringLiteral("Ошибка"),
                                 QStringLiteral("Список точек продаж не прочитан.\n")
                                     + errorMessage(e));
    }
    SellPlaceChange();
}

// What the chosen sale point has open now, so the cashier sees it before clicking.
void TOpenShiftForm::SellPlaceChange()
{
    m_state->clear();
    const QString point = m_sellPlace->currentText();
    // OK is disabled here, so OKBtnClick is not reached with no sale point to open on.
    if (!m_db || point.isEmpty()) {
        m_state->setText(QStringLiteral("Нет ни одной точки продаж. Добавьте её в «Редакторы» → "
                                        "«Точки продаж»."));
        m_ok->setEnabled(false);
        return;
    }
    m_ok->setEnabled(true);
    try {
        // This reading is for display only; OKBtnClick does not rely on it, because Shifts::open
        // reports its own outcome.
        const std::optional<Shifts::Shift> open = Shifts::openShift(*m_db, point);
        if (!open) {
            m_state->setText(QStringLiteral("На этой точке смена не открыта."));
            return;
        }
        m_state->setText(
            QStringLiteral("На этой точке уже открыта смена № %1: %2, %3.")
                .arg(open->id)
                .arg(open->cashier, open->opened.toString(QStringLiteral("dd.MM.yyyy HH:mm")))
            + (Shifts::isOverdue(*open, QDateTime::currentDateTime())
                   ? QStringLiteral(" Она открыта больше 24 часов: закройте её.")
                   : QString()));
    } catch (const DbError &e) {
        // A failed read leaves OK enabled; the open itself reports any refusal.
        m_state->setText(QStringLiteral("Смены этой точки не прочитаны: ") + errorMessage(e));
    }
}

void TOpenShiftForm::OKBtnClick()
{
    if (!m_db)
        return;
    const QString point = m_sellPlace->currentText();
    if (point.isEmpty()) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"),
                                   QStringLiteral("Выберите точку продаж, на которой открывается "
                                                  "смена."));
        return;
    }
    Shifts::OpenResult result;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor as the scope unwinds, so an error dialog from the catch
        // below appears with the normal cursor.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        result = Shifts::open(*m_db, point, m_cashierId, m_cash->money(),
                              QDateTime::currentDateTime());
    } catch (const DbError &e) {
        Prompt::instance().error(this, QStringLiteral("Ошибка"),
                                 QStringLiteral("Смена не открыта.\n") + errorMessage(e));
        return;
    }
    // A refused open, for example when the point already has a shift, shows the core's message.
    // The state is refreshed so the label shows what blocked it, and the dialog stays open.
    if (result.outcome != Shifts::OpenResult::Opened) {
        Prompt::instance().warning(this, QStringLiteral("Сообщение"), result.message());
        SellPlaceChange();
        return;
    }
    // Stored before the register is touched, so openedShift() holds the database shift even when
    // the register fails.
    m_opened = result.shift;
    if (!m_register) {
        Prompt::instance().information(this, QStringLiteral("Сообщение"), result.message());
        accept();
        return;
    }
    Fiscal::Result fiscal;
    {
        // The inner block ends the busy cursor before either message box appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        fiscal = m_register->openShift(m_cashierName);
    }
    // A failure on the register does not undo the database shift; the dialog is accepted in both
    // cases.
    if (fiscal.ok())
        Prompt::instance().information(
            this, QStringLiteral("Сообщение"),
            result.message()
                + QStringLiteral("\nФискальный регистратор открыл смену № %1.").arg(fiscal.document.shift));
    else
        Prompt::instance().warning(
            this, QStringLiteral("Сообщение"),
            result.message()
                + QStringLiteral("\nФискальный регистратор смену не открыл; он откроет ее сам "
                                 "с первым чеком.\n")
                + fiscal.message);
    accept();
}
