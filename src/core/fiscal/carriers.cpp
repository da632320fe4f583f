/*
 * Turns the carrier groups of an INI file into receipt lines. readCarriers fills a Carriers value,
 * forVehicle picks the carrier for a plate, and ticketItem builds an agent line with that carrier
 * as supplier. When no carrier is found, ticketItem falls back to feeItem, which uses the
 * station's own subject and VAT.
 */
#include "carriers.h"

#include <QSettings>

namespace Fiscal {

namespace {

// Plates are compared in this form: upper case with spaces dropped, so "а123вс 77" and "А123ВС77"
// give the same key.
QString plateKey(const QString &plate)
{
    QString k = plate.toUpper();
    k.remove(u' ');
    return k;
}

} // namespace

const Carrier *Carriers::forVehicle(const QString &plate) const
{
    const QString key = plateKey(plate);
    for (const Carrier &c : carriers)
        for (const QString &v : c.vehicles)
            if (!key.isEmpty() && plateKey(v) == key)
                return &c;
    // This second pass is reached when no plate matched or the plate was empty. The first carrier,
    // in file order, with an empty vehicle list catches every other vehicle.
    for (const Carrier &c : carriers)
        if (c.vehicles.isEmpty())
            return &c;
    return nullptr;
}

Item Carriers::ticketItem(const QString &name, Money price, const QString &plate) const
{
    const Carrier *c = forVehicle(plate);
    if (!c)
        return feeItem(name, price);
    Item i;
    i.name = name;
    i.price = price;
    i.subject = c->subject;
    i.vat = c->vat;
    i.agent = true;
    i.supplierName = c->name;
    i.supplierInn = c->inn;
    i.supplierPhone = c->phone;
    return i;
}

Item Carriers::feeItem(const QString &name, Money price) const
{
    Item i;
    i.name = name;
    i.price = price;
    i.subject = feeSubject;
    i.vat = feeVat;
    return i;
}

Carriers readCarriers(const QString &configPath)
{
    Carriers out;
    QSettings ini(configPath, QSettings::IniFormat);
    // Groups are read as Carrier1, Carrier2 and so on until the first missing number, so with
    // Carrier1 and Carrier3 only Carrier1 is loaded.
    for (int n = 1;; ++n) {
        const QString group = QStringLiteral("Carrier%1").arg(n);
        if (!ini.childGroups().contains(group))
            break;
        ini.beginGroup(group);
        Carrier c;
        // QSettings reads an unquoted value with commas as a list.
        const auto text = [&ini](const QString &key, const QString &def = {}) {
            return ini.value(key, def).toStringList().join(QStringLiteral(", ")).trimmed();
        };
        c.name = text(QStringLiteral("Name"));
        c.inn = text(QStringLiteral("INN"));
        c.phone = text(QStringLiteral("Phone"));
        // QSettings already split the value on commas; each part is split again on semicolons and
        // trimmed, so "A 1, B 2; C 3" gives three plates.
        for (const QString &v : ini.value(QStringLiteral("Vehicles")).toStringList())
            for (const QString &plate : v.split(u';', Qt::SkipEmptyParts))
                if (!plate.trimmed().isEmpty())
                    c.vehicles << plate.trimmed();
        // Missing keys keep the defaults of Carrier.
        c.subject = text(QStringLiteral("Subject"), c.subject);
        c.vat = text(QStringLiteral("Vat"), c.vat);
        ini.endGroup();
        out.carriers << c;
    }
    ini.beginGroup(QStringLiteral("StationFees"));
    out.feeSubject = ini.value(QStringLiteral("Subject"), out.feeSubject).toString().trimmed();
    out.feeVat = ini.value(QStringLiteral("Vat"), out.feeVat).toStringList().join(QStringLiteral(", "));
    ini.endGroup();
    return out;
}

} // namespace Fiscal
