#include "schema.h"

#include "auth/password.h"
#include "database.h"
#include "dberror.h"
#include "demodata.h"
#include "statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace {

struct Column
{
    const char16_t *name;
    enum Kind { Id, Integer, Number, Boolean, DateTime, Text } kind;
    const char *defaultValue = nullptr; // TRUE, FALSE, NOW or a literal
    bool notNull = false; // columns are nullable unless they are our own kept counts
};

struct Table
{
    const char16_t *name;
    std::initializer_list<Column> columns;
    std::initializer_list<const char16_t *> indexes; // columns that lists, joins and reports use
    std::initializer_list<const char16_t *> statements = {}; // further rules, run after the indexes
};

using K = Column::Kind;

const std::initializer_list<Table> &tables()
{
    static const std::initializer_list<Table> all = {
        {u"Рейсы",
         {{u"ID", K::Id},
          {u"Расписание_ID", K::Integer},
          {u"ДатаВремя", K::DateTime},
          {u"СтОтправления", K::Text},
          {u"СтНазначения", K::Text},
          {u"НазвРейса", K::Text},
          {u"TC_ID", K::Integer},
          {u"Транспорт_ID", K::Integer},
          {u"Водитель_ID", K::Integer},
          {u"ПутевойЛист", K::Text},
          {u"Автор_ID", K::Integer},
          {u"Архив", K::Boolean, "FALSE"},
          {u"Создано", K::DateTime, "NOW"},
          // Seat counts kept current by triggers on Билеты (see the dialects).
          {u"Занято", K::Integer, "0", true},
          {u"Продано", K::Integer, "0", true}},
         // No index on Архив: nearly every trip is active, and with one the engine walks
         // the index and seeks each row instead of reading the table in order.
         {u"Расписание_ID", u"ДатаВремя", u"TC_ID", u"Транспорт_ID", u"Водитель_ID", u"Автор_ID",
          u"Создано"}},
        {u"Билеты",
         {{u"ID", K::Id},
          {u"Рейс_ID", K::Integer},
          {u"Место", K::Integer},
          {u"Точка_ID", K::Integer},
          {u"Покупатель", K::Text},
          {u"Телефон", K::Text},
          {u"N_Пасад_Билет", K::Text},
          {u"Стоимость", K::Number},
          {u"N_Багаж_Билет", K::Text},
          {u"Багаж", K::Number},
          {u"Предварит", K::Boolean},
          {u"Куплено", K::DateTime},
          {u"Примечание", K::Text},
          {u"DR", K::Text},
          {u"DOC", K::Text},
          {u"DocNum", K::Text}},
         // Рейс_ID is served by the unique index on (Рейс_ID, Место) made below.
         {u"Точка_ID", u"Куплено", u"N_Багаж_Билет"}},
        {u"Возвраты",
         {{u"ID", K::Id},
          {u"Билет_ID", K::Integer},
          {u"ДатаВремяВозврата", K::DateTime},
          {u"СуммаПокупки", K::Number},
          {u"СуммаВозврата", K::Number},
          {u"ПримечаниеВозврата", K::Text}},
         {u"Билет_ID", u"ДатаВремяВозврата"}},
        {u"Расписание",
         {{u"ID", K::Id},
          {u"День", K::Integer},
          {u"ВремяОтправления", K::DateTime},
          {u"Отправление", K::Text},
          {u"Назначение", K::Text},
          {u"DefНазвРейс", K::Text},
          {u"ТС_ID", K::Integer},
          {u"Def_Транспорт_ID", K::Integer},
          {u"Def_Стоимость", K::Number}},
         {u"День", u"ТС_ID", u"Def_Транспорт_ID"}},
        {u"ТС",
         {{u"ID", K::Id},
          {u"ТипТС", K::Text},
          {u"Мест", K::Integer},
          {u"БезМест", K::Integer},
          // The seating plan (see refdata/seatlayout.h); Null: made from Мест. Added to
          // older databases when they are opened (Schema::upgrade).
          {u"СхемаСалона", K::Text}},
         {u"ТипТС"}},
        {u"Транспорт",
         {{u"ID", K::Id},
          {u"Марка", K::Text},
          {u"Номер", K::Text},
          {u"ТС_ID", K::Integer},
          {u"Описание", K::Text}},
         {u"Номер", u"ТС_ID"}},
        {u"Водители",
         {{u"ID", K::Id},
          {u"Транспорт_ID", K::Integer},
          {u"Водитель", K::Text},
          {u"Связь", K::Text}},
         {u"Транспорт_ID", u"Водитель"}},
        {u"ТочкиПродаж",
         {{u"ID", K::Id}, {u"Точка", K::Text}, {u"Умолчание", K::Boolean, "FALSE"}},
         {u"Точка"}},
        {u"Клиенты",
         {{u"ID", K::Id},
          {u"Клиент", K::Text},
          {u"Телефон", K::Text},
          {u"Дополнительно", K::Text},
          {u"DR", K::Text},
          {u"DOC", K::Text},
          {u"DocNum", K::Text}},
         {u"Клиент"}},
        {u"Расходы",
         {{u"ID", K::Id},
          {u"Расход", K::Text},
          {u"СуммаПоУмолчанию", K::Number},
          {u"Активно", K::Boolean, "TRUE"}},
         {u"Активно"}},
        {u"Расходные",
         {{u"ID", K::Id},
          {u"Рейс_ID", K::Integer},
          {u"Расход_ID", K::Integer},
          {u"Расходные", K::Number}},
         {u"Рейс_ID", u"Расход_ID"}},
        {u"Пользователи",
         {{u"ID", K::Id},
          {u"ФИО", K::Text},
          {u"Логин", K::Text},
          {u"Пароль", K::Text},
          {u"Статус_ID", K::Integer}},
         {u"Логин", u"Статус_ID"}},
        {u"Статусы", {{u"ID", K::Id}, {u"Название", K::Text}}, {u"Название"}},
        {u"Полномочия",
         {{u"ID", K::Id},
          {u"Status_ID", K::Integer},
          {u"Поле", K::Text},
          {u"Чтение", K::Boolean, "FALSE"},
          {u"Изменение", K::Boolean}},
         {u"Status_ID"}},
        {u"Константы", {{u"Константа", K::Text}, {u"Значение", K::Text}}, {}},
    };
    return all;
}

// Tables added while databases were already in use. A new database gets them with the
// rest; an existing one gets each that it lacks when it is opened (addMissingTables).
const std::initializer_list<Table> &laterTables()
{
    static const std::initializer_list<Table> all = {
        // Cash shifts of the sale points. Закрыта stays Null while the shift is open.
        {u"Смены",
         {{u"ID", K::Id},
          {u"Точка_ID", K::Integer},
          {u"Кассир_ID", K::Integer},
          {u"Открыта", K::DateTime},
          {u"НаличныеНаНачало", K::Number},
          {u"Автооткрытие", K::Boolean, "FALSE"},
          {u"Закрыта", K::DateTime},
          {u"Закрыл_ID", K::Integer},
          // The fees the Z report counted with, so that it prints again the same.
          {u"СборПредварит", K::Number},
          {u"СтрахСбор", K::Number}},
         {u"Точка_ID", u"Открыта"},
         // One open shift per sale point, whatever two workstations do at once.
         {u"CREATE UNIQUE INDEX Смены_открытая ON Смены (Точка_ID) WHERE Закрыта IS NULL"}},
        // What each closed shift took, day by day: the day's takings at the sale point
        // less what the shifts closed before it had taken that day.
        {u"ИтогиСмен",
         {{u"ID", K::Id},
          {u"Смена_ID", K::Integer},
          {u"День", K::DateTime},
          {u"Продано", K::Integer},
          {u"Стоимость", K::Number},
          {u"Багаж", K::Number},
          {u"Предварит", K::Integer},
          {u"Возвращено", K::Integer},
          {u"СуммаВозврата", K::Number}},
         {u"Смена_ID", u"День"}},
    };
    return all;
}

QString columnSql(const Dialect &d, const Column &c)
{
    const QString name = QString::fromUtf16(c.name);
    QString type;
    switch (c.kind) {
    case K::Id:
        return name + u' ' + d.idColumn();
    case K::Integer:
        type = d.integerType();
        break;
    case K::Number:
        type = d.numberType();
        break;
    case K::Boolean:
        type = d.booleanType();
        break;
    case K::DateTime:
        type = d.dateTimeType();
        break;
    case K::Text:
        type = d.textType();
        break;
    }
    QString sql = name + u' ' + type;
    if (c.notNull)
        sql += QStringLiteral(" NOT NULL");
    if (c.defaultValue) {
        const QString def = QString::fromLatin1(c.defaultValue);
        sql += QStringLiteral(" DEFAULT ") + (def == u"NOW" ? d.nowDefault() : def);
    }
    if (c.kind == K::Boolean && d.booleanType() == d.integerType())
        sql += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(name);
    return sql;
}

void insertConstant(Database &db, const QString &key, const QString &value)
{
    Statement q(db, QStringLiteral("INSERT INTO Константы (Константа, Значение) "
                                   "VALUES (:Константа, :Значение)"));
    q.bind(QStringLiteral("Константа"), key).bind(QStringLiteral("Значение"), value).exec();
}

void createTable(Database &db, const Table &t)
{
    const Dialect &d = db.dialect();
    const QString table = QString::fromUtf16(t.name);
    QStringList cols;
    for (const Column &c : t.columns)
        cols << columnSql(d, c);
    db.execRaw(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QStringLiteral(", "))));
    for (const char16_t *ic : t.indexes) {
        const QString col = QString::fromUtf16(ic);
        db.execRaw(QStringLiteral("CREATE INDEX %1_%2 ON %1 (%2)").arg(table, col));
    }
    for (const char16_t *statement : t.statements)
        db.execRaw(QString::fromUtf16(statement));
}

} // namespace

namespace Schema {

void create(Database &db)
{
    const Dialect &d = db.dialect();
    Database::Transaction tx(db);
    for (const Table &t : tables())
        createTable(db, t);
    for (const Table &t : laterTables())
        createTable(db, t);
    db.execRaw(QStringLiteral("CREATE UNIQUE INDEX Константы_ключ ON Константы (Константа)"));
    db.execRaw(
        QStringLiteral("CREATE UNIQUE INDEX Полномочия_ключ ON Полномочия (Status_ID, Поле)"));
    // The engine itself refuses a second ticket row for one place of one trip, whatever
    // two workstations do at the same moment.
    db.execRaw(QStringLiteral("CREATE UNIQUE INDEX Билеты_место ON Билеты (Рейс_ID, Место)"));
    for (const QString &trigger : d.countTriggers())
        db.execRaw(trigger);

    for (const char16_t *key : {u"НомерБилета", u"Рейс", u"СтрахВзнос", u"Предварит"})
        insertConstant(db, QString::fromUtf16(key), QStringLiteral("0"));

    // The first row of a new table gets ID 1 on both engines: this is status 1.
    Statement status(db, QStringLiteral("INSERT INTO Статусы (Название) VALUES (:Название)"));
    status.bind(QStringLiteral("Название"), QStringLiteral("Администратор")).exec();

    Statement admin(db, QStringLiteral("INSERT INTO Пользователи (ФИО, Логин, Пароль, Статус_ID) "
                                       "VALUES (:ФИО, :Логин, :Пароль, 1)"));
    admin.bind(QStringLiteral("ФИО"), QStringLiteral("Администратор"))
        .bind(QStringLiteral("Логин"), QStringLiteral("admin"))
        .bind(QStringLiteral("Пароль"), Password::hash(QStringLiteral("wepso")))
        .exec();
    tx.commit();
}

bool upgrade(Database &db)
{
    bool complete = true;
    const QString table = QStringLiteral("ТС");
    const QString column = QStringLiteral("СхемаСалона");
    if (!db.columnExists(table, column)) {
        try {
            // Several workstations may open an older database at the same moment: the
            // check is repeated under the write lock (SQLite) and the engine skips a column
            // that appeared meanwhile (PostgreSQL), so exactly one of them adds it.
            db.runTransaction([&] {
                if (db.columnExists(table, column))
                    return;
                for (const QString &sql :
                     db.dialect().addColumnStatements(table, column, db.dialect().textType()))
                    db.execRaw(sql);
            });
        } catch (const DbError &) {
            // A read-only file, a server role that may not alter tables, a long lock held
            // elsewhere: the program still works, with plans made from the seat counts.
            complete = false;
        }
    }
    try {
        addMissingTables(db);
    } catch (const DbError &) {
        // Likewise: the shift commands say what is missing when they are used.
        complete = false;
    }
    try {
        refreshCountTriggers(db);
    } catch (const DbError &) {
        // The earlier triggers keep the counts right too, only at a higher cost a ticket.
        complete = false;
    }
    return complete;
}

bool refreshCountTriggers(Database &db)
{
    const QString query = db.dialect().storedObjectsQuery();
    if (query.isEmpty())
        return false;
    const auto pending = [&db, &query] {
        QHash<QString, QString> stored;
        Statement q(db, query);
        q.exec();
        while (q.next())
            stored.insert(q.value(0).toString(), q.value(1).toString());
        return db.dialect().countTriggerUpgrade(stored);
    };
    if (pending().isEmpty())
        return false;
    // Asked again under the write lock: of several workstations opening the database at
    // once, the first replaces the triggers and the others find nothing left to do.
    db.runTransaction([&] {
        for (const QString &sql : pending())
            db.execRaw(sql);
    });
    return true;
}

bool addMissingTables(Database &db)
{
    const auto missing = [&db] {
        for (const Table &t : laterTables()) {
            if (!db.tableExists(QString::fromUtf16(t.name)))
                return true;
        }
        return false;
    };
    if (!missing())
        return false;
    try {
        db.runTransaction([&] {
            for (const Table &t : laterTables()) {
                if (!db.tableExists(QString::fromUtf16(t.name)))
                    createTable(db, t);
            }
        });
    } catch (const DbError &) {
        // Workstations opening the database at the same moment: SQLite lets one writer
        // in at a time, so the second finds the tables made; on PostgreSQL the second
        // one's CREATE waits for the first to commit and then fails. Either way the
        // tables are there now, all of them, since each try makes them in one
        // transaction. Anything else is a real failure.
        if (missing())
            throw;
    }
    return true;
}

bool isRovanexDatabase(Database &db)
{
    return db.tableExists(QStringLiteral("Рейсы")) && db.tableExists(QStringLiteral("Константы"));
}

QString unusableLocation(const QString &location)
{
    if (location.trimmed().isEmpty())
        return QStringLiteral("Путь к новой базе данных пуст.");
    // SQLite keeps such a database in memory only: it would be gone when the command ends.
    if (location.trimmed() == QLatin1String(":memory:")
        || location.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QStringLiteral("«%1» — не путь к файлу: такая база данных пропала бы сразу после "
                              "создания. Укажите путь к файлу, например /srv/kassa/Rovanex.db.")
            .arg(location);
    return {};
}

namespace {

// A new, empty file beside `target` that nobody else uses, made with the permissions
// a file of this user gets anyway (the umask decides), so the finished database can be
// shared as before. Empty on failure, with the reason in `error`.
QString newPartFile(const QString &target, QString *error)
{
    const QFileInfo fi(target);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = fi.absoluteDir().filePath(
            QStringLiteral(".%1.%2.part")
                .arg(fi.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (QFileInfo::exists(name))
            continue;
        *error = f.errorString();
        return {};
    }
    *error = QStringLiteral("не удалось подобрать свободное имя");
    return {};
}

// The schema with its first rows and, when asked, the demonstration rows.
void writeContent(Database &db, bool demo, const std::function<void(const QString &)> &progress)
{
    if (progress)
        progress(QStringLiteral("Создаются таблицы и первые строки…"));
    create(db);
    if (demo) {
        if (progress)
            progress(QStringLiteral("Записываются демонстрационные данные…"));
        DemoData::write(db);
    }
}

bool createFile(const QString &location, bool demo, QString *message,
                const std::function<void(const QString &)> &progress)
{
    const QFileInfo fi(location);
    QString why;
    const QString part = newPartFile(location, &why);
    if (part.isEmpty()) {
        *message = QStringLiteral("Не удалось создать файл в папке %1 (%2); новая база данных не "
                                  "создана. Проверьте права на папку.")
                       .arg(fi.absolutePath(), why);
        return false;
    }
    // Whatever happens before the move, the part goes (a killed process leaves it, but
    // under a name that no start takes for a database).
    auto removePart = qScopeGuard([&part] { QFile::remove(part); });
    {
        auto db = Database::openForCreation(part);
        writeContent(*db, demo, progress);
    }
    // Refuses to replace a file that appeared meanwhile.
    QFile file(part);
    if (!file.rename(location)) {
        *message = QFileInfo::exists(location)
                       ? QStringLiteral("Файл %1 появился, пока создавалась база данных; он не "
                                        "изменён, новая база данных не создана.")
                             .arg(location)
                       : QStringLiteral("Не удалось перенести новую базу данных в %1 (%2); она "
                                        "не создана. Проверьте права на папку.")
                             .arg(location, file.errorString());
        return false;
    }
    removePart.dismiss();
    *message = QStringLiteral("База данных создана: %1").arg(location);
    return true;
}

bool createOnServer(const QString &location, bool demo, QString *message,
                    const std::function<void(const QString &)> &progress)
{
    auto db = Database::openForCreation(location);
    // Any table at all: a server database may belong to another program.
    if (!db->connection().tables(QSql::Tables).isEmpty()) {
        *message = QStringLiteral("База данных %1 уже содержит таблицы; она не изменена.")
                       .arg(db->displayLocation());
        return false;
    }
    // One transaction: a creation cut off anywhere leaves the database without a table.
    Database::Transaction tx(*db);
    writeContent(*db, demo, progress);
    tx.commit();
    *message = QStringLiteral("База данных создана: %1").arg(db->displayLocation());
    return true;
}

} // namespace

bool createAt(const QString &location, bool demo, QString *message,
              const std::function<void(const QString &)> &progress)
{
    if (const QString problem = unusableLocation(location); !problem.isEmpty()) {
        *message = problem + QStringLiteral(" Новая база данных не создана.");
        return false;
    }
    if (Database::isServerLocation(location))
        return createOnServer(location, demo, message, progress);
    if (QFileInfo::exists(location)) {
        *message = QStringLiteral("Файл %1 уже существует; новая база данных не создана.").arg(location);
        return false;
    }
    const QFileInfo fi(location);
    if (!fi.absoluteDir().exists()) {
        *message = QStringLiteral("Папка %1 не существует; новая база данных не создана.")
                       .arg(fi.absolutePath());
        return false;
    }
    return createFile(location, demo, message, progress);
}

} // namespace Schema
