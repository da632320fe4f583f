#pragma once
// The sale point manager: names alphabetically, typed into input boxes (no editor),
// and the default point.

#include "refdata/salepoints.h"
#include "refmanagerform.h"

class TSellPlaceManagerForm : public RefNameManagerForm
{
    Q_OBJECT
public:
    explicit TSellPlaceManagerForm(QWidget *parent = nullptr);

    void NewBtnClick();
    void RenameBtnClick();
    void DefaultBtnClick();
    void DeleteBtnClick();

protected:
    void loadList() override;
    void itemDoubleClicked() override { RenameBtnClick(); }

private:
    // A duplicate is refused with its message; a written name is selected in the list.
    void showOutcome(SalePoints::Outcome outcome, const QString &name);
};
