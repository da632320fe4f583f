/*
 * Edits one vehicle (make, number, type, description) together with its list of drivers, which are
 * stored separately and edited through a driver dialog. setVehicle refills the type choices from
 * the database, the fields from the vehicle, and the driver list. fromFields and saveVehicle turn
 * the fields back into a vehicle and save it, keeping the saved copy in m_vehicle. The driver
 * buttons work only on a saved vehicle. Adding a driver while creating saves the vehicle first and
 * switches the dialog to Edit mode, and edit and delete need a non-zero vehicle id.
 */
#include "tworkereditform.h"

#include "app/prompt.h"
#include "tdrivereditform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TWorkerEditForm::TWorkerEditForm(QWidget *parent)
    : RefEditForm(parent, QStringLiteral("TWorkerEditForm"))
{
    m_make = new QLineEdit(this);
    m_make->setObjectName(QStringLiteral("AutoName"));
    m_make->setMaxLength(Vehicles::MakeLength);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("AutoNumber"));
    m_number->setMaxLength(Vehicles::NumberLength);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("AutoType"));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("AutoMemo"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedHeight(70);
    m_drivers = new QListWidget(this);
    m_drivers->setObjectName(QStringLiteral("AutoDrivers"));
    m_drivers->setFixedHeight(110);
    connect(m_drivers, &QListWidget::itemDoubleClicked, this, &TWorkerEditForm::EditBtnClick);

    auto *fields = new QGridLayout;
    fields->addWidget(requiredLabel(QStringLiteral("Марка:"), this), 0, 0);
    fields->addWidget(m_make, 0, 1);
    fields->addWidget(requiredLabel(QStringLiteral("Номер:"), this), 1, 0);
    fields->addWidget(m_number, 1, 1);
    fields->addWidget(requiredLabel(QStringLiteral("Тип транспорта:"), this), 2, 0);
    fields->addWidget(m_type, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Описание:"), this), 3, 0, Qt::AlignTop);
    fields->addWidget(m_memo, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral("Водители, ФИО:"), this), 4, 0, Qt::AlignTop);
    auto *driverRow = new QHBoxLayout;
    driverRow->addWidget(m_drivers, 1);
    auto *driverButtons = new QVBoxLayout;
    // Each row describes one driver button: object name, caption, handler and whether the caption
    // is bold.
    const struct
    {
        const char *name;
        const char16_t *caption;
        void (TWorkerEditForm::*handler)();
        bool bold;
    } buttons[] = {{"AddBtn", u"Добавить", &TWorkerEditForm::AddBtnClick, true},
                   {"EditBtn", u"Изменить", &TWorkerEditForm::EditBtnClick, false},
                   {"DelBtn", u"Удалить", &TWorkerEditForm::DelBtnClick, false}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf16(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
        // Auto-default is off, so these buttons never become the dialog's default button when
        // focused.
        button->setAutoDefault(false);
        if (b.bold) {
            QFont f = button->font();
            f.setBold(true);
            button->setFont(f);
        }
        connect(button, &QPushButton::clicked, this, b.handler);
        driverButtons->addWidget(button);
    }
    driverButtons->addStretch(1);
    driverRow->addLayout(driverButtons);
    fields->addLayout(driverRow, 4, 1);
    fields->setColumnMinimumWidth(1, 340);

    auto *root = new QVBoxLayout(this);
    root->addLayout(fields);
    finishLayout(root);
}

void TWorkerEditForm::setVehicle(const Vehicles::Vehicle &vehicle)
{
    m_vehicle = vehicle;
    // The type choices are reread on every setVehicle, so types added since the last opening
    // appear.
    m_type->clear();
    m_type->addItems(Vehicles::typeNames(*m_db));
    m_make->setText(vehicle.make);
    m_number->setText(vehicle.number);
    // An empty type name, or one not in the list (findText gives -1), leaves nothing chosen, and
    // fromFields then gives an empty type name.
    m_type->setCurrentIndex(vehicle.typeName.isEmpty() ? -1 : m_type->findText(vehicle.typeName));
    m_memo->setPlainText(vehicle.description);
    loadDrivers();
}

QWidget *TWorkerEditForm::firstField() const { return m_make; }

Vehicles::Vehicle TWorkerEditForm::fromFields() const
{
    Vehicles::Vehicle v = m_vehicle;
    // In Create mode the id is always 0; AddBtnClick switches the mode after its first save so
    // later saves keep the stored id.
    if (mode() == Create)
        v.id = 0;
    v.make = m_make->text();
    v.number = m_number->text();
    v.typeName = m_type->currentIndex() < 0 ? QString() : m_type->currentText();
    v.description = m_memo->toPlainText();
    return v;
}

bool TWorkerEditForm::saveVehicle()
{
    Vehicles::Vehicle v = fromFields();
    const QString refusal = Vehicles::save(*m_db, v);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    // The copy kept is v as it stands after the save, and the driver calls read m_vehicle.id from
    // it.
    m_vehicle = v;
    return true;
}

void TWorkerEditForm::OKBtnClick()
{
    if (saveVehicle())
        accept();
}

void TWorkerEditForm::loadDrivers()
{
    m_drivers->clear();
    // An unsaved vehicle (id 0) shows an empty driver list without asking the database.
    if (m_vehicle.id != 0)
        m_drivers->addItems(Vehicles::driverNames(*m_db, m_vehicle.id));
}

QString TWorkerEditForm::selectedDriver() const
{
    const QList<QListWidgetItem *> items = m_drivers->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void TWorkerEditForm::AddBtnClick()
{
    if (mode() == Create) {
        // The driver needs the vehicle's ID: the vehicle is saved now, and from here on
        // OK updates it.
        if (!saveVehicle())
            return;
        // Without this switch, fromFields would pass id 0 again on OK.
        setMode(Edit);
    }
    m_driverEditor->prepare(Create, QStringLiteral("Добавление водителя"), QStringLiteral("Добавить"));
    m_driverEditor->setDriver({0, m_vehicle.id, QString(), QString()});
    m_driverEditor->exec();
    // The list is reread after the driver dialog closes, whatever its result.
    loadDrivers();
}

void TWorkerEditForm::EditBtnClick()
{
    const QString name = selectedDriver();
    // With no selection or an unsaved vehicle there is nothing to edit.
    if (name.isEmpty() || m_vehicle.id == 0)
        return;
    // Drivers are looked up by vehicle id and displayed name, since the list holds only names.
    const std::optional<Vehicles::Driver> driver = Vehicles::findDriver(*m_db, m_vehicle.id, name);
    if (!driver) { // deleted by another workstation
        loadDrivers();
        return;
    }
    m_driverEditor->prepare(Edit, QStringLiteral("Редактирование водителя"), QStringLiteral("Сохранить"));
    m_driverEditor->setDriver(*driver);
    m_driverEditor->exec();
    loadDrivers();
}

void TWorkerEditForm::DelBtnClick()
{
    const QString name = selectedDriver();
    if (name.isEmpty() || m_vehicle.id == 0)
        return;
    if (!Prompt::instance().question(
            this, QStringLiteral("Подтверждение удаления"),
            QStringLiteral("Внимание! Удаление водителя отразится на существующих рейсах с его "
                           "участием!\nВы действительно хотите удалить водителя?")))
        return;
    // Removal is by vehicle id and name, after the warning about existing trips is confirmed.
    Vehicles::removeDriver(*m_db, m_vehicle.id, name);
    loadDrivers();
}
