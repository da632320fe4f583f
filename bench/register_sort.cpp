// Times a click on each caption of the trip list, both ways, on a register of a bus
// station's real size, as the cashier meets it: the list is filled, shown, has a current
// row, and the first click after the fill pays for building the column's sort keys.
//
// Two variants are timed, alternating run by run (which one goes first alternates too):
//   (n) the list's own sort: one integer key per row, built once per column;
//   (o) the comparison made anew for every pair, as the list sorted before: a local
//       date-time built for each comparison of departures, names by code point.
// Reported per column and order: the median of each variant, and the median of the
// per-run ratios o/n with their spread. The target is every (n) under 300 ms.

#include "db/database.h"
#include "db/dberror.h"
#include "register/triplist.h"
#include "register/triplistmodel.h"
#include "register/triplistview.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The comparison the list made before its keys: the value of every cell, made again for
// every comparison and compared as a QVariant.
class PairwiseProxy : public QSortFilterProxyModel
{
public:
    explicit PairwiseProxy(TripListModel *model) : m_model(model) { setSourceModel(model); }

protected:
    bool lessThan(const QModelIndex &l, const QModelIndex &r) const override
    {
        return QVariant::compare(value(l), value(r)) == QPartialOrdering::Less;
    }

private:
    QVariant value(const QModelIndex &i) const
    {
        const TripRow &r = m_model->row(i.row());
        switch (i.column()) {
        case TripListModel::IdColumn:
            return r.id;
        case TripListModel::WeekdayColumn:
            return r.date.dayOfWeek();
        case TripListModel::DateColumn:
            return QDateTime(r.date, r.time);
        case TripListModel::TimeColumn:
            return r.time;
        case TripListModel::OccupiedColumn:
            return r.occupied;
        case TripListModel::SoldColumn:
            return r.sold;
        default:
            return m_model->data(i);
        }
    }
    TripListModel *m_model;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString path;
    int runs = 5;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == u"--db" && i + 1 < args.size())
            path = args.at(++i);
        else if (args.at(i) == u"--runs" && i + 1 < args.size())
            runs = std::max(1, args.at(++i).toInt());
    }
    if (path.isEmpty()) {
        std::fputs("usage: rovanex_sort_bench --db PATH [--runs N]\n"
                   "  PATH: a register made with rovanex_bench --keep PATH (read only)\n",
                   stderr);
        return 2;
    }
    try {
        auto db = Database::open(path);
        const std::vector<TripRow> rows = TripList::load(*db, TripList::unfiltered());
        say(QStringLiteral("trips listed: %1; TZ %2; %3 runs, variants alternating")
                .arg(rows.size())
                .arg(qEnvironmentVariableIsSet("TZ") ? QStringLiteral("set")
                                                     : QStringLiteral("unset"))
                .arg(runs));

        TripListModel model;
        TripListView view(&model);
        view.resize(990, 600);
        view.show();
        PairwiseProxy pairwise(&model);
        QTableView oldView;
        oldView.setModel(&pairwise);
        oldView.resize(990, 600);
        oldView.show();
        QApplication::processEvents();

        bool allMet = true;
        for (int column = 0; column < TripListModel::ColumnCount; ++column) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                std::vector<double> fresh, old, ratios;
                for (int run = 0; run < runs; ++run) {
                    // A fill: new rows, no sort, a current row in the middle.
                    view.dropSort();
                    pairwise.sort(-1);
                    model.setRows(rows);
                    view.makeCurrent(int(rows.size() / 2));
                    QApplication::processEvents();
                    auto time = [](auto &&sort) {
                        QElapsedTimer t;
                        t.start();
                        sort();
                        QApplication::processEvents();
                        return double(t.nsecsElapsed()) / 1e6;
                    };
                    auto timeNew = [&] {
                        return time([&] { view.sortModel()->sort(column, order); });
                    };
                    auto timeOld = [&] { return time([&] { pairwise.sort(column, order); }); };
                    double n, o;
                    if (run % 2 == 0) {
                        n = timeNew();
                        o = timeOld();
                    } else {
                        o = timeOld();
                        n = timeNew();
                    }
                    fresh.push_back(n);
                    old.push_back(o);
                    ratios.push_back(o / n);
                }
                const double n = median(fresh);
                allMet = allMet && n < 300;
                const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
                say(QStringLiteral("%1 %2  (n) %3 ms  (o) %4 ms  o/n median %5 [%6 .. %7]%8")
                        .arg(TripListModel::caption(column), -20)
                        .arg(order == Qt::AscendingOrder ? QStringLiteral("asc ")
                                                         : QStringLiteral("desc"))
                        .arg(n, 7, 'f', 1)
                        .arg(median(old), 7, 'f', 1)
                        .arg(median(ratios), 0, 'f', 1)
                        .arg(*lo, 0, 'f', 1)
                        .arg(*hi, 0, 'f', 1)
                        .arg(n < 300 ? QString() : QStringLiteral("  MISSED (target < 300 ms)")));
            }
        }
        say(allMet ? QStringLiteral("every column, both ways, under 300 ms: met")
                   : QStringLiteral("every column, both ways, under 300 ms: MISSED"));
        return allMet ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
