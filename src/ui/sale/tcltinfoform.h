#pragma once
// The passenger's document data of one ticket: date and place of birth, the
// document's name (offered from "Документы.txt") and its masked series and number.

#include "sale/tickettext.h"

#include <QDialog>

class Database;
class QComboBox;
class DocNumEdit;
class QLineEdit;

class TCLTInfoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCLTInfoForm(QWidget *parent = nullptr);

    void setDatabase(Database *db) { m_db = db; }
    // The document names offered; read once at creation from the program's folder.
    void loadDocumentKinds(const QString &path);

    // Prepares the dialog for a ticket: the title is the passenger, the fields are the
    // ticket's stored data. The caller then shows it with exec().
    void openFor(int ticketId, const QString &passenger);

    int ID = 0; // the ticket the dialog works on

    PassengerDocuments fields() const;
    void setFields(const PassengerDocuments &docs);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OKBtnClick();

    Database *m_db = nullptr;
    QLineEdit *m_birth = nullptr;
    QComboBox *m_document = nullptr;
    DocNumEdit *m_number = nullptr;
};
