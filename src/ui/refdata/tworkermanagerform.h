/*
 * Declares the vehicle list window; setEditor must be called before any button or double click,
 * since the handlers use the editor without checking it.
 */
#pragma once
// The vehicle manager: make and number of every vehicle.

#include "refmanagerform.h"

class QTableWidget;
class TWorkerEditForm;

class TWorkerManagerForm : public RefManagerForm
{
    Q_OBJECT
public:
    explicit TWorkerManagerForm(QWidget *parent = nullptr);
    void setEditor(TWorkerEditForm *editor) { m_editor = editor; }

    QTableWidget *grid() const { return m_grid; }

    void AddBtnClick();
    void EditBtnClick();
    void DelBtnClick();

protected:
    void loadList() override;

private:
    int selectedId() const;
    void updateCount();

    TWorkerEditForm *m_editor = nullptr;
    QTableWidget *m_grid = nullptr;
};
