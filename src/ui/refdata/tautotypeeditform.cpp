/*
 * Builds the vehicle type editor and moves a VehicleTypes::Type between its fields and the
 * database. The seat-count box feeds SeatLayoutEditor::setSeatCount, so an untouched plan follows
 * the count as it changes. OK collects the fields, saves through VehicleTypes::save and closes
 * only when that returns no refusal.
 */
#include "tautotypeeditform.h"

#include "seatlayouteditor.h"
#include "widgets/countedit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TAutoTypeEditForm::TAutoTypeEditForm(QWidget *parent)
    : RefEditForm(parent, QStringLiteral("TAutoTypeEditForm"))
{
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("AutoTypeName"));
    m_name->setMaxLength(VehicleTypes::NameLength);
    m_name->setMinimumWidth(320);
    m_places = new CountEdit(this);
    m_places->setObjectName(QStringLiteral("PlaceCount"));
    m_places->setRange(VehicleTypes::MinSeats, VehicleTypes::MaxSeats);
    m_noPlace = new CountEdit(this);
    m_noPlace->setObjectName(QStringLiteral("NoPlace"));
    m_noPlace->setRange(VehicleTypes::MinNoSeat, VehicleTypes::MaxNoSeat);
    m_places->setMinimumWidth(90);
    m_noPlace->setMinimumWidth(90);

    auto *root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Наименование:"), this));
    root->addWidget(m_name);
    auto *counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("Количество посадочных мест:"), this), 0, 0);
    counts->addWidget(m_places, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Количество возможных билетов без места:"), this), 1, 0);
    counts->addWidget(m_noPlace, 1, 1);
    counts->setColumnStretch(0, 1);
    root->addLayout(counts);

    auto *plan = new QGroupBox(QStringLiteral("Схема салона"), this);
    plan->setObjectName(QStringLiteral("LayoutGroup"));
    auto *planLayout = new QVBoxLayout(plan);
    m_layout = new SeatLayoutEditor(plan);
    planLayout->addWidget(m_layout);
    root->addWidget(plan);
    connect(m_places, &QSpinBox::valueChanged, m_layout, &SeatLayoutEditor::setSeatCount);
    finishLayout(root);
    // Starts from a default type so the fields and the plan are filled before the first prepare.
    setType({});
}

void TAutoTypeEditForm::setType(const VehicleTypes::Type &type)
{
    m_type = type;
    m_name->setText(type.name);
    m_places->setValue(type.seats);
    m_noPlace->setValue(type.noSeat);
    // Runs after setValue, whose valueChanged may already have regenerated the plan for the new
    // count, so the type's stored plan is what ends up shown.
    m_layout->setPlan(type.layout, type.seats);
}

QWidget *TAutoTypeEditForm::firstField() const { return m_name; }

void TAutoTypeEditForm::OKBtnClick()
{
    // A number still being typed is taken as it will be saved (brought into its range).
    m_places->interpretText();
    // Committing the text first also passes any changed seat count to the plan editor before
    // storedText reads the plan.
    m_noPlace->interpretText();
    VehicleTypes::Type t = m_type;
    if (mode() == Create)
        t.id = 0;
    t.name = m_name->text();
    t.seats = m_places->value();
    t.noSeat = m_noPlace->value();
    t.layout = m_layout->storedText();
    const QString refusal = VehicleTypes::save(*m_db, t);
    // A non-empty result is the refusal text, and the editor stays open with the values as
    // entered.
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    // savedType changes only after a successful save.
    m_type = t;
    accept();
}
