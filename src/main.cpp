#include "db/dberror.h"
#include "db/schema.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--create-database"));
    if (i >= 0 && i + 1 < args.size()) {
        QTextStream err(stderr);
        try {
            QString message;
            const bool ok = Schema::createAt(args.at(i + 1), args.contains(QStringLiteral("--demo")), &message);
            err << message << Qt::endl;
            return ok ? 0 : 1;
        } catch (const DbError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
    }
    return 0;
}
