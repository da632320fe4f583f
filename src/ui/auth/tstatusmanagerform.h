#pragma once
// "Статусы полномочий": the statuses by name, created and renamed through input boxes,
// deleted with their permissions, and edited in the status editor.

#include "namelist.h"

#include <QDialog>
#include <memory>

class Database;
class TStatusEditForm;

class TStatusManagerForm : public QDialog
{
    Q_OBJECT
public:
    explicit TStatusManagerForm(QWidget *parent = nullptr);
    ~TStatusManagerForm() override;

    void setup(Database *db, TStatusEditForm *editor);
    NameList &names() { return *m_names; }

    void CreateBtnClick();
    void EditBtnClick();
    void RenameBtnClick();
    void DeleteBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(int selectId);

    Database *m_db = nullptr;
    TStatusEditForm *m_editor = nullptr;
    std::unique_ptr<NameList> m_names;
};
