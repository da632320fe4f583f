#pragma once
// "Расположение базы данных": points the program at another database, stores the path
// in config.ini and reconnects.

#include <QDialog>

class Database;
class QLineEdit;
class QPushButton;

class TDataBasePathForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDataBasePathForm(QWidget *parent = nullptr);

    // The run's database and the folder whose config.ini is read and written.
    void setup(Database *db, const QString &programDir);

    QLineEdit *pathEdit() const { return m_path; }
    QPushButton *applyButton() const { return m_apply; }

    void BrowseBtnClick();
    void DefaultBtnClick();
    void ApplyBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Database *m_db = nullptr;
    QString m_programDir;
    QLineEdit *m_path;
    QPushButton *m_apply;
};
