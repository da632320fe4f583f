/*
 * Declares the vehicle type manager: add, edit and delete handlers over the name list, with
 * double-click running edit. The type editor is handed in through setEditor.
 */
#pragma once
// The vehicle type manager: type names alphabetically.

#include "refmanagerform.h"

class TAutoTypeEditForm;

class TTCManagerForm : public RefNameManagerForm
{
    Q_OBJECT
public:
    explicit TTCManagerForm(QWidget *parent = nullptr);
    void setEditor(TAutoTypeEditForm *editor) { m_editor = editor; }

    void AddBtnClick();
    void EditBtnClick();
    void DelBtnClick();

protected:
    void loadList() override;
    void itemDoubleClicked() override { EditBtnClick(); }

private:
    TAutoTypeEditForm *m_editor = nullptr;
};
