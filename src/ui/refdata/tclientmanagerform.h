/*
 * A name-list manager for clients with add, edit and delete handlers. Double-clicking a name runs
 * the edit handler, and the editor form is handed in through setEditor.
 */
#pragma once
// The VIP client manager: client names alphabetically.

#include "refmanagerform.h"

class TClientEditForm;

class TClientManagerForm : public RefNameManagerForm
{
    Q_OBJECT
public:
    explicit TClientManagerForm(QWidget *parent = nullptr);
    void setEditor(TClientEditForm *editor) { m_editor = editor; }

    void AddBtnClick();
    void EditBtnClick();
    void DelBtnClick();

protected:
    void loadList() override;
    void itemDoubleClicked() override { EditBtnClick(); }

private:
    TClientEditForm *m_editor = nullptr;
};
