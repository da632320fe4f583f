/*
 * Holds the fixed table of permission keys with their Russian captions and menu groups, and reads
 * which of those keys a status denies. deniedKeys() walks the status's rows in Полномочия and
 * keeps a key only when its Изменение is false and isKnownKey() finds it in keys(), so rows for
 * keys outside the table never reach callers. removesAdministrationMenu() then works on that set
 * alone.
 */
#include "permissions.h"

#include "db/database.h"
#include "db/statement.h"

namespace Permissions {

const std::vector<PermissionKey> &keys()
{
    // Built once on the first call and returned by reference; this order is also the order
    // Statuses::save() writes a status's rows in.
    static const std::vector<PermissionKey> all = {
        {QStringLiteral("TimeTableManager"), QStringLiteral("Расписание рейсов"), QStringLiteral("Редакторы")},
        {QStringLiteral("WorkerManager"), QStringLiteral("Транспортные средства"), QStringLiteral("Редакторы")},
        {QStringLiteral("TCManager"), QStringLiteral("Типы транспорта"), QStringLiteral("Редакторы")},
        {QStringLiteral("ClientManager"), QStringLiteral("VIP клиенты"), QStringLiteral("Редакторы")},
        {QStringLiteral("SellPlaceManager"), QStringLiteral("Точки продаж"), QStringLiteral("Редакторы")},
        {QStringLiteral("AssuranceEdit"), QStringLiteral("Страховой сбор"), QStringLiteral("Редакторы")},
        {QStringLiteral("BeforeEdit"), QStringLiteral("Предварительная продажа"), QStringLiteral("Редакторы")},
        {QStringLiteral("ExpensesManager"), QStringLiteral("Виды расходов"), QStringLiteral("Редакторы")},
        {QStringLiteral("UserManager"), QStringLiteral("Пользователи"), QStringLiteral("Управление")},
        {QStringLiteral("StatusManager"), QStringLiteral("Статусы полномочий"), QStringLiteral("Управление")},
        {QStringLiteral("DataBase"), QStringLiteral("База данных"), QStringLiteral("Управление")},
        {QStringLiteral("OutpayEditor"), QStringLiteral("Статья расходов"), QStringLiteral("Рейсы")},
        {QStringLiteral("GoToArchive"), QStringLiteral("Отправка рейса в архив"), QStringLiteral("Рейсы")},
        {QStringLiteral("ToDeleteWay"), QStringLiteral("Удаление рейса"), QStringLiteral("Рейсы")},
        {QStringLiteral("ReportToExcel"), QStringLiteral("Сводный отчет по выделенным рейсам"), QStringLiteral("Выгрузка отчетов")},
        {QStringLiteral("WayReport"), QStringLiteral("Посадочная накладная"), QStringLiteral("Выгрузка отчетов")},
        {QStringLiteral("ControlListExport"), QStringLiteral("Контрольная ведомость"), QStringLiteral("Выгрузка отчетов")},
    };
    return all;
}

bool isKnownKey(const QString &key)
{
    // A linear search over the seventeen entries; the comparison is exact, so letter case matters.
    for (const PermissionKey &k : keys()) {
        if (k.key == key)
            return true;
    }
    return false;
}

QSet<QString> deniedKeys(Database &db, int statusId)
{
    Statement q(db, QStringLiteral("SELECT Поле, Чтение, Изменение FROM Полномочия "
                                   "WHERE Status_ID = :Status_ID ORDER BY ID"));
    q.bind(QStringLiteral("Status_ID"), statusId).exec();
    QSet<QString> denied;
    while (q.next()) {
        const QString key = q.text(QStringLiteral("Поле"));
        // Only Изменение decides; a key with several rows is denied if any of them is false,
        // because a later true row never removes it from the set.
        if (!q.boolean(QStringLiteral("Изменение")) && isKnownKey(key))
            denied.insert(key);
    }
    return denied;
}

bool removesAdministrationMenu(const QSet<QString> &denied)
{
    // An empty set, or one lacking any of the three keys, keeps the menu.
    return denied.contains(QStringLiteral("UserManager"))
           && denied.contains(QStringLiteral("StatusManager"))
           && denied.contains(QStringLiteral("DataBase"));
}

} // namespace Permissions
