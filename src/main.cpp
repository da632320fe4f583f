/*
 * Entry point of the program. The --create-database and --paths options run as console commands
 * under a QCoreApplication with no display and return their own exit codes. Otherwise the full
 * application is built, Startup prepares the program and data folders, and the login is shown
 * before the event loop starts. A non-zero code from prepare ends the program before any login is
 * shown.
 */
#include "app/application.h"
#include "app/location.h"
#include "app/startup.h"
#include "db/dberror.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

// at is the position of --create-database in args. Exit code 2 means a usage problem found before
// anything is made, 1 means creation failed, and 0 means success.
int createDatabase(const QStringList &args, qsizetype at)
{
    QTextStream err(stderr);
    const QString usage = QStringLiteral(
        "Использование: rovanex --create-database ПУТЬ [--demo]\n"
        "ПУТЬ — файл новой базы данных (например, /srv/kassa/Rovanex.db) или адрес сервера "
        "postgresql://…; --demo добавляет демонстрационные данные.");
    // The path is the next argument: missing, or another option (the path forgotten),
    // is refused before anything is made.
    const QString path = at + 1 < args.size() ? args.at(at + 1) : QString();
    QString problem;
    // Checked in order: no next argument, next argument is another option, then whatever
    // Schema::unusableLocation reports about the location; an empty problem text means it can be
    // used.
    if (at + 1 >= args.size())
        problem = QStringLiteral("Не указан путь к новой базе данных.");
    else if (path.startsWith(QLatin1String("--")))
        problem = QStringLiteral("Не указан путь к новой базе данных: «%1» — это ключ команды, "
                                 "а не путь.")
                      .arg(path);
    else
        problem = Schema::unusableLocation(path);
    if (!problem.isEmpty()) {
        err << problem << QStringLiteral(" Новая база данных не создана.") << Qt::endl
            << usage << Qt::endl;
        return 2;
    }
    try {
        QString message;
        // --demo is looked for anywhere among the arguments, not only after the path. Each
        // creation step is echoed to stderr as it happens, and the final message is printed
        // whether it succeeded or not.
        const bool ok = Schema::createAt(path, args.contains(QStringLiteral("--demo")), &message,
                                         [&err](const QString &step) { err << step << Qt::endl; });
        err << message << Qt::endl;
        return ok ? 0 : 1;
    } catch (const DbError &e) {
        err << QStringLiteral("Новая база данных не создана:") << Qt::endl
            << e.message() << Qt::endl;
        return 1;
    }
}

// Where this program finds its settings, database, lists and manuals, for an
// administrator checking an installation. Non-zero when something is missing.
int showPaths()
{
    QTextStream out(stdout);
    // Prints each place in search order; complete turns false as soon as the database or any one
    // data file is not found.
    const QString prog = Location::programDir();
    const QString none = QStringLiteral("не найден");
    bool complete = true;
    const QString config = Location::configPath(prog);
    out << "Файлы настроек по порядку: " << Location::configFiles(prog).join(QStringLiteral(", "))
        << Qt::endl;
    out << "Файл настроек: " << (QFileInfo::exists(config) ? config : none) << Qt::endl;
    const QString writable = Location::writableConfigPath(prog);
    out << "Настройки записываются в: "
        << (writable.isEmpty() ? QStringLiteral("нет права записи") : writable) << Qt::endl;
    const Location::Result db = Location::find(prog, Location::userDataDir());
    // Only the first line of the lookup's message is printed, to keep the report at one line per
    // item.
    out << "База данных: " << (db.kind == Location::Result::Found ? db.path : db.message.section(u'\n', 0, 0))
        << Qt::endl;
    complete = complete && db.kind == Location::Result::Found;
    out << "Папки списков и руководств по порядку: "
        << Location::dataDirs(prog, Location::userDataDir()).join(QStringLiteral(", ")) << Qt::endl;
    for (const QString &name : Location::dataFileNames()) {
        const QString path = Location::findDataFile(name);
        out << name << ": " << (path.isEmpty() ? none : path) << Qt::endl;
        complete = complete && !path.isEmpty();
    }
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Raw argv is scanned before any application object exists, so these console modes never need
    // a display; the first of the two options met wins.
    for (int i = 1; i < argc; ++i) {
        // Creating a database needs no display.
        if (qstrcmp(argv[i], "--create-database") == 0) {
            QCoreApplication core(argc, argv);
            const QStringList args = core.arguments();
            return createDatabase(args, args.indexOf(QStringLiteral("--create-database")));
        }
        if (qstrcmp(argv[i], "--paths") == 0) {
            QCoreApplication core(argc, argv);
            return showPaths();
        }
    }
    RovanexApplication app(argc, argv);

    Startup startup;
    // A non-zero code from prepare is returned as the exit status before any window is shown.
    const int code = startup.prepare(Location::programDir(), Location::userDataDir());
    if (code != 0)
        return code;
    startup.showLogin();
    return app.exec();
}
