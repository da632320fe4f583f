/*
 * Holds the non-virtual parts of the register interface: the QR text of a document, reading the
 * [FiscalRegister] settings, and the factory that turns the driver name into a Register.
 */
#include "fiscalregister.h"

#include "emulator.h"

#include <QSettings>

namespace Fiscal {

QString Document::qrText() const
{
    // The time keeps only minutes. n is 2 for a refund and 1 for every other kind, shift reports
    // included.
    return QStringLiteral("t=%1&s=%2&fn=%3&i=%4&fp=%5&n=%6")
        .arg(when.toString(QStringLiteral("yyyyMMdd'T'HHmm")), sum.toPointString(), fn)
        .arg(number)
        .arg(fiscalSign)
        .arg(kind == Refund ? 2 : 1);
}

RegisterSettings readRegisterSettings(const QString &configPath)
{
    RegisterSettings s;
    QSettings ini(configPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("FiscalRegister"));
    // Trimmed and lower-cased, so "Emulator " still matches the comparisons in createRegister.
    s.driver = ini.value(QStringLiteral("Driver"), s.driver).toString().trimmed().toLower();
    s.journal = ini.value(QStringLiteral("Journal")).toString().trimmed();
    return s;
}

// The drivers this build knows; a real register model's driver adds its line here.
std::unique_ptr<Register> createRegister(const RegisterSettings &settings, QString *error)
{
    // Having no register is not an error, and *error is left untouched.
    if (settings.driver == u"none" || settings.driver.isEmpty())
        return nullptr;
    if (settings.driver == u"emulator")
        return std::make_unique<Emulator>(settings.journal.isEmpty() ? Emulator::defaultJournalPath()
                                                                     : settings.journal);
    if (error)
        *error = QStringLiteral("В настройках (config.ini, раздел [FiscalRegister]) указан "
                                "неизвестный фискальный регистратор «%1»: чеки не будут "
                                "пробиваться. Укажите Driver=emulator или Driver=none.")
                     .arg(settings.driver);
    return nullptr;
}

} // namespace Fiscal
