#pragma once
// This workstation's fiscal equipment for the run: the register, the book of receipts,
// the receipt printer's settings and the carriers' receipt attributes, all read from
// config.ini once. Windows reach it through Station::instance(); tests install their own.

#include "carriers.h"
#include "printer/receiptprinter.h"
#include "receiptdesk.h"

#include <memory>

namespace Fiscal {

class Station
{
public:
    Station(std::unique_ptr<Register> reg, const QString &bookPath,
            const ReceiptPrinter::Settings &printer, const Carriers &carriers);
    // From config.ini (the one in force for the program's folder); a setting it cannot use
    // is kept in setupError() and the station works without a register.
    static std::unique_ptr<Station> fromConfig(const QString &configPath);

    // The run's station, read from config.ini at first use.
    static Station &instance();
    static void setInstance(std::unique_ptr<Station> station);

    Register *reg() const { return m_reg.get(); }
    ReceiptDesk &desk() { return m_desk; }
    const ReceiptPrinter::Settings &printer() const { return m_printer; }
    const Carriers &carriers() const { return m_carriers; }
    QString setupError() const { return m_setupError; }

    // The signed-in cashier, named on every receipt.
    QString cashier;

private:
    std::unique_ptr<Register> m_reg;
    ReceiptDesk m_desk;
    ReceiptPrinter::Settings m_printer;
    Carriers m_carriers;
    QString m_setupError;
};

} // namespace Fiscal
