// Answering modal boxes: a box is answered only once its own exec() loop runs, so an answer can
// never leave a dialog waiting in a loop that nothing ends; message boxes read and closed, file
// dialogs given a name.
#include "common/Printers.h"
#include "common/TestUtil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kNeverAnswered = -1;

// A dialog that runs events once shown, before exec() reaches its loop, as some dialogs do.
class BusyShowDialog : public QDialog {
public:
    using QDialog::QDialog;

    void setVisible(bool visible) override
    {
        QDialog::setVisible(visible);
        if (!visible)
            return;
        int ticks = 0;
        QTimer tick;
        tick.callOnTimeout([&ticks] { ++ticks; });
        tick.start(1);
        while (ticks < 100 && isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// Runs `dialog`, ending it as not answered if it is still running long after any answer could come.
int run(QDialog& dialog)
{
    QPointer<QDialog> guard(&dialog);
    QTimer::singleShot(10000, [guard] {
        if (!guard)
            return;
        guard->show(); // a hidden dialog's done() leaves its loop running
        guard->done(kNeverAnswered);
    });
    return dialog.exec();
}

struct Case {
    const char* name;
    bool nested; // shown from inside another dialog's loop
};

class AnswerNextModal : public ::testing::TestWithParam<Case> {};

TEST_P(AnswerNextModal, EndsADialogThatRunsEventsWhileShown)
{
    BusyShowDialog busy;
    testutil::answerNextModal([](QWidget* w) { static_cast<QDialog*>(w)->done(QDialog::Accepted); });
    if (!GetParam().nested) {
        EXPECT_EQ(run(busy), QDialog::Accepted);
        return;
    }
    QDialog outer;
    int inner = kNeverAnswered;
    QTimer::singleShot(0, &outer, [&] {
        inner = run(busy);
        outer.done(QDialog::Accepted);
    });
    EXPECT_EQ(run(outer), QDialog::Accepted);
    EXPECT_EQ(inner, QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AnswerNextModal, ::testing::Values(Case{"top", false}, Case{"nested", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box already open when the helper is set up is left alone: the answer goes to the next one.
TEST(AnswerNextModalOrder, SkipsTheBoxAlreadyOpen)
{
    QDialog first, second;
    first.setObjectName(QStringLiteral("first"));
    second.setObjectName(QStringLiteral("second"));
    QString answered;
    int secondResult = kNeverAnswered;
    QTimer::singleShot(0, &first, [&] {
        testutil::answerNextModal([&](QWidget* w) {
            answered = w->objectName();
            static_cast<QDialog*>(w)->done(QDialog::Accepted);
        });
        QTimer::singleShot(100, &first, [&] {
            secondResult = run(second);
            first.done(QDialog::Accepted);
        });
    });
    run(first);
    EXPECT_EQ(answered, QStringLiteral("second"));
    EXPECT_EQ(secondResult, QDialog::Accepted);
}

struct BoxCase {
    const char* name;
    QMessageBox::Icon icon;
    const char* objectName;
    QMessageBox::StandardButtons buttons;
    QString read;
    int result;
};

class ReadBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ReadBoxes, ReadsTheBoxAndAnswersAsAUserWould)
{
    const BoxCase& c = GetParam();
    testutil::BoxReader reader;
    QMessageBox box(c.icon, QStringLiteral("Titre"), QStringLiteral("ligne 1\nligne 2"), c.buttons);
    box.setObjectName(QLatin1String(c.objectName));
    EXPECT_EQ(run(box), c.result);
    EXPECT_EQ(reader.take(), c.read);
    EXPECT_EQ(reader.take(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ReadBoxes,
    ::testing::Values(
        BoxCase{"SuiteMessage", QMessageBox::Information, "messageZuk", QMessageBox::Ok, "Titre|ligne 1|ligne 2",
                QMessageBox::Ok},
        BoxCase{"Error", QMessageBox::Critical, "", QMessageBox::Ok, "ligne 1\nligne 2", QMessageBox::Ok},
        BoxCase{"QuestionGetsYes", QMessageBox::Question, "", QMessageBox::Yes | QMessageBox::No,
                "ligne 1\nligne 2", QMessageBox::Yes}),
    [](const auto& info) { return std::string(info.param.name); });

// A box the reader leaves to another helper, and one that comes after it, inside the first one's loop.
TEST(ReadBoxesOrder, LeavesOtherDialogsAndReadsNestedBoxes)
{
    testutil::BoxReader reader([](QMessageBox* m) { return QStringLiteral("vu: ") + m->text(); });
    QDialog other;
    QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("dedans"));
    int boxResult = kNeverAnswered;
    testutil::answerNextModal([&](QWidget*) {
        boxResult = run(box);
        other.done(QDialog::Accepted);
    });
    EXPECT_EQ(run(other), QDialog::Accepted);
    EXPECT_EQ(boxResult, QMessageBox::Ok);
    EXPECT_EQ(reader.takeEach(), QStringList{"vu: dedans"});
}

TEST(AnswerFileDialog, TypesTheNameOrCancels)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("carte.dbf"));
    testutil::writeFile(file, "x");
    for (const QString& answer : {file, QString()}) {
        QFileDialog d(nullptr, QStringLiteral("Choisir"), dir.path());
        d.setOption(QFileDialog::DontUseNativeDialog);
        const auto title = testutil::answerFileDialog(answer);
        const int result = run(d);
        EXPECT_EQ(*title, QStringLiteral("Choisir"));
        if (answer.isEmpty()) {
            EXPECT_EQ(result, QDialog::Rejected);
        } else {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_EQ(d.selectedFiles(), QStringList{QDir::cleanPath(file)});
        }
    }
}

} // namespace

namespace {

// Tests that read the shared test data fail with a message saying so when it is not there.
TEST(SharedTestData, MissingFolderIsAClearFailure)
{
    const QByteArray saved = qgetenv("ZUK_SHARED_DIR");
    QTemporaryDir elsewhere;
    qputenv("ZUK_SHARED_DIR", elsewhere.path().toLocal8Bit());
    QString message;
    try {
        testutil::sharedTestData(QStringLiteral("dbf-samples/dbase_03.dbf"));
    } catch (const std::runtime_error& e) {
        message = QString::fromStdString(e.what());
    }
    EXPECT_TRUE(message.contains(QStringLiteral("needs the shared test data"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(elsewhere.path() + QStringLiteral("/testdata"))) << qPrintable(message);
    QDir(elsewhere.path()).mkdir(QStringLiteral("testdata"));
    EXPECT_EQ(testutil::sharedTestData(QStringLiteral("a.dbf")), elsewhere.path() + QStringLiteral("/testdata/a.dbf"));
    if (saved.isNull())
        qunsetenv("ZUK_SHARED_DIR");
    else
        qputenv("ZUK_SHARED_DIR", saved);
}

} // namespace
