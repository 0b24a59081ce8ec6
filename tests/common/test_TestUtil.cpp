// Answering modal boxes: a box is answered only once its own exec() loop runs, so an answer can
// never leave a dialog waiting in a loop that nothing ends.
#include "common/TestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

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

} // namespace
