/*
 * Edits one expense kind: a name capped at ExpenseKinds::NameLength and a default amount in a
 * MoneyEdit with typing turned off. setKind keeps the kind and fills both fields. OKBtnClick
 * copies it, takes the field values and clears the id in Create mode. It then passes the kind to
 * ExpenseKinds::save, whose non-empty answer goes to refuse without accepting.
 */
#include "texpenseeditform.h"

#include "widgets/moneyedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TExpenseEditForm::TExpenseEditForm(QWidget *parent)
    : RefEditForm(parent, QStringLiteral("TExpenseEditForm"))
{
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("ExpenseName"));
    m_name->setMaxLength(ExpenseKinds::NameLength);
    m_name->setMinimumWidth(340);
    m_summ = new MoneyEdit(this);
    m_summ->setObjectName(QStringLiteral("Summ"));
    m_summ->setTypingAllowed(false);
    m_summ->setMinimumWidth(150);

    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Наименование расхода:"), this));
    root->addWidget(m_name);
    auto *sum = new QHBoxLayout;
    sum->addWidget(new QLabel(QStringLiteral("Сумма по умолчанию:"), this));
    sum->addWidget(m_summ);
    sum->addStretch(1);
    root->addLayout(sum);
    finishLayout(root);
}

void TExpenseEditForm::setKind(const ExpenseKinds::Kind &kind)
{
    m_kind = kind;
    m_name->setText(kind.name);
    m_summ->setMoney(kind.amount);
}

QWidget *TExpenseEditForm::firstField() const { return m_name; }

void TExpenseEditForm::OKBtnClick()
{
    ExpenseKinds::Kind k = m_kind;
    if (mode() == Create)
        k.id = 0;
    k.name = m_name->text();
    k.amount = m_summ->money();
    const QString refusal = ExpenseKinds::save(*m_db, k);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    // The kind is kept only after a successful save, so a refused attempt leaves the last loaded
    // kind in place.
    m_kind = k;
    accept();
}
