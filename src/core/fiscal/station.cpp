/*
 * Holds the run's single Station in a function-local static unique_ptr. instance() builds it from
 * the program folder's config on first use; setInstance() replaces it and destroys the previous
 * one. fromConfig() keeps createRegister's error in m_setupError instead of failing.
 */
#include "station.h"

#include "app/location.h"

namespace Fiscal {

namespace {
std::unique_ptr<Station> &current()
{
    static std::unique_ptr<Station> s;
    return s;
}
} // namespace

// m_reg is declared before m_desk, so it is already set when the desk receives its raw pointer;
// the Station owns the register.
Station::Station(std::unique_ptr<Register> reg, const QString &bookPath,
                 const ReceiptPrinter::Settings &printer, const Carriers &carriers)
    : m_reg(std::move(reg)), m_desk(m_reg.get(), bookPath), m_printer(printer), m_carriers(carriers)
{
}

std::unique_ptr<Station> Station::fromConfig(const QString &configPath)
{
    QString error;
    std::unique_ptr<Register> reg = createRegister(readRegisterSettings(configPath), &error);
    auto s = std::make_unique<Station>(std::move(reg), ReceiptDesk::defaultBookPath(),
                                       ReceiptPrinter::readSettings(configPath),
                                       readCarriers(configPath));
    s->m_setupError = error;
    return s;
}

Station &Station::instance()
{
    if (!current())
        current() = fromConfig(Location::configPath(Location::programDir()));
    return *current();
}

void Station::setInstance(std::unique_ptr<Station> station)
{
    current() = std::move(station);
}

} // namespace Fiscal
