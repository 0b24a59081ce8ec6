/*
 * Runs one small program against three library folders and judges the loader by the exit code, the
 * output and the error text. The folder goes into the environment of the child process alone, so
 * the test's own stays as it was.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    bool normalExit;
    int code;
    QString out;
    QString err;
};

ProbeRun runProbe(const QString& libraryDir)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), libraryDir);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(PROBE_FILE), {});
    // Waits without a limit, as the exit code and both outputs are complete only once the process
    // has ended.
    probe.waitForFinished(-1);
    return {probe.exitStatus() == QProcess::NormalExit, probe.exitCode(), QString::fromLocal8Bit(probe.readAllStandardOutput()),
            QString::fromLocal8Bit(probe.readAllStandardError())};
}

} // namespace

TEST(Binding, AProgramStartsOnlyWhenTheLibraryHasEveryNameItUses)
{
    const ProbeRun full = runProbe(QStringLiteral(FULL_DIR));
    EXPECT_EQ(full.code, 0) << full.err.toStdString();
    EXPECT_TRUE(full.out.startsWith(QStringLiteral("ZUK 11"))) << full.out.toStdString();

    // AFFILOGO is never called by the probe: immediate binding refuses it at load all the same.
    const ProbeRun lacking = runProbe(QStringLiteral(LACKING_DIR));
    EXPECT_NE(lacking.code, 0);
    EXPECT_TRUE(lacking.out.isEmpty()) << "main never ran";
    EXPECT_TRUE(lacking.err.contains(QStringLiteral("undefined symbol: AFFILOGO"))) << lacking.err.toStdString();

    // Here the library itself is not found, so the error names its file and not a symbol.
    const ProbeRun none = runProbe(QStringLiteral("/nonexistent"));
    EXPECT_NE(none.code, 0);
    EXPECT_TRUE(none.err.contains(QStringLiteral("libzuksyst.so"))) << none.err.toStdString();
}
