#include "app/application.h"
#include "app/location.h"
#include "app/startup.h"
#include "db/dberror.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int createDatabase(const QStringList &args, qsizetype at)
{
    QTextStream err(stderr);
    if (at + 1 >= args.size()) {
        err << "Укажите путь: rovanex --create-database ПУТЬ [--demo]" << Qt::endl;
        return 2;
    }
    try {
        QString message;
        const bool ok = Schema::createAt(args.at(at + 1), args.contains(QStringLiteral("--demo")),
                                         &message);
        err << message << Qt::endl;
        return ok ? 0 : 1;
    } catch (const DbError &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        // Creating a database needs no display.
        if (qstrcmp(argv[i], "--create-database") == 0) {
            QCoreApplication core(argc, argv);
            const QStringList args = core.arguments();
            return createDatabase(args, args.indexOf(QStringLiteral("--create-database")));
        }
    }
    RovanexApplication app(argc, argv);

    Startup startup;
    const int code = startup.prepare(Location::programDir(), Location::userDataDir());
    if (code != 0)
        return code;
    startup.showLogin();
    return app.exec();
}
