#include "application.h"

#include "app/errormessage.h"
#include "db/dberror.h"
#include "prompt.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

RovanexApplication::RovanexApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: the platform would append it to every caption ("Ошибка — Rovanex").
    setApplicationName(QStringLiteral("Rovanex"));
    // The installed desktop entry and icon, so the desktop shows the program's own icon.
    setDesktopFileName(QStringLiteral("ru.rovanex.Rovanex"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("rovanex")));
    installRussianInterface(*this);
}

bool RovanexApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        Prompt::instance().error(activeWindow(), QStringLiteral("Ошибка"), errorMessage(e));
    }
    return false;
}

void installRussianInterface(QCoreApplication &app)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_ru", "qt_ru"}) {
        auto *t = new QTranslator(&app);
        if (t->load(QString::fromLatin1(name), dir))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}
