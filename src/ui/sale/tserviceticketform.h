#pragma once
// "Печать произвольного билета": a ticket for any service ("Услуги.txt") and amount,
// shown in the ticket preview.

#include <QDialog>

class QComboBox;
class MoneyEdit;
class TPrintTicketForm;

class TServiceTicketForm : public QDialog
{
    Q_OBJECT
public:
    explicit TServiceTicketForm(QWidget *parent = nullptr);

    // The preview window the ticket goes to; not owned.
    void setPreview(TPrintTicketForm *preview) { m_preview = preview; }
    // The services offered, the first one selected; read once at creation.
    void loadServices(const QString &path);
    void setServices(const QStringList &services);

    QComboBox *serviceText() const { return m_service; }
    MoneyEdit *totalSumm() const { return m_amount; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OKBtnClick();

    TPrintTicketForm *m_preview = nullptr;
    QComboBox *m_service = nullptr;
    MoneyEdit *m_amount = nullptr;
};
