#pragma once
// Fixture for a program's window driven as a user would: a scratch suite folder that ZUK11_DIR
// names, the window, and its message boxes read and closed.
#include "common/TestUtil.h"
#include "platform/app/MainWindow.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testutil {

template <typename Window>
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("ZUK11_DIR", dir.path().toLocal8Bit());
    }

    void TearDown() override { delete window.data(); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Opens a window; from then on every message box is read and closed.
    void start()
    {
        answerBoxes();
        window = new Window;
        window->show();
        QCoreApplication::processEvents();
    }

    // Opens a window as its program does, on the test's screen, and checks where it lies.
    void startOnScreen(const QString& quit)
    {
        answerBoxes();
        window = new Window;
        const QSize least = window->minimumSizeHint();
        const QSize designed = window->size();
        zuk::showMainWindow(window);
        QCoreApplication::processEvents();
        expectOnScreen(window, least, designed, child(quit));
        window->grab().save(QStringLiteral("%1/%2-%3.png").arg(outputDir(), window->objectName(), window->screen()->name()));
    }

    // Reads and closes every message box from now on, as describeBox says it (boxText() when empty).
    void answerBoxes()
    {
        if (!boxes)
            boxes = std::make_unique<BoxReader>(describeBox);
    }

    // What the boxes said since the last call, joined by " / ".
    QString takeBoxes() { return boxes ? boxes->take() : QString(); }

    template <typename T = QWidget>
    T* child(const QString& name)
    {
        T* w = window->template findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    void click(const QString& name) { QTest::mouseClick(child(name), Qt::LeftButton); }

    QTemporaryDir dir;
    QPointer<Window> window;
    std::function<QString(QMessageBox*)> describeBox;
    std::unique_ptr<BoxReader> boxes;
};

} // namespace testutil
