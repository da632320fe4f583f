// Builds the Debian package from this build, unpacks it into a scratch root and runs the
// installed program there: it must find every file it looks for in its installed places.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Holds the result of one finished child process, and is filled in by run().
struct Run
{
    // Stays -1 when the process did not finish normally within the time limit, so callers can tell
    // a failed run from any real exit code.
    int code = -1;
    QString out, err;
};

// Starts the program, waits for it and collects its output. On a timeout or a crash it returns at
// once with code -1 and a message in err.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    // The default argument is an empty environment. In that case the child keeps QProcess's own
    // default environment instead of being given an empty one.
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // waitForFinished also returns false when the program cannot be started, so a missing tool
    // such as cpack or lintian ends up here too.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) {
        r.err = QStringLiteral("%1 did not finish: %2").arg(program, p.errorString());
        return r;
    }
    r.code = p.exitCode();
    // Both streams are read only after the process has finished and are decoded as UTF-8, because
    // several keys and paths are Cyrillic.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// "name: value" lines of --paths.
QMap<QString, QString> fields(const QString &out)
{
    // Keys end at the first ": ", so "Version: 1.2" gives the key "Version" and the value "1.2". A
    // later line with the same key replaces the earlier one.
    QMap<QString, QString> m;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(QStringLiteral(": "));
        // Skips lines with no separator, or with one at position 0, which would give an empty key.
        if (at > 0)
            m.insert(line.left(at), line.mid(at + 2));
    }
    return m;
}

// These names are expected as files under usr/share/rovanex and as keys in the --paths output.
const QStringList kDataFiles{QStringLiteral("Документы.txt"), QStringLiteral("Остановки.txt"),
                             QStringLiteral("Услуги.txt"), QStringLiteral("Rovanex_инструкция.pdf"),
                             QStringLiteral("Rovanex_инструкция.doc")};

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT
    QTemporaryDir m_work;
    // These are set by initTestCase, which QtTest runs before every other slot. All the later
    // tests rely on them.
    QString m_deb, m_root, m_bin;

    // Turns a path relative to the unpacked package into a path inside the scratch root.
    QString root(const QString &rel) const { return m_root + u'/' + rel; }

    // The installed program with its settings and data folders inside the scratch root.
    QProcessEnvironment env() const
    {
        // Starts from the real environment so that variables such as PATH still reach the program.
        // Only the XDG folders are redirected into the scratch root.
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), root(QStringLiteral("home/.config")));
        e.insert(QStringLiteral("XDG_CONFIG_DIRS"), root(QStringLiteral("etc/xdg")));
        e.insert(QStringLiteral("XDG_DATA_HOME"), root(QStringLiteral("home/.local/share")));
        return e;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // The CPack configuration path is fixed at compile time. -B sends the package into the
        // temporary folder, which is removed when the test ends.
        const Run pack = run(QStringLiteral("cpack"),
                             {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                              QStringLiteral(ROVANEX_CPACK_CONFIG), QStringLiteral("-B"), m_work.path()});
        QVERIFY2(pack.code == 0, qPrintable(pack.out + pack.err));
        // The expected name is built by joining string literals at compile time. If CPack names
        // the package any other way, the next check fails.
        m_deb = m_work.filePath(QStringLiteral("rovanex_" ROVANEX_VERSION "_" ROVANEX_DEB_ARCH ".deb"));
        QVERIFY2(QFileInfo::exists(m_deb), qPrintable(pack.out));
        m_root = m_work.filePath(QStringLiteral("root"));
        // dpkg -x only extracts the package's files into m_root. It runs no maintainer scripts and
        // needs no root rights.
        const Run x = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), m_deb, m_root});
        QVERIFY2(x.code == 0, qPrintable(x.err));
        m_bin = root(QStringLiteral("usr/bin/rovanex"));
    }

    void control()
    {
        // dpkg-deb -f prints the control fields as "Name: value" lines, which fields() splits.
        const Run f = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb});
        QCOMPARE(f.code, 0);
        const QMap<QString, QString> c = fields(f.out);
        QCOMPARE(c.value(QStringLiteral("Package")), QStringLiteral("rovanex"));
        QCOMPARE(c.value(QStringLiteral("Version")), QStringLiteral(ROVANEX_VERSION));
        const QString depends = c.value(QStringLiteral("Depends"));
        // Worked out from the binary, plus the plugins it loads at run time.
        for (const char *lib : {"libqt6widgets6", "libqt6sql6 ", "libsqlite3-0", "libc6",
                                "libqt6sql6-sqlite", "qt6-qpa-plugins"})
            QVERIFY2(depends.contains(QLatin1String(lib)), qPrintable(depends));
    }

    void installedFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("iconSize"); // a PNG of that size, or 0
        for (const char *p : {"usr/bin/rovanex", "usr/share/applications/ru.rovanex.Rovanex.desktop",
                              "usr/share/metainfo/ru.rovanex.Rovanex.metainfo.xml",
                              "usr/share/icons/hicolor/scalable/apps/rovanex.svg",
                              "usr/share/man/man1/rovanex.1.gz", "usr/share/doc/rovanex/copyright",
                              "usr/share/doc/rovanex/changelog.gz"})
            QTest::newRow(p) << QString::fromUtf8(p) << 0;
        for (const QString &f : kDataFiles)
            QTest::newRow(qPrintable(f)) << QStringLiteral("usr/share/rovanex/") + f << 0;
        // Each fixed hicolor size gets a row that carries the size. For example, 48 gives
        // ".../48x48/apps/rovanex.png", whose image must measure 48×48.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString p = QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/rovanex.png").arg(size);
            QTest::newRow(qPrintable(p)) << p << size;
        }
    }

    void installedFiles()
    {
        QFETCH(QString, path);
        QFETCH(int, iconSize);
        const QFileInfo info(root(path));
        // A missing file, a directory or an empty file all fail here, and the row's path is shown
        // as the message.
        QVERIFY2(info.isFile() && info.size() > 0, qPrintable(path));
        if (iconSize > 0)
            QCOMPARE(QImageReader(info.filePath()).size(), QSize(iconSize, iconSize));
    }

    // The manuals are real documents with the screenshots in them: a PDF of many pages
    // with pictures, and an RTF document (Word and LibreOffice open it as .doc).
    void manuals()
    {
        QFile pdf(root(QStringLiteral("usr/share/rovanex/Rovanex_инструкция.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray p = pdf.readAll();
        QVERIFY(p.startsWith("%PDF-"));
        // "/Type /Page" also matches every "/Type /Pages" tree node, so those are subtracted. For
        // example, 17 matches with 1 tree node count as 16 pages.
        const qsizetype pages = p.count("/Type /Page") - p.count("/Type /Pages");
        QVERIFY2(pages >= 15, qPrintable(QString::number(pages)));
        QVERIFY(p.contains("/Subtype /Image"));
        QFile doc(root(QStringLiteral("usr/share/rovanex/Rovanex_инструкция.doc")));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QByteArray d = doc.readAll();
        // The file must be RTF despite its .doc name, and it needs at least five embedded PNG
        // pictures.
        QVERIFY(d.startsWith("{\\rtf1"));
        QVERIFY(d.count("\\pngblip") >= 5);
        // Cyrillic text as Unicode escapes: "Руководство" begins with Р (1056).
        QVERIFY(d.contains("\\u1056?"));
    }

    void desktopEntry()
    {
        QFile f(root(QStringLiteral("usr/share/applications/ru.rovanex.Rovanex.desktop")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QMap<QString, QString> e;
        // Splits each line at its first '='. Group headers such as "[Desktop Entry]" have no '='
        // and are skipped. If a key repeats, the last value wins.
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                e.insert(line.left(eq), line.mid(eq + 1));
        }
        QCOMPARE(e.value(QStringLiteral("Exec")), QStringLiteral("rovanex"));
        // The Exec value is resolved under usr/bin of the scratch root, so the launcher must name
        // the installed binary.
        QVERIFY(QFileInfo(root(QStringLiteral("usr/bin/") + e.value(QStringLiteral("Exec")))).isExecutable());
        QVERIFY(QFileInfo::exists(root(QStringLiteral("usr/share/icons/hicolor/scalable/apps/") +
                                       e.value(QStringLiteral("Icon")) + QStringLiteral(".svg"))));
        // Categories is a ';'-separated list. Splitting it means only an exact "Office" entry
        // counts.
        QVERIFY(e.value(QStringLiteral("Categories")).split(u';').contains(QStringLiteral("Office")));
        QVERIFY(e.value(QStringLiteral("Name[ru]")).size() > 0);
        QVERIFY(e.value(QStringLiteral("Comment[ru]")).contains(QStringLiteral("билет")));
    }

    // The installed program creates a database in the per-user folder and then finds
    // it, its list files and its manuals; settings in the system-wide folder are read.
    void installedProgramFindsItsFiles()
    {
        // The path lies inside XDG_DATA_HOME as set by env(), so the program's per-user data
        // folder resolves to this file.
        const QString db = root(QStringLiteral("home/.local/share/Rovanex/Rovanex.db"));
        QDir().mkpath(QFileInfo(db).absolutePath());
        // env() keeps the program's settings and data lookups inside the scratch root rather than
        // the real home folder.
        const Run made = run(m_bin, {QStringLiteral("--create-database"), db, QStringLiteral("--demo")}, env());
        QVERIFY2(made.code == 0, qPrintable(made.err));
        QVERIFY(QFileInfo(db).size() > 0);

        Run paths = run(m_bin, {QStringLiteral("--paths")}, env());
        QVERIFY2(paths.code == 0, qPrintable(paths.out + paths.err));
        QMap<QString, QString> p = fields(paths.out);
        QCOMPARE(p.value(QStringLiteral("База данных")), db);
        for (const QString &f : kDataFiles)
            QCOMPARE(p.value(f), root(QStringLiteral("usr/share/rovanex/") + f));
        // Unpacked by this user, the program's folder is writable, so it comes first.
        QCOMPARE(p.value(QStringLiteral("Настройки записываются в")),
                 root(QStringLiteral("usr/bin/config.ini")));

        // The station's settings for every workstation, in the system-wide folder.
        const QString shared = root(QStringLiteral("srv/Касса, общая/"));
        // The folder name contains a space and a comma, so the path written to the INI must come
        // back intact. The trailing slash lets file names be appended directly.
        QDir().mkpath(shared);
        // The database is copied so that the path written in the settings points at an existing
        // database.
        QVERIFY(QFile::copy(db, shared + QStringLiteral("Rovanex.db")));
        const QString sys = root(QStringLiteral("etc/xdg/Rovanex/config.ini"));
        QDir().mkpath(QFileInfo(sys).absolutePath());
        QFile ini(sys);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Written under the XDG_CONFIG_DIRS folder that env() sets, which is the system-wide
        // settings location.
        ini.write(QStringLiteral("[Common]\nDataBasePath=%1\n").arg(shared).toUtf8());
        ini.close();
        paths = run(m_bin, {QStringLiteral("--paths")}, env());
        QVERIFY2(paths.code == 0, qPrintable(paths.out + paths.err));
        p = fields(paths.out);
        // A second --paths run must now report the system-wide file and the shared database from
        // it.
        QCOMPARE(p.value(QStringLiteral("Файл настроек")), sys);
        QCOMPARE(p.value(QStringLiteral("База данных")), shared + QStringLiteral("Rovanex.db"));
    }

    void lintianFindsNoErrors()
    {
        // --allow-root lets lintian run when the tests run as root.
        const Run l = run(QStringLiteral("lintian"), {QStringLiteral("--allow-root"), m_deb});
        // Only a failed or unfinished run is rejected here. Errors are judged from the "E: " lines
        // in stdout and stderr together, not from the exit code.
        QVERIFY2(l.code != -1, qPrintable(l.err));
        QStringList errors;
        for (const QString &line : (l.out + l.err).split(u'\n'))
            if (line.startsWith(QStringLiteral("E: ")))
                errors << line;
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
