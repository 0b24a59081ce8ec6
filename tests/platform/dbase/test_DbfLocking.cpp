// Locks and crash consistency between processes. The test binary doubles as the other
// process: started with ZUK_DBF_HELPER set, it runs the helper below before main().
#include "platform/core/Exception.h"
#include "platform/dbase/DbfFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

using namespace zuk;
using Mode = DbfFile::OpenMode;

namespace {

// A direct write() passes the line to the pipe at once. Buffered output would be lost, because the
// helper ends through _Exit or SIGKILL and neither flushes it.
void say(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    (void)!::write(STDOUT_FILENO, out.constData(), size_t(out.size()));
}

// Reverses modeName; a name it does not know gives ReadOnly.
Mode modeNamed(const QByteArray& name)
{
    return name == "exclusive" ? Mode::Exclusive : name == "shared" ? Mode::Shared : Mode::ReadOnly;
}

// append|PATH|COUNT|TAG|BATCH|REPORT: appends COUNT cards (0: until killed), NUM = 0, 1, ...
// hold|PATH|MODE|BATCH: opens, says "ready", holds the file until stdin closes.
int runHelper(const QByteArray& spec)
{
    // The path travels as one field, so it must not contain '|'. "append|PATH|5000|1|0|0" gives
    // 5000 cards with TAG 1, no batch and no reports.
    const QList<QByteArray> a = spec.split('|');
    DbfFile f;
    try {
        if (a[0] == "append") {
            f.open(QString::fromLocal8Bit(a[1]), Mode::Shared);
            const qint64 count = a[2].toLongLong();
            const int tag = a[3].toInt();
            if (a[4] == "1")
                f.beginBatch();
            for (qint64 i = 0; count == 0 || i < count; ++i) {
                f.appendRecord({tag, i});
                // Said only once appendRecord has returned: when the parent reads 300, cards 0 to
                // 299 have been posted.
                if (a[5] == "1")
                    say(QByteArray::number(i + 1));
            }
            // In batch mode no call ends the batch before this close.
            f.close();
        } else if (a[0] == "hold") {
            f.open(QString::fromLocal8Bit(a[1]), modeNamed(a[2]));
            if (a[3] == "1")
                f.beginBatch();
            say("ready");
            char c;
            // read() returns 0 once the parent closes its end of the pipe, so the file is also let
            // go if the parent dies. The file object is destroyed when this function returns.
            while (::read(STDIN_FILENO, &c, 1) > 0) {
            }
        }
    } catch (const Exception& e) {
        // Sent on the same channel as "ready", so a test waiting for that word shows the error
        // text when its comparison fails.
        say("error: " + e.message().toUtf8());
        return 2;
    }
    return 0;
}

// The initialiser does the work: in a helper process it never returns, so no test runs there.
// _Exit also skips static destructors and exit handlers. In a normal run the variable is unset and
// the constant is just 0.
[[maybe_unused]] const int helperExit = [] {
    const QByteArray spec = qgetenv("ZUK_DBF_HELPER");
    if (!spec.isEmpty())
        std::_Exit(runHelper(spec));
    return 0;
}();

// Owns one child process running runHelper. Its stdout carries lines back to the test, and closing
// its stdin is the signal to let go.
class Helper {
public:
    explicit Helper(const QByteArray& spec)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set in a copy of the environment, so the test process itself never carries the variable.
        env.insert(QStringLiteral("ZUK_DBF_HELPER"), QString::fromLocal8Bit(spec));
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        m_process.waitForStarted();
    }
    ~Helper()
    {
        // A failed ASSERT leaves the test early; killing the child here keeps it from outliving
        // the test and holding the file.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The next line the helper says (empty when it ended first).
    QByteArray line()
    {
        // Data may arrive in pieces, so wait for a full line. After 30 seconds without data, or
        // when the child has ended, whatever remains is returned, possibly nothing.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return m_process.readAll().trimmed();
        }
        return m_process.readLine().trimmed();
    }
    void release()
    {
        // End of input makes a "hold" helper leave its loop. Waiting for its exit matters, since
        // the tests reopen the file straight afterwards.
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    int finish()
    {
        // The exit code is 0 on success and 2 when runHelper caught an exception.
        m_process.waitForFinished(120000);
        return m_process.exitCode();
    }
    // SIGKILL cannot be caught, so the helper gets no chance to close the file or finish a write.
    void killNow()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
};

QByteArray modeName(Mode m)
{
    return m == Mode::Exclusive ? "exclusive" : m == Mode::Shared ? "shared" : "readonly";
}

// Only a DatabaseError counts as a refusal; another exception escapes and fails the test. The file
// is closed on return, so a successful probe leaves nothing open.
bool opens(const QString& path, Mode mode)
{
    DbfFile f;
    try {
        f.open(path, mode);
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

class DbfLocking : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("cartes.dbf"));
        DbfFile::create(path, {{QStringLiteral("TAG"), 'N', 2, 0}, {QStringLiteral("NUM"), 'N', 9, 0}});
    }
    // spec("hold") gives "hold|PATH"; callers append the remaining fields in the order runHelper
    // reads them.
    QByteArray spec(const QByteArray& what) const { return what + '|' + path.toLocal8Bit(); }
    QTemporaryDir dir;
    QString path;
};

struct LockCase {
    Mode holder;
    Mode opener;
    bool opens;
};

// All nine pairs: an opening succeeds exactly when neither side is Exclusive.
const LockCase kLockCases[] = {
    {Mode::ReadOnly, Mode::ReadOnly, true},   {Mode::ReadOnly, Mode::Shared, true},
    {Mode::ReadOnly, Mode::Exclusive, false}, {Mode::Shared, Mode::ReadOnly, true},
    {Mode::Shared, Mode::Shared, true},       {Mode::Shared, Mode::Exclusive, false},
    {Mode::Exclusive, Mode::ReadOnly, false}, {Mode::Exclusive, Mode::Shared, false},
    {Mode::Exclusive, Mode::Exclusive, false},
};

} // namespace

TEST_F(DbfLocking, OpeningModesBetweenProcesses)
{
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE((modeName(c.holder) + " then " + modeName(c.opener)).constData());
        Helper holder(spec("hold") + '|' + modeName(c.holder) + "|0");
        // Without this wait the probe could run before the helper has opened the file.
        ASSERT_EQ(holder.line(), QByteArray("ready"));
        EXPECT_EQ(opens(path, c.opener), c.opens);
        holder.release();
        // The same mode must work once the holder is gone, which shows that the refusal came from
        // the holder alone.
        EXPECT_TRUE(opens(path, c.opener));
    }
}

// Needs its own test: classic POSIX record locks do not conflict between two openings in one
// process, so they alone would not give these refusals.
TEST_F(DbfLocking, OpeningModesWithinOneProcess)
{
    for (const LockCase& c : kLockCases) {
        SCOPED_TRACE((modeName(c.holder) + " then " + modeName(c.opener)).constData());
        DbfFile holder;
        holder.open(path, c.holder);
        EXPECT_EQ(opens(path, c.opener), c.opens);
        holder.close();
        EXPECT_TRUE(opens(path, c.opener));
    }
}

TEST_F(DbfLocking, ExclusiveRefusalSaysWhy)
{
    DbfFile holder;
    holder.open(path, Mode::Shared);
    DbfFile f;
    try {
        f.open(path, Mode::Exclusive);
        FAIL() << "opened";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Le fichier '%1' est ouvert par un autre programme : ouverture exclusive impossible").arg(path));
    }
    holder.close();
    holder.open(path, Mode::Exclusive);
    try {
        // The object whose opening was refused above is used again, so a failed open must leave it
        // able to try another.
        f.open(path, Mode::ReadOnly);
        FAIL() << "opened";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Le fichier '%1' est utilisé en exclusivité par un autre programme").arg(path));
    }
}

TEST_F(DbfLocking, ABatchHoldsOffOtherWritersButNotReaders)
{
    DbfFile f;
    f.open(path, Mode::Shared);
    // Card 0 must exist before the helper takes its batch, as the deletion and the reading below
    // both use it.
    f.appendRecord({1, 1});
    Helper holder(spec("hold") + "|shared|1");
    ASSERT_EQ(holder.line(), QByteArray("ready"));
    // A short timeout makes the refused writes give up quickly while the helper keeps its batch.
    f.setLockTimeout(50);
    try {
        f.appendRecord({1, 2});
        FAIL() << "appended";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("verrouillé par un autre programme"))) << qPrintable(e.message());
    }
    EXPECT_THROW(f.setDeleted(0, true), DatabaseError);
    EXPECT_EQ(f.value(0, 1), 1);
    // Still one card: the refused append did not count.
    EXPECT_EQ(f.refreshCount(), 1u);
    holder.release();
    f.appendRecord({1, 2});
    EXPECT_EQ(f.recordCount(), 2u);
}

TEST_F(DbfLocking, TwoProcessesAppendingLoseNoCard)
{
    struct Case {
        const char* batchA;
        const char* batchB;
    };
    const Case cases[] = {{"0", "0"}, {"1", "0"}};
    const int perWriter = 5000;
    for (const Case& c : cases) {
        // Each case starts from an empty table, otherwise the counts would add up.
        QFile::remove(path);
        DbfFile::create(path, {{QStringLiteral("TAG"), 'N', 2, 0}, {QStringLiteral("NUM"), 'N', 9, 0}});
        {
            Helper a(spec("append") + '|' + QByteArray::number(perWriter) + "|1|" + c.batchA + "|0");
            Helper b(spec("append") + '|' + QByteArray::number(perWriter) + "|2|" + c.batchB + "|0");
            // Both helpers are already running, so waiting for them in turn does not serialise
            // their appends.
            EXPECT_EQ(a.finish(), 0);
            EXPECT_EQ(b.finish(), 0);
        }
        DbfFile f;
        f.open(path, Mode::ReadOnly);
        ASSERT_EQ(f.recordCount(), quint32(2 * perWriter));
        // Header, cards and one closing byte. Cards overwritten or written twice, or a leftover
        // tail, would show up as a wrong count or size.
        EXPECT_EQ(QFileInfo(path).size(), f.headerLength() + 2 * perWriter * f.recordLength() + 1);
        QSet<int> seen[3];
        // Indexed by TAG, so slot 0 stays unused. The writers may interleave freely, as in 1/0,
        // 2/0, 2/1, 1/1, but each one's NUM must rise by one.
        int next[3] = {0, 0, 0};
        for (quint32 r = 0; r < f.recordCount(); ++r) {
            const int tag = f.value(r, 0).toInt();
            const int num = f.value(r, 1).toInt();
            ASSERT_TRUE(tag == 1 || tag == 2) << r;
            EXPECT_EQ(num, next[tag]) << "each writer's cards stay in its order";
            next[tag] = num + 1;
            seen[tag].insert(num);
        }
        EXPECT_EQ(seen[1].size(), perWriter);
        EXPECT_EQ(seen[2].size(), perWriter);
    }
}

TEST_F(DbfLocking, AWriterKilledMidRunLeavesEveryPostedCard)
{
    for (const char* batch : {"0", "1"}) {
        SCOPED_TRACE(batch);
        QFile::remove(path);
        DbfFile::create(path, {{QStringLiteral("TAG"), 'N', 2, 0}, {QStringLiteral("NUM"), 'N', 9, 0}});
        qint64 posted = 0;
        {
            Helper writer(spec("append") + "|0|7|" + batch + "|1");
            while (posted < 300) {
                const QByteArray line = writer.line();
                ASSERT_FALSE(line.isEmpty());
                // An "error: ..." line converts to 0, so the loop goes on and stops at the empty
                // line that follows the helper's end.
                posted = line.toLongLong();
            }
            writer.killNow();
        }
        DbfFile f;
        f.open(path, Mode::Shared);
        // The writer runs on after the last line read here, so the count may exceed posted but
        // never fall below it.
        ASSERT_GE(f.recordCount(), quint32(posted));
        for (quint32 r = 0; r < f.recordCount(); ++r) {
            ASSERT_EQ(f.value(r, 0), 7) << r;
            // NUM equals the card's index, so a torn, missing or repeated card inside the count is
            // caught.
            ASSERT_EQ(f.value(r, 1), int(r)) << r;
        }
        // The file takes appends again; a half-written card past the count is overwritten.
        const quint32 n = f.recordCount();
        f.appendRecord({8, 0});
        f.close();
        f.open(path, Mode::ReadOnly);
        ASSERT_EQ(f.recordCount(), n + 1);
        EXPECT_EQ(f.value(n, 0), 8);
        EXPECT_EQ(QFileInfo(path).size(), f.headerLength() + qint64(n + 1) * f.recordLength() + 1);
    }
}
