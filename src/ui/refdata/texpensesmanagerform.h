/*
 * Declares the expense kind manager: add, edit and delete handlers over the name list.
 * Double-click runs the edit handler, and the editor is handed in through setEditor.
 */
#pragma once
// The expense kind manager: the active kinds' names alphabetically.

#include "refmanagerform.h"

class TExpenseEditForm;

class TExpensesManagerForm : public RefNameManagerForm
{
    Q_OBJECT
public:
    explicit TExpensesManagerForm(QWidget *parent = nullptr);
    void setEditor(TExpenseEditForm *editor) { m_editor = editor; }

    void AddBtnClick();
    void EditBtnClick();
    void DelBtnClick();

protected:
    void loadList() override;
    void itemDoubleClicked() override { EditBtnClick(); }

private:
    TExpenseEditForm *m_editor = nullptr;
};
