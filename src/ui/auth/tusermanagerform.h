#pragma once
// "Управление пользователями": the users by full name, created, edited and deleted
// through the user editor.

#include "namelist.h"

#include <QDialog>
#include <memory>

class Database;
class TUserEditForm;

class TUserManagerForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUserManagerForm(QWidget *parent = nullptr);
    ~TUserManagerForm() override;

    void setup(Database *db, TUserEditForm *editor);
    NameList &names() { return *m_names; }

    void CreateBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(int selectId);

    Database *m_db = nullptr;
    TUserEditForm *m_editor = nullptr;
    std::unique_ptr<NameList> m_names;
};
