#pragma once
// What a receipt says about who sells what: a ticket is a service sold on behalf of the
// carrier (agent sign, the carrier's name, INN and phone as supplier), the station's own
// fees (pre-sale, insurance, services) are the station's services. Kept in config.ini,
// not in code, since carriers and their tax terms change:
//
// [Carrier1]                       one group per carrier: Carrier1, Carrier2, ...
// Name=ООО "Автолинии"
// INN=7701234567
// Phone=+74951234567
// Vehicles=А123ВС 77, В456ОР 77    plate numbers it runs; empty: every other vehicle
// Subject=услуга                   item kind («предмет расчёта»)
// Vat=без НДС
// [StationFees]
// Subject=услуга
// Vat=НДС 20%

#include "fiscalregister.h"

#include <QList>
#include <QStringList>

namespace Fiscal {

struct Carrier
{
    QString name;
    QString inn;
    QString phone;
    QStringList vehicles;
    QString subject = QStringLiteral("услуга");
    QString vat = QStringLiteral("без НДС");
};

struct Carriers
{
    QList<Carrier> carriers;
    QString feeSubject = QStringLiteral("услуга");
    QString feeVat = QStringLiteral("без НДС");

    // The carrier that runs this vehicle: the one listing its plate (letter case and
    // blanks ignored), else the first that lists none; none when there is neither.
    const Carrier *forVehicle(const QString &plate) const;
    // A ticket item on behalf of the vehicle's carrier; without a carrier it is sold as
    // the station's own service.
    Item ticketItem(const QString &name, Money price, const QString &plate) const;
    // An item of the station's own (a fee, a service).
    Item feeItem(const QString &name, Money price) const;
};

Carriers readCarriers(const QString &configPath);

} // namespace Fiscal
