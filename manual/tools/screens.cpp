// Takes the user manual's screenshots from the real windows on a fresh demo database,
// offscreen: signs in as the administrator, opens each window through its command and
// saves it as a PNG. Run by the build, so the manual always shows the program as built.
//
//   rovanex_screens OUT_DIR LIST_FILES_DIR
//
// A command or window that is missing is reported and skipped; the manual then goes
// without that picture.

#include "app/application.h"
#include "app/prompt.h"
#include "app/startup.h"
#include "auth/tloginform.h"
#include "db/schema.h"
#include "register/tmainform.h"
#include "sale/tseatmapform.h"
#include "sale/twayform.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString g_out;
int g_missing = 0;

void warn(const QString &text)
{
    std::fprintf(stderr, "rovanex_screens: %s\n", qPrintable(text));
}

// Messages are noted, questions answered "Нет", nothing is opened: no box may wait for
// a click that never comes.
struct QuietPrompt : DialogPrompt
{
    void error(QWidget *, const QString &c, const QString &t) override { warn(c + QStringLiteral(": ") + t); }
    void warning(QWidget *, const QString &c, const QString &t) override { warn(c + QStringLiteral(": ") + t); }
    void information(QWidget *, const QString &, const QString &) override {}
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    bool openFile(const QString &) override { return true; }
    QString input(QWidget *, const QString &, const QString &, const QString &initial) override
    {
        return initial;
    }
    void message(QWidget *, const QString &) override {}
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The window with a plain title bar, as a desktop would frame it (offscreen windows
// have no frame of their own).
QImage framed(QWidget *w, const QImage &content)
{
    const int bar = 28;
    const int border = 1;
    QImage img(content.width() + 2 * border, content.height() + bar + border,
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, img.width(), bar + 6), 6, 6);
    p.fillPath(path, QColor(0x3b, 0x44, 0x4b));
    p.fillRect(QRect(0, bar, img.width(), img.height() - bar), QColor(0x3b, 0x44, 0x4b));
    p.drawImage(border, bar, content);
    QFont f = QApplication::font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, img.width(), bar), Qt::AlignCenter, w->windowTitle());
    // The close box.
    p.setPen(QPen(QColor(0xcf, 0xd8, 0xdc), 1.6));
    const QPointF c(img.width() - 16, bar / 2.0);
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    return img;
}

void save(const QImage &img, const QString &name)
{
    QImage out = img;
    // Shown about 16 cm wide at most, in the PDF and in the Word document alike.
    const double dpi = std::max(160.0, out.width() / 6.3);
    out.setDotsPerMeterX(int(dpi / 0.0254));
    out.setDotsPerMeterY(int(dpi / 0.0254));
    const QString path = QDir(g_out).filePath(name);
    if (!out.save(path))
        warn(QStringLiteral("не удалось записать %1").arg(path));
}

void shoot(QWidget *w, const QString &name)
{
    settle();
    save(framed(w, w->grab().toImage()), name);
}

// Triggers a command and photographs the windows it opens, one name per window in the
// order they come up. `act`, given each photographed window and its position in that
// order, may fill fields and press a button that opens the next window; it runs from
// the window's own event loop. A window with no name left, or one `act` leaves alone,
// is closed, so the command returns.
void shootCommand(TMainForm *main, const QString &command, const QStringList &names,
                  const std::function<bool(QWidget *, int)> &act = {})
{
    QAction *a = main->command(command);
    if (!a || !a->isEnabled()) {
        warn(QStringLiteral("нет команды %1: %2 не снят").arg(command, names.join(u' ')));
        g_missing += int(names.size());
        return;
    }
    QList<QWidget *> seen;
    QList<QWidget *> shownBefore;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shownBefore << w;
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == main || seen.contains(w))
            return;
        seen << w;
        const qsizetype index = seen.size() - 1;
        if (index < names.size()) {
            settle();
            shoot(w, names.at(index));
            if (act) {
                QPointer<QWidget> target(w);
                QTimer::singleShot(0, w, [&act, target, index] {
                    if (target && !act(target, int(index)))
                        target->close();
                });
                return;
            }
        }
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    poll->start(50);
    a->trigger();
    settle();
    delete poll;
    // A window that is not modal: the newest visible one.
    if (seen.isEmpty()) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !shownBefore.contains(w) && !qobject_cast<QMenu *>(w)) {
                seen << w;
                shoot(w, names.first());
                w->close();
                break;
            }
        }
    }
    if (seen.size() < names.size()) {
        warn(QStringLiteral("команда %1 открыла не все окна: %2 не сняты")
                 .arg(command, names.mid(seen.size()).join(u' ')));
        g_missing += int(names.size() - seen.size());
    }
}

// The main window with one of its menus open.
void shootMenu(TMainForm *main, const QString &menuName, const QString &name)
{
    auto *menu = main->findChild<QMenu *>(menuName);
    if (!menu) {
        warn(QStringLiteral("нет меню %1").arg(menuName));
        ++g_missing;
        return;
    }
    QMenuBar *bar = main->menuBar();
    const QRect at = bar->actionGeometry(menu->menuAction());
    menu->popup(main->mapToGlobal(QPoint(at.left(), bar->geometry().bottom())));
    settle();
    QImage img = main->grab().toImage();
    {
        QPainter p(&img);
        const QImage m = menu->grab().toImage();
        const QPoint topLeft(at.left(), bar->mapTo(main, QPoint(0, bar->height())).y());
        p.fillRect(QRect(topLeft + QPoint(3, 3), m.size()), QColor(0, 0, 0, 40)); // a shadow
        p.drawImage(topLeft, m);
    }
    menu->hide();
    save(framed(main, img), name);
}

// Makes current the trip with the most tickets sold, so the editor shows a full grid.
void selectBusiestTrip(TMainForm *main)
{
    auto *view = main->findChild<QTableView *>(QStringLiteral("WayGrid"));
    if (!view || !view->model())
        return;
    QAbstractItemModel *m = view->model();
    int soldColumn = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Продано"))
            soldColumn = c;
    int best = 0;
    for (int r = 0; soldColumn >= 0 && r < m->rowCount(); ++r)
        if (m->index(r, soldColumn).data().toInt() > m->index(best, soldColumn).data().toInt())
            best = r;
    if (m->rowCount() > 0)
        view->setCurrentIndex(m->index(best, soldColumn >= 0 ? soldColumn : 0));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data of this run only.
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", tmp.filePath(QStringLiteral("etc")).toUtf8());
    qputenv("XDG_DATA_HOME", tmp.filePath(QStringLiteral("data")).toUtf8());
    RovanexApplication app(argc, argv);
    if (app.arguments().size() != 3) {
        std::fprintf(stderr, "usage: rovanex_screens OUT_DIR LIST_FILES_DIR\n");
        return 2;
    }
    g_out = app.arguments().at(1);
    QDir().mkpath(g_out);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    QApplication::setFont(font);

    QuietPrompt prompt;
    Prompt::setInstance(&prompt);

    const QString data = tmp.filePath(QStringLiteral("data"));
    const QString prog = tmp.filePath(QStringLiteral("program"));
    QDir().mkpath(data + QStringLiteral("/Rovanex"));
    QDir().mkpath(prog);
    // The default lists, where a user's own copies go.
    const QDir lists(app.arguments().at(2));
    for (const QString &f : lists.entryList({QStringLiteral("*.txt")}, QDir::Files))
        QFile::copy(lists.filePath(f), data + QStringLiteral("/Rovanex/") + f);
    QString message;
    if (!Schema::createAt(data + QStringLiteral("/Rovanex/Rovanex.db"), true, &message)) {
        warn(message);
        return 1;
    }
    Startup startup;
    if (startup.prepare(prog, data) != 0)
        return 1;
    startup.showLogin();
    TLoginForm *login = startup.loginForm();
    settle();
    auto *loginEdit = login->findChild<QLineEdit *>(QStringLiteral("LoginEdit"));
    auto *passwordEdit = login->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
    auto *ok = login->findChild<QPushButton *>(QStringLiteral("OKBtn"));
    if (!loginEdit || !passwordEdit || !ok) {
        warn(QStringLiteral("в окне входа нет полей LoginEdit, PasswordEdit или кнопки OKBtn"));
        return 1;
    }
    loginEdit->setText(QStringLiteral("admin"));
    passwordEdit->setText(QStringLiteral("wepso"));
    shoot(login, QStringLiteral("login.png"));
    ok->click();
    settle();

    TMainForm *main = startup.mainForm();
    if (!main->isVisible()) {
        warn(QStringLiteral("после входа главное окно не показано"));
        return 1;
    }
    main->resize(990, 688);
    selectBusiestTrip(main);
    shoot(main, QStringLiteral("main.png"));
    shootMenu(main, QStringLiteral("TripMenu"), QStringLiteral("menu-trip.png"));
    shootMenu(main, QStringLiteral("AdminMenu"), QStringLiteral("menu-admin.png"));
    shootMenu(main, QStringLiteral("ReportsMenu"), QStringLiteral("menu-reports.png"));

    // The trip editor, then its seat map beside it.
    shootCommand(main, QStringLiteral("EditBtn"), {QStringLiteral("trip.png")}, [](QWidget *w, int index) {
        auto *way = qobject_cast<TWayForm *>(w);
        if (!way || index != 0)
            return false;
        way->SeatMapBtnClick();
        settle();
        // The whole plan, taller than the offscreen screen lets the window open.
        TSeatMapForm *map = way->seatMapForm();
        if (auto *scroll = map->findChild<QScrollArea *>(QStringLiteral("SeatMapScroll")))
            map->resize(map->width(), map->height()
                                          + std::max(0, scroll->widget()->height() - scroll->viewport()->height()));
        settle();
        shoot(map, QStringLiteral("seatmap.png"));
        way->seatMapForm()->close();
        return false;
    });
    shootCommand(main, QStringLiteral("OutpayBtn"), {QStringLiteral("outpay.png")});
    shootCommand(main, QStringLiteral("FilterBtn"), {QStringLiteral("filter.png")});
    // The service ticket with an amount, then its preview.
    shootCommand(main, QStringLiteral("ServiceTicketBtn"),
                 {QStringLiteral("serviceticket.png"), QStringLiteral("preview.png")},
                 [](QWidget *w, int index) {
                     if (index != 0)
                         return false;
                     if (auto *sum = w->findChild<QDoubleSpinBox *>(QStringLiteral("TotalSumm")))
                         sum->setValue(150);
                     auto *ok = w->findChild<QPushButton *>(QStringLiteral("OKBtn"));
                     if (!ok)
                         return false;
                     ok->click();
                     return true;
                 });
    shootCommand(main, QStringLiteral("DayReportBtn"), {QStringLiteral("dayreport.png")});
    // A shift opened with cash in the drawer, its X report, and the closing window.
    shootCommand(main, QStringLiteral("OpenShiftBtn"), {QStringLiteral("openshift.png")},
                 [](QWidget *w, int) {
                     auto *cash = w->findChild<QDoubleSpinBox *>(QStringLiteral("OpeningCash"));
                     auto *ok = w->findChild<QPushButton *>(QStringLiteral("OKBtn"));
                     if (!cash || !ok)
                         return false;
                     cash->setValue(3000);
                     ok->click();
                     return true;
                 });
    shootCommand(main, QStringLiteral("XReportBtn"), {QStringLiteral("xreport.png")});
    shootCommand(main, QStringLiteral("CloseShiftBtn"), {QStringLiteral("closeshift.png")});
    shootCommand(main, QStringLiteral("TimeTableManagerBtn"), {QStringLiteral("timetable.png")});
    shootCommand(main, QStringLiteral("WorkerManagerBtn"), {QStringLiteral("workers.png")});
    shootCommand(main, QStringLiteral("TCManagerBtn"), {QStringLiteral("vehicletypes.png")});
    shootCommand(main, QStringLiteral("SellPlaceManagerBtn"), {QStringLiteral("sellplaces.png")});
    shootCommand(main, QStringLiteral("ClientManagerBtn"), {QStringLiteral("clients.png")});
    shootCommand(main, QStringLiteral("ExpensesManagerBtn"), {QStringLiteral("expenses.png")});
    shootCommand(main, QStringLiteral("UserManagerBtn"), {QStringLiteral("users.png")});
    shootCommand(main, QStringLiteral("StatusManagerBtn"), {QStringLiteral("statuses.png")});
    shootCommand(main, QStringLiteral("DataBasePathBtn"), {QStringLiteral("dbpath.png")});
    shootCommand(main, QStringLiteral("AboutBtn"), {QStringLiteral("about.png")});

    if (g_missing > 0)
        warn(QStringLiteral("снято не всё: %1 окон пропущено").arg(g_missing));
    Prompt::setInstance(nullptr);
    main->hide();
    return 0;
}
