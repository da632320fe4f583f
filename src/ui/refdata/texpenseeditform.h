#pragma once
// The expense kind editor: a name and a default amount set with the calculator.

#include "refdata/expensekinds.h"
#include "refeditform.h"

class MoneyEdit;
class QLineEdit;

class TExpenseEditForm : public RefEditForm
{
    Q_OBJECT
public:
    explicit TExpenseEditForm(QWidget *parent = nullptr);

    void setKind(const ExpenseKinds::Kind &kind);

    void OKBtnClick() override;

protected:
    QWidget *firstField() const override;

private:
    ExpenseKinds::Kind m_kind;
    QLineEdit *m_name = nullptr;
    MoneyEdit *m_summ = nullptr;
};
