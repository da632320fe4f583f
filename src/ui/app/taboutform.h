#pragma once
// The about box: name, version, what Rovanex is for and the database in use.

#include <QDialog>

class QLabel;

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);
    void setDatabaseLocation(const QString &location);

private:
    QLabel *m_database = nullptr;
};
